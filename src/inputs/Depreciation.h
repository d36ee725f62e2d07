#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The yearly depreciation of an asset: price / life in years, and for an asset bought during
// the year, the share of the year left from the purchase day (that day included).
// No value when it cannot be computed (a life of 0).
std::optional<double> YearlyDepreciation(bool toBuy, double price, double years,
                                         const QDate& purchase);

// The days of its purchase year that count for an asset bought on `purchase`: from that day to
// the year's end.
struct FirstYearDays {
    int counted = 0;
    int inYear = 0;
};
FirstYearDays FirstYearShare(const QDate& purchase);

// What the helper writes into an overheads line: whole euros, a half away from zero.
qint64 DepreciationEuros(double amount);

// The result line of the depreciation helper for the typed price and life: empty when either
// is not a whole number (nothing to show yet), else the amount sentence or why it is impossible.
QString DepreciationResultText(bool toBuy, const QString& priceText, const QString& yearsText,
                               const QDate& purchase);
// One line on how much of the first year counts.
QString DepreciationShareText(bool toBuy, const QDate& purchase);
