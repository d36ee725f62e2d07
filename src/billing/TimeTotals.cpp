/*
 * Keeps the productive-time grid (ten counts of Temps) and its four Total_Temps values consistent
 * with each other and with the owner's pay. Defaults gives every row a caption, count, unit and
 * whether it is typed. DeriveTimeCounts fills the four derived rows from the six typed ones, and
 * ComputeTimeShares turns the counts and pay into percentages and a pay split. RecomputeTimeTotals
 * stores both, writing only values that differ. TimeSheet holds the screen's copy: its constructor
 * first brings the stored values in line, then loads them; typeCount stores one typed count and
 * recomputes. The remaining functions read single stored values back.
 */
#include "billing/TimeTotals.h"

#include <cmath>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"

namespace {

// Index is key - 1. Non-editable rows hold 0 until derived; the defaults give 52 - 5 = 47 weeks, 5
// × 47 = 235 workable days, 235 - 10 - 25 = 200 productive days and 7 × 200 = 1400 hours.
const TimeItemDefault Defaults[TimeItemCount] = {
    {"Nombre de semaines de l'année", 52, "SEMAINES", true},
    {"Nombre de semaines prises pour les vacances", 5, "SEMAINES", true},
    {"Nombre de semaines travaillées", 0, "SEMAINES", false},
    {"Nombre de jours pouvant être travaillés dans la semaine", 5, "JOURS", true},
    {"Nombre de jours pouvant être travaillés dans l'année", 0, "JOURS", false},
    {"Nombre de jours fériés et ponts dans l'année", 10, "JOURS", true},
    {"Nombre de jours improductifs et de formation dans l'année", 25, "JOURS", true},
    {"Nombre de jours productifs dans l'année", 0, "JOURS", false},
    {"Nombre d'heures par jour", 7, "HEURES", true},
    {"Nombre d'heures productives dans l'année", 0, "HEURES", false},
};

// No bounds check: callers reject keys outside 1..10 themselves.
int Row(int key) {
    return key - 1;
}

// A stored count; a missing or empty count reads 0.
struct StoredCount {
    int count = 0;
    bool present = false;
};
using StoredCounts = std::array<StoredCount, TimeItemCount>;

// Rows with keys outside 1..10 are skipped, and a key with no row stays {0, false}. Column 2 holds
// the count. Rows come in key order, so with a repeated key the last row read wins.
StoredCounts LoadStoredCounts() {
    StoredCounts out;
    Query q(QStringLiteral("Select * from Temps order by 1"));
    for (q.open(); !q.eof(); q.next()) {
        const int key = q.integer(0);
        if (key < 1 || key > TimeItemCount) continue;
        out[Row(key)] = {q.integer(2), true};
    }
    return out;
}

// Only updates an existing row; a key without a row stays without one.
void StoreCount(int key, int count) {
    Query q(QStringLiteral("Update Temps set Nb_Temps = :N where Cle_temps = :K"));
    q.bind(QStringLiteral("N"), count).bind(QStringLiteral("K"), key).exec();
}

}  // namespace

const TimeItemDefault& DefaultTimeItem(int row) {
    // Any row is clamped into 0..9, so a negative row gives the first item and a row of 10 or more
    // the last.
    return Defaults[qBound(0, row, TimeItemCount - 1)];
}

// Rows outside 0..9 are never editable.
bool TimeRowEditable(int row) {
    return row >= 0 && row < TimeItemCount && Defaults[row].editable;
}

NumberRule TimeCountRule(int row) {
    NumberRule rule;
    rule.field = QString::fromUtf8(DefaultTimeItem(row).caption);
    // Rows map to keys by adding 1. Weeks allow 52, days per week 7 and hours per day 24; every
    // other row allows 366.
    switch (row + 1) {
        case WeeksInYearKey:
        case HolidayWeeksKey:
            rule.maximum = 52;
            break;
        case DaysPerWeekKey:
            rule.maximum = 7;
            break;
        case HoursPerDayKey:
            rule.maximum = 24;
            break;
        default:
            rule.maximum = 366;  // days: no more than a leap year holds
            break;
    }
    rule.wholeMessage = QStringLiteral("saisissez un nombre entier, sans décimales.");
    return rule;
}

