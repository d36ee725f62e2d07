#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The yearly depreciation of an asset: price / life in years, and for an asset bought during
// the year, the share of the year left from the purchase day (that day included).
// No value when it cannot be computed (a life of 0).
std::optional<double> YearlyDepreciation(bool toBuy, double price, double years,
                                         const QDate& purchase);

// The result line of the depreciation dialog for the typed price and life: empty when either
// is not a whole number (nothing to show yet), else the amount sentence or
// "Calcul de l'amortissement impossible!".
QString DepreciationResultText(bool toBuy, const QString& priceText, const QString& yearsText,
                               const QDate& purchase);
