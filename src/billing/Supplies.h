#pragma once
#include <QString>

#include "data/Numbers.h"

// The supplies bought in the year and resold (billing case 3), their resale coefficient, and the
// profit margin. Stored in table Coefficient: (3, 1) amount, (3, 2) coefficient, (3, 6) mode,
// (3, 7) turnover on supplies, (3, 8) trade share; (1, 2) margin in percent of cost.

enum SuppliesMode { NoSuppliesMode = 0, AmountMode = 1, TradeShareMode = 2 };

// 100 / (100 - discount), "%.2n". A discount of 100 % or more is refused.
QString CoefficientFromDiscount(const QString& discount);
// (100x - 100) / x, "%.0n"; "0" for a coefficient of 0.
QString DiscountFromCoefficient(const QString& coefficient);
// The supplies that make `share` percent of the turnover: share × A / (100 - MarginOnSales -
// share), "%.0n", with A = ProfitTotal + OverheadsTotal + ContributionsTotal. A share that
// leaves no room for the rest of the turnover is refused.
QString SuppliesFromTradeShare(const QString& share);
// The inverse: the share of turnover some supplies make, "%.2n".
QString TradeShareFromSupplies(const QString& supplies);

// What the fields accept; each names its field in its messages.
NumberRule SuppliesAmountRule();
NumberRule DiscountRule();
NumberRule TradeShareRule();
NumberRule MarginRule();

// The fields of the supplies dialog.
struct SuppliesForm {
    int mode = NoSuppliesMode;
    QString amount = QStringLiteral("0");
    QString discount = QStringLiteral("0,00");
    QString coefficient = QStringLiteral("0,00");
    QString turnover = QStringLiteral("0");
    QString tradeShare = QStringLiteral("0,00");
};
// The stored values as the dialog opens on them.
SuppliesForm LoadSuppliesForm();
// The coefficient from the discount, and the turnover from the amount and that coefficient.
void UpdateSuppliesFigures(SuppliesForm& form);
// Stores the dialog's values (one transaction) and sets SuppliesTotal. An amount of 0 stores
// no supplies and a coefficient of 1.
void StoreSuppliesForm(const SuppliesForm& form);

// With a stored trade share (mode 2), the supplies amount follows the latest totals and margin.
void RecomputeSupplies();

// The margin dialog's close: a margin of `marginOnSales` percent of the price, stored as a
// percentage of cost with two decimals; sets MarginOnCost and MarginOnSales.
void StoreMarginOnSales(int marginOnSales);
