#include "billing/Coefficients.h"

#include "billing/TimeTotals.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"

QString CoefficientText(int billingCase, int key) {
    Query q(QStringLiteral(
        "Select Valeur from Coefficient where (Cle_Coeff = :Cle_Coeff) and (cas = :cas)"));
    q.bind(QStringLiteral("Cas"), billingCase).bind(QStringLiteral("Cle_Coeff"), key);
    q.open();
    if (q.eof()) return QStringLiteral("0");
    return PlainNumberText(q.number(0));
}

std::optional<double> StoredCoefficient(int billingCase, int key) {
    Query q(QStringLiteral("Select Valeur from Coefficient where Cas = :C and Cle_Coeff = :K"));
    q.bind(QStringLiteral("C"), billingCase).bind(QStringLiteral("K"), key);
    q.open();
    if (q.eof() || q.isNull(QStringLiteral("Valeur"))) return std::nullopt;
    return q.number(0);
}

void StoreCoefficientValue(int billingCase, int key, double value) {
    bool exists = false;
    {
        Query q(QStringLiteral("Select Valeur from Coefficient where Cas = :C and Cle_Coeff = :K"));
        q.bind(QStringLiteral("C"), billingCase).bind(QStringLiteral("K"), key);
        for (q.open(); !q.eof(); q.next()) {
            if (!q.isNull(QStringLiteral("Valeur")) && q.number(0) == value) return;
            exists = true;
        }
    }
    Query w(exists ? QStringLiteral("Update Coefficient set Valeur = :Valeur where (Cas = %1) and "
                                    "(Cle_Coeff = %2)")
                         .arg(billingCase)
                         .arg(key)
                   : QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values "
                                    "(%1,%2,:Valeur)")
                         .arg(billingCase)
                         .arg(key));
    w.bind(QStringLiteral("Valeur"), value).exec();
}

void StoreCoefficient(int billingCase, int key, const QString& text) {
    StoreCoefficientValue(billingCase, key, GroupedTextToFloat(text));
}

void StoreCurrentBillingCase(int billingCase) {
    Query q(QStringLiteral(
        "Update Coefficient set Valeur = :V where Cas = 0 and (Valeur is null or Valeur <> :V)"));
    q.bind(QStringLiteral("V"), billingCase).exec();
}

namespace {
double StoredValue(int billingCase, int key) {
    return TextToFloat(CoefficientText(billingCase, key));
}
}  // namespace

double CaseRateBeforeMargin(int billingCase) {
    switch (billingCase) {
        case 1:
            return StoredValue(1, 1);
        case 2:
            return StoredValue(2, 3);
        case 3:
            return StoredValue(3, 3);
        case 4:
            return StoredValue(4, 2);
        default:
            return 0;
    }
}

double CaseRateWithMargin(int billingCase) {
    switch (billingCase) {
        case 1:
            return StoredValue(1, 3);
        case 2:
            return StoredValue(2, 5);
        case 3:
            return StoredValue(3, 5);
        case 4:
            return StoredValue(4, 4);
        default:
            return 0;
    }
}

double CaseSuppliesCoefficient(int billingCase) {
    switch (billingCase) {
        case 1:
        case 4:
            return 1;
        case 2:
            return StoredValue(2, 2);
        case 3:
            return StoredValue(3, 2);
        default:
            return 0;
    }
}

double StoredMarginOnCost() {
    return StoredValue(1, 2);
}

void ApplyMarginRule() {
    // A stored 0 is a margin the user chose; only a margin never stored takes the default.
    if (const std::optional<double> stored = StoredCoefficient(1, 2)) {
        MarginOnCost = *stored;
    } else {
        MarginOnCost = 11.11;
        MarginOnSales = MarginOnCostToSales(11.11);
    }
}

int CostRecap::amount(int row) const {
    switch (row) {
        case 0:
            return overheads;
        case 1:
            return managementPay;
        case 2:
            return total;
        case 3:
            return productivePay;
        case 4:
            return turnover;
        default:
            return 0;
    }
}

