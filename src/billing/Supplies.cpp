#include "billing/Supplies.h"

#include "billing/Coefficients.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"

namespace {

int CostsToCover() {
    return ProfitTotal + OverheadsTotal + ContributionsTotal;
}

NumberRule PercentRule(const QString& field, int decimals, double maximum) {
    NumberRule rule;
    rule.field = field;
    rule.decimals = decimals;
    rule.maximum = maximum;
    rule.wholeMessage = QStringLiteral("saisissez un pourcentage entier, sans décimales.");
    return rule;
}

}  // namespace

QString CoefficientFromDiscount(const QString& discount) {
    const double d = GroupedTextToFloat(discount);
    if (d >= 100)
        throw VelmoError(
            QStringLiteral("Une remise de 100 % ou plus est impossible : le coefficient ne peut "
                           "pas être calculé."));
    return FormatNumber(100 / (100 - d), 2);
}

QString DiscountFromCoefficient(const QString& coefficient) {
    const double x = GroupedTextToFloat(coefficient);
    if (x == 0) return QStringLiteral("0");
    return FormatNumber((100 * x - 100) / x, 0);
}

QString SuppliesFromTradeShare(const QString& share) {
    const double p = GroupedTextToFloat(share);
    const double room = 100 - MarginOnSales - p;
    if (room <= 0)
        throw VelmoError(
            QStringLiteral("Avec une marge bénéficiaire de %1 % du chiffre d'affaires, des "
                           "fournitures à %2 % du chiffre d'affaires ne laissent rien pour couvrir "
                           "vos frais et votre rémunération : le pourcentage doit rester inférieur "
                           "à %3 %.")
                .arg(MarginOnSales)
                .arg(FormatNumber(p, 2))
                .arg(100 - MarginOnSales));
    return FormatNumber(p * CostsToCover() / room, 0);
}

QString TradeShareFromSupplies(const QString& supplies) {
    const double s = GroupedTextToFloat(supplies);
    const int a = CostsToCover();
    const double d = (s + a) / (1 - MarginOnSales / 100.0);
    if (d == 0 || MarginOnSales >= 100)
        throw VelmoError(QStringLiteral(
            "Le pourcentage des fournitures ne peut pas être calculé : le chiffre d'affaires "
            "est nul."));
    return FormatNumber(100 - MarginOnSales - 100 * a / d, 2);
}

NumberRule SuppliesAmountRule() {
    NumberRule rule;
    rule.field = QStringLiteral("Montant de vos fournitures HT pour l'année");
    rule.wholeMessage = QStringLiteral("saisissez un montant en euros entiers, sans centimes.");
    return rule;
}

NumberRule DiscountRule() {
    return PercentRule(QStringLiteral("Pourcentage moyen de remise auprés de vos fournisseurs"), 2,
                       99.99);
}

NumberRule TradeShareRule() {
    return PercentRule(QStringLiteral("Pourcentage en usage dans la profession"), 2, 99.99);
}

NumberRule MarginRule() {
    return PercentRule(QStringLiteral("Pourcentage de marge bénéficiaire"), 0, 99);
}

SuppliesForm LoadSuppliesForm() {
    SuppliesForm f;
    f.mode = GroupedTextToInt(CoefficientText(3, 6));
    if (f.mode != AmountMode && f.mode != TradeShareMode) f.mode = NoSuppliesMode;
    const double amount = GroupedTextToFloat(CoefficientText(3, 1));
    f.amount = FormatNumber(amount, 0);
    if (amount == 0) {
        f.coefficient = f.discount = f.turnover = QStringLiteral("0");
    } else {
        const QString coefficient = CoefficientText(3, 2);
        f.coefficient = FormatNumber(GroupedTextToFloat(coefficient), 2);
        f.discount = DiscountFromCoefficient(coefficient);
        const double turnover = GroupedTextToFloat(CoefficientText(3, 7));
        f.turnover =
            FormatNumber(turnover != 0 ? turnover : amount * GroupedTextToFloat(f.coefficient), 0);
    }
    if (f.mode == TradeShareMode)
        f.tradeShare = FormatNumber(GroupedTextToFloat(CoefficientText(3, 8)), 2);
    return f;
}

void UpdateSuppliesFigures(SuppliesForm& f) {
    if (f.amount.trimmed().isEmpty()) f.amount = QStringLiteral("0");
    if (f.discount.trimmed().isEmpty()) f.discount = QStringLiteral("0");
    f.coefficient = CoefficientFromDiscount(f.discount);
    // The turnover follows the coefficient as shown, with its two decimals.
    f.turnover = FormatNumber(GroupedTextToFloat(f.amount) * GroupedTextToFloat(f.coefficient), 0);
}

void StoreSuppliesForm(const SuppliesForm& f) {
    const int amount = GroupedTextToInt(f.amount);
    Transaction transaction;
    // The mode and the share go with an amount of 0 too: the refresh derives the amount from
    // them, and would bring an old amount back.
    if (f.mode != NoSuppliesMode) StoreCoefficientValue(3, 6, f.mode);
    if (f.mode == TradeShareMode) StoreCoefficient(3, 8, f.tradeShare);
    if (amount == 0) {
        StoreCoefficientValue(3, 1, 0);
        StoreCoefficientValue(3, 2, 1);
    } else {
        StoreCoefficientValue(3, 1, amount);
        StoreCoefficient(3, 2, f.coefficient);
        StoreCoefficientValue(3, 7, GroupedTextToInt(f.turnover));
    }
    transaction.commit();
    SuppliesTotal = amount;
}

void RecomputeSupplies() {
    if (!ProjectOpen()) return;
    const QString mode = CoefficientText(3, 6);
    if (mode == QLatin1String("0") || mode == QLatin1String("1")) return;
    const int supplies = GroupedTextToInt(SuppliesFromTradeShare(CoefficientText(3, 8)));
    StoreCoefficientValue(3, 1, supplies);
    SuppliesTotal = supplies;
}

void StoreMarginOnSales(int marginOnSales) {
    const double onCost = TextToFloat(FloatToFixed(MarginOnSalesToCost(marginOnSales), 2));
    StoreCoefficientValue(1, 2, onCost);
    MarginOnCost = onCost;
    MarginOnSales = MarginOnCostToSales(onCost);
}
