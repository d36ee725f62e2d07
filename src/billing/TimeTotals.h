#pragma once
#include <QString>
#include <array>

#include "data/Numbers.h"
#include "data/ProjectFigures.h"

// The productive time of the year: the ten counts of table Temps (keys 1..10, grid rows 0..9),
// the counts derived from them and the four Total_Temps values.

constexpr int TimeItemCount = 10;
using TimeCounts = std::array<int, TimeItemCount>;  // index = key - 1 = grid row

enum TimeKey {
    WeeksInYearKey = 1,
    HolidayWeeksKey = 2,
    WeeksWorkedKey = 3,
    DaysPerWeekKey = 4,
    WorkableDaysKey = 5,
    PublicHolidaysKey = 6,
    UnproductiveDaysKey = 7,
    ProductiveDaysKey = 8,
    HoursPerDayKey = 9,
    ProductiveHoursKey = 10,
};

// Caption, default count and unit of a grid row, as a new grid shows them.
struct TimeItemDefault {
    const char* caption;
    int count;
    const char* unit;
    bool editable;
};
const TimeItemDefault& DefaultTimeItem(int row);
bool TimeRowEditable(int row);
// What a typed count of an editable row accepts (whole, not negative, within the year).
NumberRule TimeCountRule(int row);

// The derived rows from the typed ones: weeks worked, workable days, productive days, productive
// hours. The grid holds negative productive hours at 0; the stored counts keep them.
TimeCounts DeriveTimeCounts(TimeCounts counts, bool holdHoursAtZero);

// The four Total_Temps values of some counts and of the owner's pay (profit + contributions), as
// stored: the percentages whole, the pays truncated to whole euros.
struct TimeShares {
    double productivePercent = 0;  // key 1
    double unproductivePercent = 100;
    qint64 productivePay = 0;  // key 3
    qint64 managementPay = 0;  // key 4
};
TimeShares ComputeTimeShares(const TimeCounts& counts, qint64 profit, qint64 contributions);

// Brings the derived counts of Temps and the four Total_Temps values in line with the typed
// counts and the owner's pay. Writes only what changed; nothing without a project or when it is
// read-only.
void RecomputeTimeTotals(qint64 profit, qint64 contributions);
// The stored Total_Temps values (missing ones read 0).
TimeShares LoadTimeShares();
// One Total_Temps value as text: keys 1 and 2 "%.2n %", keys 3 and 4 the whole part.
QString TimeTotalText(int key);
// One stored count as plain text; "0" without a project, empty when the key has no row.
QString TimeItemText(int key);
// One stored count; 0 without a project or when the key has no row.
int StoredTimeCount(int key);

// The time grid is entered once the owner's pay is shared between production and management.
extern const QString NeedTimeGridMessage;  // "Vous devez d'abord saisir la grille de temps\u202f!"
bool TimeGridEntered();
// Throws NeedTimeGridMessage when it is not.
void CheckTimeGridEntered();

// The stored counts, in key order (missing or empty counts read 0).
TimeCounts LoadTimeCounts();

// What the productive-time screen shows and stores: the ten rows with their captions and units.
class TimeSheet {
public:
    // The defaults, then the stored rows; the time totals follow `pay` (profit, contributions).
    explicit TimeSheet(const ProjectFigures& pay);

    const TimeCounts& counts() const { return counts_; }
    int count(int row) const { return counts_.at(row); }
    const QString& caption(int row) const { return captions_.at(row); }
    const QString& unit(int row) const { return units_.at(row); }

    // The user typed `text` in the count of an editable row: taken whole, the derived rows
    // follow and everything is stored at once, with the time totals (one transaction). A text
    // that is not a count of that row is refused with a French message; nothing changes.
    void typeCount(int row, const QString& text);

private:
    qint64 profit_;
    qint64 contributions_;
    TimeCounts counts_{};
    std::array<QString, TimeItemCount> captions_;
    std::array<QString, TimeItemCount> units_;
};