QString CostRecapCaption(int row) {
    switch (row) {
        case 0:
            return QStringLiteral("Frais de structure");
        case 1:
            return QStringLiteral("Frais de direction");
        case 2:
            return QStringLiteral("TOTAL");
        case 3:
            return QStringLiteral("Rémunération du temps productif");
        case 4:
            return QStringLiteral("Chiffre d'affaires HT à réaliser");
        default:
            return QString();
    }
}

CostRecap LoadCostRecap() {
    CostRecap r;
    r.overheads = OverheadsTotal;
    r.managementPay = GroupedTextToInt(TimeTotalText(4));
    r.total = r.overheads + r.managementPay;
    r.productivePay = GroupedTextToInt(TimeTotalText(3));
    r.turnover = r.total + r.productivePay;
    return r;
}

void CheckBillingDivisors(double hours, double productivePay) {
    if (hours <= 0)
        throw VelmoError(
            QStringLiteral("Le temps productif de l'année est de %1 h : les taux horaires ne "
                           "peuvent pas être calculés. Revoyez la grille du temps productif "
                           "(semaines, jours et heures travaillés).")
                .arg(FormatNumber(hours)));
    if (productivePay <= 0)
        throw VelmoError(
            QStringLiteral("La rémunération du temps productif est de %1 euros : les taux "
                           "horaires ne peuvent pas être calculés. Saisissez d'abord le bénéfice "
                           "que vous voulez gagner.")
                .arg(FormatNumber(productivePay)));
}

BillingBase LoadBillingBase() {
    BillingBase b;
    b.recap = LoadCostRecap();
    b.hours = GroupedTextToInt(TimeItemText(ProductiveHoursKey));
    CheckBillingDivisors(b.hours, b.recap.productivePay);
    b.baseRate = double(b.recap.productivePay) / b.hours;
    ApplyMarginRule();
    b.marginOnCost = MarginOnCost;
    b.marginOnSales = MarginOnSales;
    return b;
}

void PublishBillingBase(const BillingBase& base) {
    ProductiveTimePay = base.recap.productivePay;
    TurnoverToAchieve = base.recap.turnover;
    RateHours = base.hours;
    BaseHourlyRate = base.baseRate;
}

namespace {
QString Percent(double value) {
    return FormatNumber(value, 2) + QStringLiteral(" %");
}
QString MarginText(int marginOnSales) {
    return FormatNumber(marginOnSales, 0) + QStringLiteral(" %");
}
}  // namespace

Case1Figures ComputeCase1(const BillingBase& b) {
    const double t = b.recap.turnover;
    Case1Figures f;
    f.baseRate = FormatNumber(b.baseRate, 2);
    double k1 = t / b.recap.productivePay;
    if (k1 <= 1) k1 = 1;
    f.coefficient = FormatNumber(k1, 2);
    f.percent = Percent((GroupedTextToFloat(f.coefficient) - 1) * 100);
    f.rateBeforeMargin = FormatNumber(t / b.hours, 2);
    f.marginOnSales = MarginText(b.marginOnSales);
    f.rateWithMargin = FormatNumber(b.m() * t / b.hours, 2);
    f.annualTurnover = FormatNumber(b.m() * t, 0);
    return f;
}

