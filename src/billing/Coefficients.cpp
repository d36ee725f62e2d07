/*
 * Reads and writes numeric slots of the Coefficient table, each addressed by a case and key pair,
 * and derives from the project's cost figures the hourly rates of the current billing cases 1 and
 * 3. LoadBillingBase validates the figures and builds the shared base: cost recap, productive
 * hours, base rate and margins. ComputeCase1 and ComputeCase3 work only from that base and their
 * arguments, without touching the database. StoreCase1, StoreCase3 and RecomputeCoefficients then
 * write the results through StoreCoefficient inside one Transaction.
 */
#include "billing/Coefficients.h"

#include <cmath>
#include <limits>

#include "billing/TimeTotals.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"

namespace {
// Bind names shared by every query here: :C takes the slot's billing case and :K its key.
const QString CaseKey = QStringLiteral("C");
const QString SlotKey = QStringLiteral("K");

// Guard used by StoreCurrentBillingCase, StoreCase1 and StoreCase3, which return without writing
// in a read-only project.
bool Writable() {
    return !ProjectDatabase().readOnly();
}
}  // namespace

std::optional<double> StoredCoefficient(CoefficientSlot slot) {
    Query q(QStringLiteral("Select Valeur from Coefficient where Cas = :C and Cle_Coeff = :K"));
    q.bind(CaseKey, slot.billingCase).bind(SlotKey, slot.key);
    q.open();
    // Only the first row returned is read. Having no row and having a null Valeur both give
    // nullopt, so callers can tell "never stored" from a stored 0.
    if (q.eof() || q.isNull(QStringLiteral("Valeur"))) return std::nullopt;
    return RoundTo15Digits(q.number(0));
}

double StoredCoefficientValue(CoefficientSlot slot) {
    // Both missing and null read as 0 here, so a stored 0 cannot be told apart from no row;
    // StoredSuppliesCoefficient calls StoredCoefficient directly to default to 1 instead.
    return StoredCoefficient(slot).value_or(0);
}

QString CoefficientText(CoefficientSlot slot) {
    return PlainNumberText(StoredCoefficientValue(slot));
}

void StoreCoefficient(CoefficientSlot slot, double value) {
    bool exists = false;
    {
        Query q(QStringLiteral("Select Valeur from Coefficient where Cas = :C and Cle_Coeff = :K"));
        q.bind(CaseKey, slot.billingCase).bind(SlotKey, slot.key);
        for (q.open(); !q.eof(); q.next()) {
            // The comparison is exact on the double, with no rounding. One matching row that
            // already holds the value ends the call with no write. Any other row, including one
            // holding null, sets exists, so the update below rewrites every row of the slot.
            if (!q.isNull(QStringLiteral("Valeur")) && q.number(0) == value) return;
            exists = true;
        }
    }
    // With exists set, every row of the slot is updated; with no row, one is inserted. A slot
    // never written before therefore always gains exactly one row.
    Query w(exists ? QStringLiteral("Update Coefficient set Valeur = :Valeur where (Cas = :C) and "
                                    "(Cle_Coeff = :K)")
                   : QStringLiteral("Insert into Coefficient (Cas,Cle_Coeff,Valeur) values "
                                    "(:C,:K,:Valeur)"));
    w.bind(CaseKey, slot.billingCase).bind(SlotKey, slot.key);
    w.bind(QStringLiteral("Valeur"), value).exec();
}

void StoreCurrentBillingCase(int billingCase) {
    if (!Writable()) return;
    // Only updates: when the current-case row is missing, nothing is inserted. The extra condition
    // skips a row that already holds the case, and the null test is needed because Valeur <> :V is
    // not true when Valeur is null.
    Query q(QStringLiteral(
        "Update Coefficient set Valeur = :V where Cas = :C and Cle_Coeff = :K and (Valeur is null "
        "or Valeur <> :V)"));
    q.bind(CaseKey, Slot::CurrentCase.billingCase).bind(SlotKey, Slot::CurrentCase.key);
    q.bind(QStringLiteral("V"), billingCase).exec();
}

