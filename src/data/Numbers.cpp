/*
 * Converts between numbers and texts in three forms: the user's locale for display and typing,
 * ungrouped locale text, and the point form of SQL text. Display rounding goes through
 * RoundHalfAway, and RoundAsShown reads back the text FormatNumber writes, so stored and shown
 * figures agree. ParseTypedNumber scans the whole typed text before converting anything.
 */
#include "data/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "data/CoefficientSlots.h"
#include "data/Errors.h"

namespace {
QLocale UngroupedLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

// Halves go away from zero: 2,5 at 0 decimals gives 3 and -2,5 gives -3. At or beyond 1e15 once
// scaled, or when not finite, the value comes back as it is.
double RoundHalfAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return value;
    return std::round(scaled) / scale;
}
}  // namespace

QChar LocaleDecimalSeparator() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QString CommaToPoint(const QString& text) {
    QString t = text;
    int i = t.indexOf(QLatin1Char(','));
    if (i >= 0) t[i] = QLatin1Char('.');
    return t;
}

QString FloatToSqlText(double value) {
    return CommaToPoint(QString::number(value, 'g', 15));
}

// Puts the locale separator in place of the first comma and then of the first point, so "12.5" and
// "12,5" both read under a French locale.
QString NormaliseDecimalText(const QString& text) {
    const QChar sep = LocaleDecimalSeparator();
    QString t = text;
    int i = t.indexOf(QLatin1Char(','));
    if (i >= 0) t[i] = sep;
    i = t.indexOf(QLatin1Char('.'));
    if (i >= 0) t[i] = sep;
    return t;
}

double TextToFloat(const QString& text) {
    bool ok = false;
    const QString t = NormaliseDecimalText(text.trimmed());
    double v = UngroupedLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        throw VelmoError(QStringLiteral("«\u00a0%1\u00a0» n'est pas un nombre valide.").arg(text));
    return v;
}

// Removes the three spaces a locale may group thousands with (plain, no-break, narrow no-break),
// so "1 200" reads as 1200.
QString StripGroupSpaces(const QString& text) {
    QString t = text;
    t.remove(QChar(32));
    t.remove(QChar(160));
    t.remove(QChar(0x202F));
    return t;
}

double GroupedTextToFloat(const QString& text) {
    return TextToFloat(StripGroupSpaces(text));
}

int GroupedTextToInt(const QString& text) {
    bool ok = false;
    int v = StripGroupSpaces(text).toInt(&ok);
    return ok ? v : 0;
}

QString TypedExcerpt(const QString& typed) {
    const QString t = typed.trimmed();
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

void CheckNameText(const QString& field, const QString& name) {
    // Control characters (category Cc) include tab, line feeds and NUL; every occurrence of the
    // one found is shown as a space in the excerpt, so the message itself stays on one line.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            throw VelmoError(
                QStringLiteral("%1\u00a0: «\u00a0%2\u00a0» contient une tabulation, un retour à la "
                               "ligne ou un "
                               "caractère de contrôle\u202f; un nom tient sur une ligne de texte.")
                    .arg(field, TypedExcerpt(QString(name).replace(c, QLatin1Char(' ')))));
}

double ParseTypedNumber(const QString& typed, const NumberRule& rule) {
    const QString t = StripGroupSpaces(typed.trimmed());
    const QString name = rule.field.isEmpty() ? QString() : rule.field + QStringLiteral("\u00a0: ");
    auto refuse = [&](const QString& why) -> double { throw VelmoError(name + why); };
    int separators = 0;
    int decimals = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('-') && i == 0) {
            if (!rule.negative) refuse(QStringLiteral("la valeur ne peut pas être négative."));
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            ++separators;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (separators) ++decimals;
        } else {
            refuse(
                QStringLiteral("«\u00a0%1\u00a0» n'est pas un nombre.").arg(TypedExcerpt(typed)));
        }
    }
    if (separators > 1)
        refuse(QStringLiteral("«\u00a0%1\u00a0» contient plus d'un séparateur décimal.")
                   .arg(TypedExcerpt(typed)));
    // A text made only of a sign or a separator passes the scan yet holds no digit.
    if (t == QLatin1String("-") || t.endsWith(QLatin1Char('-')) || t == QLatin1String(".") ||
        t == QLatin1String(",") || t == QLatin1String("-.") || t == QLatin1String("-,"))
        refuse(QStringLiteral("«\u00a0%1\u00a0» n'est pas un nombre.").arg(TypedExcerpt(typed)));
    if (separators && rule.decimals == 0)
        refuse(rule.wholeMessage.isEmpty()
                   ? QStringLiteral("saisissez un nombre entier, sans décimales.")
                   : rule.wholeMessage);
    // For example "1 234,567" with 2 decimals allowed: spaces stripped, three digits after the
    // comma, refused with "2 décimales au plus."
    if (decimals > rule.decimals)
        refuse(QStringLiteral("%1 décimales au plus.").arg(rule.decimals));
    // The empty text reads as 0, then meets the range check like any value, so a field with a
    // minimum above 0 refuses it.
    QString n = t.isEmpty() ? QStringLiteral("0") : t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = n.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        refuse(QStringLiteral("«\u00a0%1\u00a0» n'est pas un nombre.").arg(TypedExcerpt(typed)));
    // With negatives allowed and no negative minimum the range is symmetric: maximum 100 gives
    // -100 to 100. Without negatives the minimum stands, 0 by default.
    const double low =
        rule.negative ? (rule.minimum < 0 ? rule.minimum : -rule.maximum) : rule.minimum;
    if (v > rule.maximum || v < low)
        refuse(
            QStringLiteral("la valeur doit être comprise entre %1 et %2.")
                .arg(FormatNumber(low, rule.decimals), FormatNumber(rule.maximum, rule.decimals)));
    return v;
}

