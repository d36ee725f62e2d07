#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>

// Money a client sees: whole cents in 64 bits, rounded once, half away from zero. Quantities are
// whole thousandths (up to 3 decimals), VAT rates whole hundredths of a percent (550 is 5,5 %).

using Cents = qint64;

constexpr qint64 QuantityScale = 1000;  // thousandths
constexpr int RateScale = 100;          // hundredths of a percent: 2000 is 20 %
// The largest amount, unit price or quantity one line accepts (999 999 999,99 € and 999 999,999).
constexpr Cents MaxLineCents = 99999999999;
constexpr qint64 MaxQuantity = 999999999;

// `value` rounded to `decimals` decimals (0 to 6), half away from zero, as a whole number of
// 10^-decimals units. The value is read as its decimal text of 15 significant digits, so that an
// amount the user reads as 2,675 rounds to 2,68 even when the double holds 2,67499999…
// Throws VelmoError (French message) when the value is not a number or its units reach 10^15.
qint64 RoundDecimal(double value, int decimals);
Cents EurosToCents(double euros);
qint64 QuantityUnits(double quantity);  // thousandths
int RateUnits(double percent);          // hundredths of a percent

// quantity (thousandths) × unit price, rounded once to the cent.
Cents LineTotal(qint64 quantity, Cents unitPrice);
// `base` × rate (hundredths of a percent), rounded to the cent.
Cents VatAmount(Cents base, int rate);
// `total` spread over `weights` in proportion, by largest remainder: the parts add up to `total`
// exactly. Negative or non-finite weights count as 0; with no positive weight the parts are
// equal. Equal remainders go to the earlier part. No weights: no parts.
QVector<Cents> AllocateCents(Cents total, const QVector<double>& weights);

// a + b, or VelmoError with a French message when the sum leaves what a document can print.
Cents AddCents(Cents a, Cents b);

// The page's texts, French whatever the user's locale: "1 234,56 €" (U+202F grouping, U+00A0
// before the sign), quantities "2,5" / "14" / "0,125", rates "5,5 %", "20 %".
QString FormatEuros(Cents amount);
QString FormatQuantity(qint64 quantity);
QString FormatRate(int rate);
