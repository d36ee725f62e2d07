#pragma once
#include <QString>

// Table Coefficient: the figures of the billing cases, read by the billing screens and the quotes.

// The stored value of (case, key) in the locale's general form, or "0" when there is no row.
QString CoefficientText(int billingCase, int key);
// Hourly rate before margin of a case: 1 (1, 1), 2 (2, 3), 3 (3, 3), 4 (4, 2); 0 otherwise.
double CaseRateBeforeMargin(int billingCase);
// Hourly rate with margin of a case: 1 (1, 3), 2 (2, 5), 3 (3, 5), 4 (4, 4); 0 otherwise.
double CaseRateWithMargin(int billingCase);
// Supplies coefficient of a case: 1 and 4 give 1, 2 (2, 2), 3 (3, 2); 0 otherwise.
double CaseSuppliesCoefficient(int billingCase);
// The profit margin in percent of cost stored for case 1 (key 2).
double StoredMarginOnCost();

// Recomputes and stores the hourly rates and coefficients of both billing cases.
void RecomputeCoefficients();