QString FloatToFixed(double value, int digits) {
    return UngroupedLocale().toString(RoundHalfAway(value, digits), 'f', digits);
}

QString FloatToFixed2(double value) {
    return FloatToFixed(value, 2);
}

QString FormatNumber(double value, int decimals) {
    return QLocale().toString(RoundHalfAway(value, decimals), 'f', decimals);
}

double RoundAsShown(double value, int decimals) {
    return QString::number(RoundHalfAway(value, decimals), 'f', decimals).toDouble();
}

double RoundTo15Digits(double value) {
    return QString::number(value, 'g', 15).toDouble();
}

QString PlainNumberText(double value) {
    return UngroupedLocale().toString(value, 'g', 15);
}

double Nearest(double value) {
    // Uses the current floating-point rounding mode, to nearest with halves to even by default:
    // 2,5 gives 2 and 3,5 gives 4, unlike RoundHalfAway.
    return std::nearbyint(value);
}

namespace {
// A whole double as an int, held at the limits of the type; not a number gives 0.
int ClampToInt(double whole) {
    // NaN compares false with both limits, so it is caught first and gives 0.
    if (std::isnan(whole)) return 0;
    if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (whole < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
}  // namespace

int NearestInt(double value) {
    return ClampToInt(std::nearbyint(value));
}

int TruncInt(double value) {
    return ClampToInt(std::trunc(value));
}

QString BillingCaseLabel(int billingCase) {
    switch (billingCase) {
        case CaseWithoutSupplies:
            return QStringLiteral("Prestation de services sans fournitures");
        case CaseWithSupplies:
            return QStringLiteral("Prestation de services avec fournitures");
        default:
            return QString();
    }
}

int BillingCaseNumber(const QString& label) {
    for (const int c : {CaseWithoutSupplies, CaseWithSupplies})
        if (label == BillingCaseLabel(c)) return c;
    return NoBillingCase;
}

double MarginOnSalesToCost(int marginOnSales) {
    if (marginOnSales == 100)
        throw VelmoError(QStringLiteral(
            "Division par zéro\u00a0: une marge de 100 % du prix de vente est impossible."));
    // A margin m on the price is m/(100−m) of the cost: 10 % of the price gives 1000/90, about
    // 11,11 % of the cost.
    return marginOnSales * 100.0 / (100 - marginOnSales);
}

int MarginOnCostToSales(double marginOnCost) {
    if (marginOnCost + 100 == 0)
        throw VelmoError(
            QStringLiteral("Division par zéro\u00a0: une marge de -100 % du coût est impossible."));
    // The inverse, rounded to the nearest whole with halves to even: 11,11 % of the cost gives
    // 1111/111,11, about 9,9991, hence 10.
    return NearestInt(marginOnCost * 100 / (marginOnCost + 100));
}

std::optional<int> LabelNumber(const QString& componentName) {
    if (!componentName.startsWith(QLatin1String("label"), Qt::CaseInsensitive)) return std::nullopt;
    bool ok = false;
    // Reads at most two characters after the five of "label": "Label123" gives 12, while "Label"
    // or "Label1a" give none.
    const int n = componentName.mid(5, 2).toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

int YearOfDate(const QDate& date) {
    return date.year();
}

int DayOfYearOfDate(const QDate& date) {
    return date.dayOfYear();
}

int DaysInYearOfDate(const QDate& date) {
    return QDate::isLeapYear(date.year()) ? 366 : 365;
}