double CaseRateBeforeMargin(int billingCase) {
    // Each case number maps to its own pair of slots. Any other number returns 0 without a query.
    switch (billingCase) {
        case CaseWithoutSupplies:
            return StoredCoefficientValue(Slot::Case1RateBeforeMargin);
        case OldCaseWithSupplies:
            return StoredCoefficientValue(Slot::Case2RateBeforeMargin);
        case CaseWithSupplies:
            return StoredCoefficientValue(Slot::Case3RateBeforeMargin);
        case OldCaseUnbilledSupplies:
            return StoredCoefficientValue(Slot::Case4RateBeforeMargin);
        default:
            return 0;
    }
}

double CaseRateWithMargin(int billingCase) {
    switch (billingCase) {
        case CaseWithoutSupplies:
            return StoredCoefficientValue(Slot::Case1RateWithMargin);
        case OldCaseWithSupplies:
            return StoredCoefficientValue(Slot::Case2RateWithMargin);
        case CaseWithSupplies:
            return StoredCoefficientValue(Slot::Case3RateWithMargin);
        case OldCaseUnbilledSupplies:
            return StoredCoefficientValue(Slot::Case4RateWithMargin);
        default:
            return 0;
    }
}

double CaseSuppliesCoefficient(int billingCase) {
    switch (billingCase) {
        // Cases 1 and 4 return 1 without a query. Case 3 goes through StoredSuppliesCoefficient,
        // so a missing value reads as 1, while a missing case 2 value reads as 0.
        case CaseWithoutSupplies:
        case OldCaseUnbilledSupplies:
            return 1;
        case OldCaseWithSupplies:
            return StoredCoefficientValue(Slot::Case2SuppliesCoefficient);
        case CaseWithSupplies:
            return StoredSuppliesCoefficient();
        default:
            return 0;
    }
}

double StoredMarginOnCost() {
    return StoredCoefficientValue(Slot::MarginOnCost);
}

