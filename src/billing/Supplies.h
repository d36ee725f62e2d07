#pragma once
#include <QString>

#include "data/Numbers.h"
#include "data/ProjectFigures.h"

// The supplies bought in the year and resold (billing case 3), their resale coefficient, and the
// profit margin, kept in table Coefficient (data/CoefficientSlots.h).

enum SuppliesMode { NoSuppliesMode = 0, AmountMode = 1, TradeShareMode = 2 };

// 100 / (100 - discount), two decimals. A discount of 100 % or more is refused.
double CoefficientFromDiscount(double discount);
// (100x - 100) / x, whole; 0 for a coefficient of 0.
double DiscountFromCoefficient(double coefficient);
// The supplies that make `share` percent of the turnover: share × A / (100 - MarginOnSales -
// share), whole, with A = ProfitTotal + OverheadsTotal + ContributionsTotal. A share that leaves
// no room for the rest of the turnover is refused.
double SuppliesFromTradeShare(double share, const ProjectFigures& figures);
// The inverse: the share of turnover some supplies make, two decimals.
double TradeShareFromSupplies(double supplies, const ProjectFigures& figures);

// What the fields accept; each names its field in its messages.
NumberRule SuppliesAmountRule();
NumberRule DiscountRule();
NumberRule TradeShareRule();
NumberRule MarginRule();

// The values of the supplies dialog.
struct SuppliesForm {
    int mode = NoSuppliesMode;
    double amount = 0;       // whole euros
    double discount = 0;     // percent
    double coefficient = 0;  // two decimals
    double turnover = 0;     // whole euros
    double tradeShare = 0;   // percent, two decimals
};
// The stored values as the dialog opens on them: the discount whole, derived from the coefficient.
SuppliesForm LoadSuppliesForm();
// The coefficient from the discount, and the turnover from the amount and that coefficient.
void UpdateSuppliesFigures(SuppliesForm& form);
// Stores the dialog's values (one transaction). An amount of 0 stores no supplies and a
// coefficient of 1.
void StoreSuppliesForm(const SuppliesForm& form);

// With a stored trade share (mode 2), the supplies amount follows the figures and their margin.
void RecomputeSupplies(const ProjectFigures& figures);

// The margin dialog's close: a margin of `marginOnSales` percent of the price, stored as a
// percentage of cost with two decimals, which it returns.
double StoreMarginOnSales(int marginOnSales);
