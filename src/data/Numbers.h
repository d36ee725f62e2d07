#pragma once
#include <QDate>
#include <QString>
#include <optional>

// Number texts in the user's locale, SQL number texts, margins, billing cases, dates.

QChar LocaleDecimalSeparator();
QString CommaToPoint(const QString& text);
QString FloatToSqlText(double value);
QString NormaliseDecimalText(const QString& text);
double TextToFloat(const QString& text);         // throws VelmoError when not a number
double GroupedTextToFloat(const QString& text);  // spaces 32, 160 and 8239 removed first
int GroupedTextToInt(const QString& text);       // 0 when not a whole number
QString FloatToFixed(double value, int digits);  // no grouping, locale separator
QString FloatToFixed2(double value);
QString StripGroupSpaces(const QString& text);

// What a field or a grid cell accepts. A text the user typed is taken whole or refused with a
// French message; it is never cut or read in part.
struct NumberRule {
    QString field;     // the caption the user reads, named in the messages
    int decimals = 0;  // 0: whole numbers only
    bool negative = false;
    double maximum = 999999999;
    double minimum = 0;    // used when above 0, or with negative
    QString wholeMessage;  // the message for a decimal typed where a whole number goes
};
// Spaces of grouping are ignored, a comma or a point is the decimal separator; the empty text
// reads 0 (checked against the range like any value). Throws VelmoError with a French message:
// letters, two separators, a sign where none is allowed, too many decimals, a value out of range.
double ParseTypedNumber(const QString& typed, const NumberRule& rule);

// What the user typed, as a message quotes it: at most 40 characters.
QString TypedExcerpt(const QString& typed);
// Refuses, with a French message naming `field`, a name holding a control character (a tab, a
// line break, NUL...): names are one line of printable text.
void CheckNameText(const QString& field, const QString& name);

// "%.0n", "%.2n", "%.3n": thousands grouping in the user's locale, halves away from zero.
QString FormatNumber(double value, int decimals = 0);
// The number FormatNumber(value, decimals) shows, read back: the billing figures are kept and
// stored as the screens show them. Built on the same rounding and digits, so a binary near-tie
// (2,675 held as 2,67499…) goes where the text goes.
double RoundAsShown(double value, int decimals);
// A number as its text of 15 significant digits reads back, as values stored through SQL text are.
double RoundTo15Digits(double value);
// A whole value without grouping or decimals, else the shortest text ("10", "12,5").
QString PlainNumberText(double value);

// Nearest whole number, a half to the even neighbour; truncation keeps the integer part.
double Nearest(double value);
int NearestInt(double value);
int TruncInt(double value);

// The labels of cases 1 and 3 (data/CoefficientSlots.h); empty for any other.
QString BillingCaseLabel(int billingCase);
int BillingCaseNumber(const QString& label);

double MarginOnSalesToCost(int marginOnSales);  // throws VelmoError at 100
int MarginOnCostToSales(double marginOnCost);   // throws VelmoError at -100

// The number after "Label" (any case) in a component name: "Label1" 1, "label12" 12; none when
// the name does not begin so or the one or two characters after "Label" are not a number.
std::optional<int> LabelNumber(const QString& componentName);

int YearOfDate(const QDate& date);
int DayOfYearOfDate(const QDate& date);
int DaysInYearOfDate(const QDate& date);
