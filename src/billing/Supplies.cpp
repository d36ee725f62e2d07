/*
 * Converts between a supplier discount and a resale coefficient, and between a supplies amount and
 * its share of the turnover, and loads and stores the supplies form in the Coefficient slots.
 * LoadSuppliesForm fills the form from stored slots, UpdateSuppliesFigures recomputes the
 * coefficient and turnover after the discount changes, and StoreSuppliesForm writes them back in
 * one transaction. RecomputeSupplies later re-derives the stored amount from the stored share when
 * the mode is neither none nor amount. The rule functions give the field name, decimals and
 * maximum of each input.
 */
#include "billing/Supplies.h"

#include "billing/Coefficients.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"

namespace {

qint64 CostsToCover(const ProjectFigures& f) {
    // The profit, overheads and contributions that the turnover must pay for, before supplies.
    return f.ProfitTotal + f.OverheadsTotal + f.ContributionsTotal;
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

double CoefficientFromDiscount(double d) {
    // The coefficient is 100 / (100 - d): a discount of 20 gives 1.25. At 100 or more the divisor
    // would be 0 or negative, so the call throws instead.
    if (d >= 100)
        throw VelmoError(QStringLiteral(
            "Une remise de 100 % ou plus est impossible\u00a0: le coefficient ne peut "
            "pas être calculé."));
    return RoundAsShown(100 / (100 - d), 2);
}

double DiscountFromCoefficient(double x) {
    if (x == 0) return 0;
    // This is the inverse formula: 1.25 gives 25 / 1.25 = 20. A coefficient of 0 returns 0 rather
    // than dividing by it.
    return RoundAsShown((100 * x - 100) / x, 0);
}

double SuppliesFromTradeShare(double p, const ProjectFigures& figures) {
    const int margin = figures.MarginOnSales;
    // room is the percent of turnover left for the costs once margin and supplies are taken. With
    // a margin of 10 and p = 20, room is 70, and costs of 70 000 give 20 × 70 000 / 70 = 20 000 of
    // supplies.
    const double room = 100 - margin - p;
    if (room <= 0)
        throw VelmoError(
            QStringLiteral(
                "Avec une marge bénéficiaire de %1 % du chiffre d'affaires, des "
                "fournitures à %2 % du chiffre d'affaires ne laissent rien pour couvrir "
                "vos frais et votre rémunération\u00a0: le pourcentage doit rester inférieur "
                "à %3 %.")
                .arg(margin)
                .arg(FormatNumber(p, 2))
                .arg(100 - margin));
    const double supplies = RoundAsShown(p * CostsToCover(figures) / room, 0);
    if (supplies > MaxYearAmount)
        throw VelmoError(
            QStringLiteral(
                "Avec des fournitures à %1 % du chiffre d'affaires, leur montant serait de "
                "%2 euros\u00a0: Velmo calcule jusqu'à %3 euros par an. Diminuez le "
                "pourcentage.")
                .arg(FormatNumber(p, 2), FormatNumber(supplies),
                     FormatNumber(double(MaxYearAmount))));
    return supplies;
}

double TradeShareFromSupplies(double s, const ProjectFigures& figures) {
    const int margin = figures.MarginOnSales;
    const qint64 a = CostsToCover(figures);
    // d is the turnover that covers supplies and costs after the margin. The example above runs
    // back as (20 000 + 70 000) / 0.9 = 100 000, giving 100 - 10 - 70 = 20. With a margin of 100
    // or more, the division result is discarded by the throw.
    const double d = (s + a) / (1 - margin / 100.0);
    if (d == 0 || margin >= 100)
        throw VelmoError(QStringLiteral(
            "Le pourcentage des fournitures ne peut pas être calculé\u00a0: le chiffre d'affaires "
            "est nul."));
    return RoundAsShown(100 - margin - 100 * a / d, 2);
}

NumberRule SuppliesAmountRule() {
    NumberRule rule;
    rule.field = QStringLiteral("Montant de vos fournitures HT pour l'année");
    rule.wholeMessage = QStringLiteral("saisissez un montant en euros entiers, sans centimes.");
    return rule;
}

NumberRule DiscountRule() {
    return PercentRule(QStringLiteral("Pourcentage moyen de remise auprès de vos fournisseurs"), 2,
                       99.99);
}

NumberRule TradeShareRule() {
    return PercentRule(QStringLiteral("Pourcentage en usage dans la profession"), 2, 99.99);
}

NumberRule MarginRule() {
    // Limiting the margin to 99 keeps 1 - margin / 100 away from 0 in TradeShareFromSupplies.
    return PercentRule(QStringLiteral("Pourcentage de marge bénéficiaire"), 0, 99);
}

SuppliesForm LoadSuppliesForm() {
    SuppliesForm f;
    // The mode is stored as a number and truncated here; any value other than the amount or
    // trade-share modes becomes NoSuppliesMode.
    f.mode = TruncInt(StoredCoefficientValue(Slot::SuppliesMode));
    if (f.mode != AmountMode && f.mode != TradeShareMode) f.mode = NoSuppliesMode;
    const double amount = StoredCoefficientValue(Slot::Supplies);
    f.amount = RoundAsShown(amount, 0);
    // With a stored amount of 0, the coefficient, discount and turnover keep their SuppliesForm
    // defaults.
    if (amount != 0) {
        const double coefficient = StoredSuppliesCoefficient();
        f.coefficient = RoundAsShown(coefficient, 2);
        f.discount = DiscountFromCoefficient(coefficient);
        const double turnover = StoredCoefficientValue(Slot::SuppliesTurnover);
        // A stored turnover of 0 is treated as absent and recomputed from the two-decimal
        // coefficient: 10 000 × 1.25 gives 12 500.
        f.turnover = RoundAsShown(turnover != 0 ? turnover : amount * f.coefficient, 0);
    }
    if (f.mode == TradeShareMode)
        f.tradeShare = RoundAsShown(StoredCoefficientValue(Slot::TradeShare), 2);
    return f;
}

void UpdateSuppliesFigures(SuppliesForm& f) {
    // Throws at a discount of 100 or more, in which case the turnover is left unchanged.
    f.coefficient = CoefficientFromDiscount(f.discount);
    // The turnover follows the coefficient as shown, with its two decimals.
    f.turnover = RoundAsShown(f.amount * f.coefficient, 0);
}

void StoreSuppliesForm(const SuppliesForm& f) {
    // Rounded to the nearest whole euro; a form amount below one half therefore stores as 0.
    const int amount = NearestInt(f.amount);
    Transaction transaction;
    // The mode and the share go with an amount of 0 too: the refresh derives the amount from
    // them, and would bring an old amount back.
    if (f.mode != NoSuppliesMode) StoreCoefficient(Slot::SuppliesMode, f.mode);
    if (f.mode == TradeShareMode) StoreCoefficient(Slot::TradeShare, f.tradeShare);
    // A zero amount resets the coefficient to 1 and leaves SuppliesTurnover as stored;
    // LoadSuppliesForm ignores it while the amount is 0.
    if (amount == 0) {
        StoreCoefficient(Slot::Supplies, 0);
        StoreCoefficient(Slot::SuppliesCoefficient, 1);
    } else {
        StoreCoefficient(Slot::Supplies, amount);
        StoreCoefficient(Slot::SuppliesCoefficient, f.coefficient);
        StoreCoefficient(Slot::SuppliesTurnover, NearestInt(f.turnover));
    }
    transaction.commit();
}

void RecomputeSupplies(const ProjectFigures& figures) {
    if (!ProjectOpen()) return;
    const double mode = StoredCoefficientValue(Slot::SuppliesMode);
    // The mode is compared as a double. Any other stored value, trade share included, recomputes
    // the amount. If SuppliesFromTradeShare throws, nothing is stored.
    if (mode == NoSuppliesMode || mode == AmountMode) return;
    StoreCoefficient(Slot::Supplies, NearestInt(SuppliesFromTradeShare(
                                         StoredCoefficientValue(Slot::TradeShare), figures)));
}

double StoreMarginOnSales(int marginOnSales) {
    // The margin is rounded to two decimals before storing, and that rounded figure is returned,
    // so the caller works with exactly the stored value.
    const double onCost = RoundAsShown(MarginOnSalesToCost(marginOnSales), 2);
    StoreCoefficient(Slot::MarginOnCost, onCost);
    return onCost;
}