// Each step uses the row computed just before it, so the order of these lines matters. Only
// productive hours can be held at zero; the other derived rows can go negative.
TimeCounts DeriveTimeCounts(TimeCounts c, bool holdHoursAtZero) {
    c[Row(WeeksWorkedKey)] = c[Row(WeeksInYearKey)] - c[Row(HolidayWeeksKey)];
    c[Row(WorkableDaysKey)] = c[Row(DaysPerWeekKey)] * c[Row(WeeksWorkedKey)];
    c[Row(ProductiveDaysKey)] =
        c[Row(WorkableDaysKey)] - c[Row(PublicHolidaysKey)] - c[Row(UnproductiveDaysKey)];
    c[Row(ProductiveHoursKey)] = c[Row(HoursPerDayKey)] * c[Row(ProductiveDaysKey)];
    if (holdHoursAtZero && c[Row(ProductiveHoursKey)] < 0) c[Row(ProductiveHoursKey)] = 0;
    return c;
}

TimeShares ComputeTimeShares(const TimeCounts& c, qint64 profit, qint64 contributions) {
    const int w = c[Row(WeeksInYearKey)], v = c[Row(HolidayWeeksKey)];
    const int d = c[Row(DaysPerWeekKey)], f = c[Row(PublicHolidaysKey)];
    const int u = c[Row(UnproductiveDaysKey)];
    // Over the whole year, not the weeks worked: holidays lower the productive share.
    const double r = w * d == 0 ? 0.0 : double(w * d - (v * d + u + f)) / double(w * d);
    TimeShares s;
    s.productivePercent = r * 100;
    s.unproductivePercent = (1 - r) * 100;
    const qint64 pay = profit + contributions;
    // When r is 0 (no weeks or days, or no productive days), both pays stay 0 and the shares read
    // 0 % and 100 %. Example: a pay of 52000 with the defaults splits into 40000 and 12000.
    if (r != 0) {
        s.productivePay = static_cast<qint64>(std::trunc(pay * r));
        // Each part is truncated on its own, so the two can sum to one euro less than the pay.
        s.managementPay = static_cast<qint64>(std::trunc(pay - pay * r));
    }
    return s;
}

void RecomputeTimeTotals(qint64 profit, qint64 contributions) {
    // A read-only project is shown as stored.
    if (!ProjectOpen() || ProjectDatabase().readOnly()) return;
    Transaction transaction;
    const StoredCounts stored = LoadStoredCounts();
    TimeCounts counts{};
    for (int row = 0; row < TimeItemCount; ++row) counts[row] = stored[row].count;
    // Negative derived counts are kept here, unlike on the screen.
    const TimeCounts derived = DeriveTimeCounts(counts, false);
    // Typed rows are never written here. Derived rows are written only when stored, present and
    // different.
    for (int row = 0; row < TimeItemCount; ++row)
        if (!TimeRowEditable(row) && stored[row].present && stored[row].count != derived[row])
            StoreCount(row + 1, derived[row]);

    const TimeShares s = ComputeTimeShares(derived, profit, contributions);
    // Values for keys 1 to 4, in the same text form as the current values read below, so the
    // comparison is exact.
    const QString values[4] = {FloatToSqlText(s.productivePercent),
                               FloatToSqlText(s.unproductivePercent),
                               QString::number(s.productivePay), QString::number(s.managementPay)};
    // A key with a null value or no row keeps an empty string, which never equals a formatted
    // value, so its Update is always issued.
    QString current[4];
    {
        Query q(QStringLiteral("Select cle_temps, Valeur from Total_Temps"));
        for (q.open(); !q.eof(); q.next()) {
            const int key = q.integer(0);
            if (key >= 1 && key <= 4 && !q.isNull(QStringLiteral("Valeur")))
                current[key - 1] = FloatToSqlText(q.number(1));
        }
    }
    for (int key = 1; key <= 4; ++key)
        if (current[key - 1] != values[key - 1])
            Query(QStringLiteral("Update Total_Temps set Valeur = %1 where cle_temps = %2")
                      .arg(values[key - 1])
                      .arg(key))
                .exec();
    transaction.commit();
}

namespace {
// Reads "valeur" from the row with that key.
double StoredTimeTotal(int key) {
    Query q;
    q.add(QStringLiteral("Select * from Total_Temps"));
    q.add(QStringLiteral("where cle_temps = %1").arg(key));
    q.open();
    return q.number(QStringLiteral("valeur"));
}
}  // namespace

TimeShares LoadTimeShares() {
    TimeShares s;
    s.productivePercent = StoredTimeTotal(1);
    s.unproductivePercent = StoredTimeTotal(2);
    s.productivePay = static_cast<qint64>(std::trunc(StoredTimeTotal(3)));
    s.managementPay = static_cast<qint64>(std::trunc(StoredTimeTotal(4)));
    return s;
}

