#pragma once

// Recomputes and stores the hourly rates and coefficients of both billing cases.
void RecomputeCoefficients();
// The profit margin in percent of cost stored for case 1 (key 2).
double StoredMarginOnCost();