// Row order matches CostRecapCaption: 0 to 4, CostRecapRowCount rows; any other row gives 0.
qint64 CostRecap::amount(int row) const {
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

CostRecap LoadCostRecap(const ProjectFigures& figures) {
    const TimeShares shares = LoadTimeShares();
    CostRecap r;
    r.overheads = figures.OverheadsTotal;
    r.managementPay = shares.managementPay;
    // Overheads come from the figures, the two pays from the stored time shares. For example,
    // overheads of 30 000 and management pay of 10 000 give a total of 40 000; adding productive
    // pay of 50 000 gives a turnover of 90 000.
    r.total = r.overheads + r.managementPay;
    r.productivePay = shares.productivePay;
    r.turnover = r.total + r.productivePay;
    return r;
}

void CheckBillingDivisors(double hours, double productivePay) {
    // The hours are checked first, so when both are 0 it is the hours message that is thrown.
    // LoadBillingFigures relies on this when it calls this function with (0, 0). Negative values
    // are refused as well.
    if (hours <= 0)
        throw VelmoError(
            QStringLiteral("Le temps productif de l'année est de %1 h\u00a0: les taux horaires ne "
                           "peuvent pas être calculés. Revoyez la grille du temps productif "
                           "(semaines, jours et heures travaillés).")
                .arg(FormatNumber(hours)));
    if (productivePay <= 0)
        throw VelmoError(
            QStringLiteral("La rémunération du temps productif est de %1 euros\u00a0: les taux "
                           "horaires ne peuvent pas être calculés. Saisissez d'abord le bénéfice "
                           "que vous voulez gagner.")
                .arg(FormatNumber(productivePay)));
}

BillingBase LoadBillingBase(const ProjectFigures& figures) {
    // The order matters: the range check, then profit 0, then negative profit, and only then the
    // stored totals. The base rate is divided only after CheckBillingDivisors has proved both
    // divisors positive: 50 000 of pay over 1 250 hours gives 40.
    CheckFiguresInRange(figures);
    if (figures.ProfitTotal == 0) throw VelmoError(NeedProfitMessage);
    if (figures.ProfitTotal < 0) throw VelmoError(NegativeProfitMessage(figures.ProfitTotal));
    BillingBase b;
    b.recap = LoadCostRecap(figures);
    b.hours = StoredTimeCount(ProductiveHoursKey);
    CheckBillingDivisors(b.hours, b.recap.productivePay);
    b.baseRate = double(b.recap.productivePay) / b.hours;
    b.marginOnCost = figures.MarginOnCost;
    b.marginOnSales = figures.MarginOnSales;
    return b;
}

Case1Figures ComputeCase1(const BillingBase& b) {
    const double t = b.recap.turnover;
    Case1Figures f;
    f.baseRate = b.baseRate;
    // Expects a base from LoadBillingBase, which guarantees that productivePay and hours are
    // positive. With a turnover of 90 000 and productive pay of 50 000, k1 is 1.8, so the
    // coefficient is 1.80 and the percent is 80. A ratio at or below 1 is shown as 1.
    double k1 = t / b.recap.productivePay;
    if (k1 <= 1) k1 = 1;
    f.coefficient = RoundAsShown(k1, 2);
    f.percent = (f.coefficient - 1) * 100;
    f.rateBeforeMargin = RoundAsShown(t / b.hours, 2);
    f.marginOnSales = b.marginOnSales;
    // The rate with margin multiplies the unrounded turnover per hour by m, not the two-decimal
    // rate. With 1 250 hours and a margin on cost of 10: 72.00 before margin, 79.20 with it, and
    // an annual turnover of 99 000.
    f.rateWithMargin = RoundAsShown(b.m() * t / b.hours, 2);
    f.annualTurnover = AnnualTurnover(b.recap.turnover, 0, b.marginOnCost);
    return f;
}

double AnnualTurnover(qint64 costs, double supplies, double marginOnCost) {
    // With costs of 90 000, supplies of 10 000 and a margin of 10, this gives 110 000.
    return RoundAsShown((costs + supplies) * (1 + marginOnCost / 100), 0);
}

Case3Figures ComputeCase3(const BillingBase& b, int supplies, double k) {
    const double m = b.m();
    Case3Figures f;
    f.supplies = supplies;
    f.suppliesCoefficient = k;
    // e removes the margin from the resale coefficient. With m = 1.1 and k = 1.32, e is 1.2 and
    // the percent is 20, so supplies of 10 000 bring g = 12 000 of turnover before margin.
    const double e = k / m;
    f.suppliesCoefficientBeforeMargin = RoundAsShown(e, 2);
    f.suppliesPercent = (f.suppliesCoefficientBeforeMargin - 1) * 100;
    const double g = e * supplies;
    f.suppliesTurnover = g;
    // Supplies at cost are added to the costs to recover. From 90 000 + 10 000 = 100 000, the
    // labour must bring 100 000 - 12 000 = 88 000. Over a labour pay of 1 250 × 40 = 50 000, that
    // is a coefficient of 1.76 and a rate of 70.40.
    const qint64 o = b.recap.turnover + supplies;
    f.labourTurnover = o - g;
    f.baseRate = b.baseRate;
    const double labourPay = b.hours * b.baseRate;
    f.labourCoefficient = (o - g) / labourPay;
    // The floor at 1 applies only to the displayed coefficient and its percent; the rate and the
    // sales use the unclamped value.
    f.labourCoefficientShown = RoundAsShown(f.labourCoefficient <= 1 ? 1 : f.labourCoefficient, 3);
    f.labourPercent = (f.labourCoefficientShown - 1) * 100;
    // The rate uses the coefficient unclamped.
    f.rateBeforeMargin = RoundAsShown(b.baseRate * f.labourCoefficient, 2);
    // Thrown when the supplies turnover g reaches the whole target o. For example, an e of 10 on
    // 10 000 of supplies gives g = 100 000 = o, which leaves a rate of 0.
    if (f.rateBeforeMargin <= 0)
        throw VelmoError(
            QStringLiteral(
                "Les fournitures revendues (%1 euros d'achats au coefficient %2) couvrent à elles "
                "seules plus que tout le chiffre d'affaires à réaliser\u00a0: le taux horaire avec "
                "fournitures serait de %3 euros. Diminuez le montant des fournitures ou leur "
                "coefficient dans «\u00a0Achat de fournitures\u00a0», ou facturez sans "
                "fournitures.")
                .arg(FormatNumber(supplies), FormatNumber(k, 2),
                     FormatNumber(f.rateBeforeMargin, 2)));
    // Equals o - g, so totalSales adds back up to o, up to floating-point error.
    const double labourSales = labourPay * f.labourCoefficient;
    f.suppliesSales = g;
    f.labourSales = labourSales;
    f.totalSales = g + labourSales;
    f.marginOnSales = b.marginOnSales;
    // Built from the two-decimal rate: 70.40 × 1.1 gives 77.44.
    f.rateWithMargin = RoundAsShown(f.rateBeforeMargin * m, 2);
    f.annualTurnover = AnnualTurnover(b.recap.turnover, supplies, b.marginOnCost);
    return f;
}

int StoredSupplies() {
    const double supplies = StoredCoefficientValue(Slot::Supplies);
    // A missing row reads as 0. Fractions and values outside int are refused before the cast,
    // because converting an out-of-range double to int is undefined.
    if (supplies != std::trunc(supplies) || supplies > std::numeric_limits<int>::max() ||
        supplies < std::numeric_limits<int>::min())
        throw VelmoError(QStringLiteral("Le montant des fournitures enregistré (%1) n'est pas un "
                                        "nombre entier d'euros\u00a0: saisissez-le à nouveau dans "
                                        "«\u00a0Achat de fournitures\u00a0».")
                             .arg(PlainNumberText(supplies)));
    return static_cast<int>(supplies);
}

double StoredSuppliesCoefficient() {
    return StoredCoefficient(Slot::SuppliesCoefficient).value_or(1.0);
}

void StoreCase1(const Case1Figures& f) {
    if (!Writable()) return;
    // Both rates are written inside one Transaction, which is committed only after both writes.
    Transaction transaction;
    StoreCoefficient(Slot::Case1RateBeforeMargin, f.rateBeforeMargin);
    StoreCoefficient(Slot::Case1RateWithMargin, f.rateWithMargin);
    transaction.commit();
}

void StoreCase3(const Case3Figures& f) {
    if (!Writable()) return;
    Transaction transaction;
    // The whole-euro supplies are stored as a double.
    StoreCoefficient(Slot::Supplies, f.supplies);
    // As computed: the figures shown came from this coefficient.
    StoreCoefficient(Slot::SuppliesCoefficient, f.suppliesCoefficient);
    StoreCoefficient(Slot::Case3RateBeforeMargin, f.rateBeforeMargin);
    StoreCoefficient(Slot::Case3RateWithMargin, f.rateWithMargin);
    transaction.commit();
}

BillingFigures LoadBillingFigures(const ProjectFigures& figures) {
    // Without a time grid this always throws the hours message, before any profit check.
    if (!TimeGridEntered()) CheckBillingDivisors(0, 0);
    const BillingBase base = LoadBillingBase(figures);
    BillingFigures out;
    out.ProductiveTimePay = base.recap.productivePay;
    out.TurnoverToAchieve = base.recap.turnover;
    out.RateHours = base.hours;
    out.BaseHourlyRate = base.baseRate;
    out.case1 = ComputeCase1(base);
    try {
        // Case 3 is optional here. A database failure is caught first and rethrown. Any other
        // VelmoError, from unreadable supplies or a rate at or below 0, leaves case3 empty and
        // LabourCoefficient at 0.
        out.case3 = ComputeCase3(base, StoredSupplies(), StoredSuppliesCoefficient());
        out.LabourCoefficient = out.case3->labourCoefficient;
    } catch (const DatabaseError&) {
        throw;
    } catch (const VelmoError&) {
        out.LabourCoefficient = 0;
    }
    return out;
}

QString RecomputeCoefficients(const ProjectFigures& figures) {
    // With no profit there is no rate: nothing is computed from the lists alone.
    if (!ProjectOpen() || figures.ProfitTotal == 0 || !TimeGridEntered()) return QString();
    const BillingBase base = LoadBillingBase(figures);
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
    // The same two-decimal margin is stored for both cases.
    const double margin = RoundAsShown(base.marginOnCost, 2);
    Transaction transaction;
    StoreCoefficient(Slot::Case1RateBeforeMargin, case1.rateBeforeMargin);
    StoreCoefficient(Slot::MarginOnCost, margin);
    StoreCoefficient(Slot::Case1RateWithMargin, case1.rateWithMargin);
    // When case 3 fails, its stored rates and margin keep their previous values, and the message
    // is returned to the caller.
    if (case3) {
        StoreCoefficient(Slot::Case3RateBeforeMargin, case3->rateBeforeMargin);
        StoreCoefficient(Slot::Case3MarginOnCost, margin);
        StoreCoefficient(Slot::Case3RateWithMargin, case3->rateWithMargin);
    }
    transaction.commit();
    return problem;
}