QString TimeTotalText(int key) {
    const double v = StoredTimeTotal(key);
    if (key == 1 || key == 2) return FormatNumber(v, 2) + QStringLiteral(" %");
    // Keys 3 and 4 show only the whole part, with no grouping.
    return QString::number(static_cast<qint64>(std::trunc(v)));
}

const QString NeedTimeGridMessage =
    QStringLiteral("Vous devez d'abord saisir la grille de temps\u202f!");

bool TimeGridEntered() {
    const TimeShares s = LoadTimeShares();
    // With no pay, or an r of 0, both pays are 0, so the grid reads as not entered.
    return s.productivePay + s.managementPay != 0;
}

void CheckTimeGridEntered() {
    if (!TimeGridEntered()) throw VelmoError(NeedTimeGridMessage);
}

QString TimeItemText(int key) {
    // Returns the stored text as is: "0" without a project, empty when the key has no row.
    if (!ProjectOpen()) return QStringLiteral("0");
    Query q;
    q.add(QStringLiteral("Select * from Temps"));
    q.add(QStringLiteral("where cle_temps = %1").arg(key));
    q.open();
    if (q.eof()) return QString();
    return q.text(QStringLiteral("Nb_Temps"));
}

int StoredTimeCount(int key) {
    if (!ProjectOpen()) return 0;
    Query q(QStringLiteral("Select Nb_Temps from Temps where cle_temps = :K"));
    q.bind(QStringLiteral("K"), key);
    q.open();
    return q.integer(0);
}

// The stored counts as they are, with no derivation and no holding at zero.
TimeCounts LoadTimeCounts() {
    TimeCounts counts{};
    const StoredCounts stored = LoadStoredCounts();
    for (int row = 0; row < TimeItemCount; ++row) counts[row] = stored[row].count;
    return counts;
}

// The defaults come first so rows missing from Temps keep them.
TimeSheet::TimeSheet(const ProjectFigures& pay)
    : profit_(pay.ProfitTotal), contributions_(pay.ContributionsTotal) {
    for (int row = 0; row < TimeItemCount; ++row) {
        counts_[row] = Defaults[row].count;
        captions_[row] = QString::fromUtf8(Defaults[row].caption);
        units_[row] = QString::fromLatin1(Defaults[row].unit);
    }
    // The stored derived counts and totals first agree with the stored typed counts.
    RecomputeTimeTotals(profit_, contributions_);
    Query q(QStringLiteral("Select * from Temps order by 1"));
    for (q.open(); !q.eof(); q.next()) {
        const int row = Row(q.integer(0));
        if (row < 0 || row >= TimeItemCount) continue;
        // A stored caption or unit replaces the default; an empty one keeps it.
        const QString caption = q.text(1).trimmed();
        // A caption or unit of "0" counts as empty and keeps the default.
        if (!caption.isEmpty() && caption != QLatin1String("0")) captions_[row] = caption;
        const QString unit = q.text(3).trimmed();
        if (!unit.isEmpty() && unit != QLatin1String("0")) units_[row] = unit;
        // Derived rows are loaded too, but the derivation below replaces them.
        counts_[row] = q.integer(2);
    }
    // Held at zero here so the screen never shows negative productive hours.
    counts_ = DeriveTimeCounts(counts_, true);
}

// A non-editable row and a text that fails the row's rule are both refused before the transaction
// opens. The new counts are computed first, and counts_ is replaced only after the commit, so a
// failed store leaves the screen's counts as they were.
void TimeSheet::typeCount(int row, const QString& text) {
    if (!TimeRowEditable(row))
        throw VelmoError(QStringLiteral("Ce nombre est calculé\u00a0: il ne peut pas être saisi."));
    // The parsed value is cut to its whole part.
    const int value = TruncInt(ParseTypedNumber(text, TimeCountRule(row)));
    TimeCounts next = counts_;
    next[row] = value;
    next = DeriveTimeCounts(next, true);
    Transaction transaction;
    // The extra condition skips the write when the same value is already stored.
    Query q(QStringLiteral(
        "Update Temps set Nb_Temps = :N where Cle_temps = :K and (Nb_Temps is null or Nb_Temps <> "
        ":N)"));
    q.bind(QStringLiteral("N"), value).bind(QStringLiteral("K"), row + 1).exec();
    // The totals are recomputed inside the same transaction, so the typed count and the totals are
    // committed together.
    RecomputeTimeTotals(profit_, contributions_);
    transaction.commit();
    counts_ = next;
}
