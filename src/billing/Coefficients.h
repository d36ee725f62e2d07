#pragma once
#include <QString>
#include <optional>

#include "data/CoefficientSlots.h"
#include "data/ProjectFigures.h"

// Table Coefficient: the figures of the billing cases, read by the billing screens and the quotes,
// and the computation of the hourly rates of both cases. The figures are numbers rounded as the
// screens show them (RoundAsShown); the screens format them.

// The stored value of a slot as its 15-digit text reads back; none when there is no row or it
// holds no value.
std::optional<double> StoredCoefficient(CoefficientSlot slot);
// The stored value; 0 when there is none.
double StoredCoefficientValue(CoefficientSlot slot);
// The stored value in the locale's general form, or "0" when there is no row.
QString CoefficientText(CoefficientSlot slot);
// Stores a value: inserted when missing, updated when it differs, untouched when equal.
void StoreCoefficient(CoefficientSlot slot, double value);
// The billing case shown when the coefficient screen last closed. Nothing in a read-only project.
void StoreCurrentBillingCase(int billingCase);

// The stored hourly rates of a case, before and with margin; 0 for a case without rates.
double CaseRateBeforeMargin(int billingCase);
double CaseRateWithMargin(int billingCase);
// The supplies coefficient of a case: 1 for the cases that do not resell supplies; 0 for none.
double CaseSuppliesCoefficient(int billingCase);
// The profit margin in percent of cost stored for case 1; 0 when none.
double StoredMarginOnCost();

// The cost recap of the billing screens: overheads, management pay, their total, productive
// pay and the turnover to achieve before margin, in whole euros.
constexpr int CostRecapRowCount = 5;
struct CostRecap {
    qint64 overheads = 0;
    qint64 managementPay = 0;
    qint64 total = 0;
    qint64 productivePay = 0;
    qint64 turnover = 0;
    qint64 amount(int row) const;
};
QString CostRecapCaption(int row);
// The overheads of the figures and the stored time totals.
CostRecap LoadCostRecap(const ProjectFigures& figures);

// What both billing cases start from. Loading it refuses, with a French message, figures beyond
// what the computations accept, a profit of 0 or below, and productive hours or a productive pay
// that would divide by zero.
struct BillingBase {
    CostRecap recap;
    int hours = 0;
    double baseRate = 0;  // productive pay / hours
    double marginOnCost = 0;
    int marginOnSales = 0;
    double m() const { return 1 + marginOnCost / 100; }
};
BillingBase LoadBillingBase(const ProjectFigures& figures);
// The French message of productive hours or a productive pay that would divide by zero.
void CheckBillingDivisors(double hours, double productivePay);

// The figures of case 1.
struct Case1Figures {
    double baseRate = 0;
    double coefficient = 0;       // overheads on labour, at least 1; two decimals
    double percent = 0;           // from the two-decimal coefficient
    double rateBeforeMargin = 0;  // two decimals
    int marginOnSales = 0;
    double rateWithMargin = 0;  // two decimals
    double annualTurnover = 0;  // whole euros
};
Case1Figures ComputeCase1(const BillingBase& base);

// The annual turnover to achieve, margin included, in whole euros: the costs and the supplies at
// cost, times the margin. One figure for the coefficients, the rate sentences and the synthesis.
double AnnualTurnover(qint64 costs, double supplies, double marginOnCost);

// The figures of case 3 for some supplies and their resale coefficient.
struct Case3Figures {
    int supplies = 0;
    double suppliesCoefficient = 0;
    double labourCoefficient = 0;                // unclamped
    double suppliesCoefficientBeforeMargin = 0;  // two decimals
    double suppliesPercent = 0;                  // from the two-decimal coefficient
    double suppliesTurnover = 0;                 // before margin
    double labourTurnover = 0;                   // left to achieve on labour
    double baseRate = 0;
    double labourCoefficientShown = 0;  // at least 1; three decimals
    double labourPercent = 0;           // from the three-decimal coefficient
    double rateBeforeMargin = 0;        // two decimals
    double suppliesSales = 0;
    double labourSales = 0;
    double totalSales = 0;
    int marginOnSales = 0;
    double rateWithMargin = 0;  // two decimals, from the two-decimal rate before margin
    double annualTurnover = 0;  // whole euros
};
// Refuses, with a French message, supplies whose resale covers more than the whole turnover: the
// rate would be 0 or below.
Case3Figures ComputeCase3(const BillingBase& base, int supplies, double suppliesCoefficient);
// The stored supplies of case 3, which must be a whole number.
int StoredSupplies();
// The stored resale coefficient; 1, the table's default, when none was ever stored.
double StoredSuppliesCoefficient();

// What the coefficient screen stores when it shows a case. Nothing in a read-only project.
void StoreCase1(const Case1Figures& figures);
void StoreCase3(const Case3Figures& figures);

// The billing figures the synthesis page explains, computed as the coefficient screen does.
struct BillingFigures {
    double ProductiveTimePay = 0;
    double TurnoverToAchieve = 0;
    double RateHours = 0;
    double BaseHourlyRate = 0;
    double LabourCoefficient = 0;  // 0 when case 3 cannot be computed
    Case1Figures case1;
    std::optional<Case3Figures> case3;  // none when the supplies cannot be read or resold so
};
// From the stored figures. Without a time grid, or with hours or a pay of 0, refused with the
// French message of CheckBillingDivisors.
BillingFigures LoadBillingFigures(const ProjectFigures& figures);

// Recomputes and stores the hourly rates of both billing cases from the figures, writing only what
// changed. Nothing without a project, a profit or a time grid; a division by zero or a negative
// profit is refused with a French message before anything is stored. A case 3 that cannot be
// computed leaves case 1 stored: its French message is returned, empty when all went well.
QString RecomputeCoefficients(const ProjectFigures& figures);
