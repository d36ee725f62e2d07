#pragma once
#include <QString>
#include <optional>

// Table Coefficient: the figures of the billing cases, read by the billing screens and the quotes,
// and the computation of the hourly rates of both cases.

// The stored value of (case, key) in the locale's general form, or "0" when there is no row.
QString CoefficientText(int billingCase, int key);
// The stored value of (case, key); none when there is no row or it holds no value.
std::optional<double> StoredCoefficient(int billingCase, int key);
// Stores the number a display text shows (thousands grouping allowed) as (case, key): inserted
// when missing, updated when it differs, untouched when equal. A text that is not a number is
// refused with a French message and nothing is stored.
void StoreCoefficient(int billingCase, int key, const QString& text);
void StoreCoefficientValue(int billingCase, int key, double value);
// The billing case shown when the coefficient screen last closed (row Cas 0).
void StoreCurrentBillingCase(int billingCase);

// Hourly rate before margin of a case: 1 (1, 1), 2 (2, 3), 3 (3, 3), 4 (4, 2); 0 otherwise.
double CaseRateBeforeMargin(int billingCase);
// Hourly rate with margin of a case: 1 (1, 3), 2 (2, 5), 3 (3, 5), 4 (4, 4); 0 otherwise.
double CaseRateWithMargin(int billingCase);
// Supplies coefficient of a case: 1 and 4 give 1, 2 (2, 2), 3 (3, 2); 0 otherwise.
double CaseSuppliesCoefficient(int billingCase);
// The profit margin in percent of cost stored for case 1 (key 2).
double StoredMarginOnCost();

// MarginOnCost from the stored margin; 11.11 (10 % of the price) when none was ever stored.
void ApplyMarginRule();

// The cost recap of the billing screens: overheads, management pay, their total, productive
// pay and the turnover to achieve before margin, in whole euros.
constexpr int CostRecapRowCount = 5;
struct CostRecap {
    int overheads = 0;
    int managementPay = 0;
    int total = 0;
    int productivePay = 0;
    int turnover = 0;
    int amount(int row) const;
};
QString CostRecapCaption(int row);
CostRecap LoadCostRecap();  // OverheadsTotal and the stored time totals

// What both billing cases start from. Loading it applies the margin rule and refuses, with a
// French message, productive hours or a productive pay that would divide by zero.
struct BillingBase {
    CostRecap recap;
    int hours = 0;
    double baseRate = 0;  // productive pay / hours
    double marginOnCost = 0;
    int marginOnSales = 0;
    double m() const { return 1 + marginOnCost / 100; }
};
BillingBase LoadBillingBase();
// The French message of productive hours or a productive pay that would divide by zero.
void CheckBillingDivisors(double hours, double productivePay);
// ProductiveTimePay, TurnoverToAchieve, RateHours and BaseHourlyRate of the process.
void PublishBillingBase(const BillingBase& base);

// The figures of case 1 as the screens show them ("%.2n", "%.0n").
struct Case1Figures {
    QString baseRate;
    QString coefficient;  // overheads on labour, at least 1
    QString percent;      // from the two-decimal coefficient
    QString rateBeforeMargin;
    QString marginOnSales;  // "10 %"
    QString rateWithMargin;
    QString annualTurnover;
};
Case1Figures ComputeCase1(const BillingBase& base);

// The figures of case 3 for some supplies and their resale coefficient.
struct Case3Figures {
    int supplies = 0;
    double suppliesCoefficient = 0;
    double labourCoefficient = 0;  // unclamped
    QString suppliesText;
    QString suppliesCoefficientBeforeMargin;
    QString suppliesPercent;
    QString suppliesTurnover;  // before margin
    QString labourTurnover;    // left to achieve on labour
    QString baseRate;
    QString labourCoefficientText;  // "%.3n", at least 1
    QString labourPercent;
    QString rateBeforeMargin;
    QString suppliesSales;
    QString labourSales;
    QString totalSales;
    QString marginOnSales;
    QString rateWithMargin;  // from the two-decimal rate before margin
    QString annualTurnover;
};
Case3Figures ComputeCase3(const BillingBase& base, int supplies, double suppliesCoefficient);
// The stored supplies of case 3 (3, 1), which must be a whole number.
int StoredSupplies();
// The stored resale coefficient (3, 2); 1, the table's default, when none was ever stored.
double StoredSuppliesCoefficient();

// What the coefficient screen stores when it shows a case, as displayed.
void StoreCase1(const Case1Figures& figures);
void StoreCase3(const Case3Figures& figures);

// Recomputes and stores the hourly rates of both billing cases from the latest totals, writing
// only what changed. Nothing without a project or a time grid; a division by zero is refused
// with a French message before anything is stored.
void RecomputeCoefficients();