Case3Figures ComputeCase3(const BillingBase& b, int supplies, double k) {
    const double m = b.m();
    Case3Figures f;
    f.supplies = supplies;
    f.suppliesCoefficient = k;
    f.suppliesText = FormatNumber(supplies);
    const double e = k / m;
    f.suppliesCoefficientBeforeMargin = FormatNumber(e, 2);
    f.suppliesPercent = Percent((GroupedTextToFloat(f.suppliesCoefficientBeforeMargin) - 1) * 100);
    const double g = e * supplies;
    f.suppliesTurnover = FormatNumber(g, 0);
    const int o = b.recap.turnover + supplies;
    f.labourTurnover = FormatNumber(o - g, 0);
    f.baseRate = FormatNumber(b.baseRate, 2);
    const double labourPay = b.hours * b.baseRate;
    f.labourCoefficient = (o - g) / labourPay;
    f.labourCoefficientText = FormatNumber(f.labourCoefficient <= 1 ? 1 : f.labourCoefficient, 3);
    f.labourPercent = Percent((GroupedTextToFloat(f.labourCoefficientText) - 1) * 100);
    // The rate uses the coefficient unclamped.
    f.rateBeforeMargin = FormatNumber(b.baseRate * f.labourCoefficient, 2);
    const double labourSales = labourPay * f.labourCoefficient;
    f.suppliesSales = FormatNumber(g, 0);
    f.labourSales = FormatNumber(labourSales, 0);
    f.totalSales = FormatNumber(g + labourSales, 0);
    f.marginOnSales = MarginText(b.marginOnSales);
    f.rateWithMargin = FormatNumber(GroupedTextToFloat(f.rateBeforeMargin) * m, 2);
    f.annualTurnover = FormatNumber(o * m, 0);
    return f;
}

int StoredSupplies() {
    const QString text = CoefficientText(3, 1);
    bool ok = false;
    const int supplies = text.toInt(&ok);
    if (!ok)
        throw VelmoError(QStringLiteral("Le montant des fournitures enregistré (%1) n'est pas un "
                                        "nombre entier d'euros : saisissez-le à nouveau dans "
                                        "« Achat de fournitures ».")
                             .arg(text));
    return supplies;
}

double StoredSuppliesCoefficient() {
    return StoredCoefficient(3, 2).value_or(1.0);
}

void StoreCase1(const Case1Figures& f) {
    Transaction transaction;
    StoreCoefficient(1, 1, f.rateBeforeMargin);
    StoreCoefficient(1, 3, f.rateWithMargin);
    transaction.commit();
}

void StoreCase3(const Case3Figures& f) {
    Transaction transaction;
    StoreCoefficient(3, 1, f.suppliesText);
    StoreCoefficient(3, 2, FloatToFixed2(f.suppliesCoefficient));
    StoreCoefficient(3, 3, f.rateBeforeMargin);
    StoreCoefficient(3, 5, f.rateWithMargin);
    transaction.commit();
}

void RecomputeCoefficients() {
    // What the last refresh knew; a refresh that cannot compute leaves nothing stale behind.
    ProductiveTimePay = TurnoverToAchieve = RateHours = BaseHourlyRate = LabourCoefficient = 0;
    if (!ProjectOpen()) return;
    if (GroupedTextToInt(TimeTotalText(3)) + GroupedTextToInt(TimeTotalText(4)) == 0) return;
    const BillingBase base = LoadBillingBase();
    PublishBillingBase(base);
    const Case1Figures case1 = ComputeCase1(base);
    // Supplies that cannot be read leave case 1 computed and stored.
    std::optional<Case3Figures> case3;
    QString problem;
    try {
        case3 = ComputeCase3(base, StoredSupplies(), StoredSuppliesCoefficient());
    } catch (const DatabaseError&) {
        throw;
    } catch (const VelmoError& e) {
        problem = e.message();
    }
    Transaction transaction;
    StoreCoefficient(1, 1, case1.rateBeforeMargin);
    StoreCoefficient(1, 2, FormatNumber(MarginOnCost, 2));
    StoreCoefficient(1, 3, case1.rateWithMargin);
    if (case3) {
        StoreCoefficient(3, 3, case3->rateBeforeMargin);
        StoreCoefficient(3, 4, FormatNumber(MarginOnCost, 2));
        StoreCoefficient(3, 5, case3->rateWithMargin);
        LabourCoefficient = case3->labourCoefficient;
    }
    transaction.commit();
    if (!problem.isEmpty()) throw VelmoError(problem);
}
