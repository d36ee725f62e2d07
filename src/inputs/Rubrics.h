#pragma once
#include <QString>
#include <array>

#include "data/Numbers.h"

// The rubric grid engine: nature lines of a rubric category with their periodic amounts, the
// rubric totals and notes, and the known-amount shortcut. No widgets: the screens mirror a
// RubricSheet in their grid.

constexpr int ProfitRubric = 1;
constexpr int OverheadsRubric = 2;
constexpr int DeductionCategory = 9;       // profit rubric: amounts stored negative
constexpr int ProfitEstimateCategory = 8;  // where the known-amount shortcut keeps its line
constexpr int OverheadsEstimateCategory = 7;
constexpr int NatureRowCount = 17;  // lines a category shows
constexpr int NatureColumnCount = 7;

// Columns of the nature grid.
enum NatureColumn { NameColumn = 0, MonthColumn = 1, YearColumn = 5, TotalColumn = 6 };

// Periods in a year of a periodic amount column (1 "MEN" .. 5 "ANN"); 0 for other columns.
int PeriodMultiplier(int column);
// The largest yearly amount of one line.
constexpr int MaxNatureTotal = 999999999;

struct NatureLine {
    QString name;
    int key = 0;                   // cle_nature of the stored line; 0 for a blank row
    std::array<int, 5> amounts{};  // per month, two months, quarter, half-year, year
    int total = 0;                 // yearly amount
    bool named() const { return !name.trimmed().isEmpty(); }
    bool empty() const;          // no name and no amount: a blank grid row
    int cell(int column) const;  // amount columns 1..6
};
using NatureRows = std::array<NatureLine, NatureRowCount>;

// Table Natures.
NatureRows LoadNatures(int rubric, int category);  // the first 17 lines, in key order
// Writes the amounts of one stored line (by its key).
void SaveNature(const NatureLine& line, int rubric, int category);
// Deletes a line and moves the following ones down by one, in one transaction.
void DeleteNature(int key, int rubric, int category);
// A new line with no amounts; a name of spaces only is refused.
void InsertNature(int key, int rubric, int category, const QString& name);
int FirstFreeRow(const NatureRows& rows);  // -1 when every row holds a name
// The first key no named line of the category holds: a gap in the keys is filled first.
int FirstFreeNatureKey(int rubric, int category);
qint64 SumNatureColumn(const NatureRows& rows, int column);

// Table Rubriques and the sums of the stored lines.
QString RubricTotalText(int rubric);  // "%.0n"; "0" when absent
QString SumRubricText(int rubric);
qint64 SumRubric(int rubric);
int CategoryTotal(int rubric, int category);
void SaveRubricTotal(int rubric, const QString& totalText);
void SaveRubricTotal(int rubric, qint64 total);
// Stores the sum of the rubric's stored lines as its total (when it differs); returns it. A sum
// beyond MaxYearAmount is refused with a French message.
qint64 StoreRubricTotalFromLines(int rubric);
QString LoadRubricMemo(int rubric);
void SaveRubricMemo(int rubric, const QString& text);

// The help page of a category: HelpFolder()/<rubric><category>.rtf.
QString HelpPagePath(int rubric, int category);

// The known-amount shortcut (kind 1 profit, 2 overheads).
QString KnownAmountQuestion(int kind);  // empty for any other kind
// A typed whole amount; "Le montant saisi est incorrect!" when it is not one.
int ParseKnownAmount(const QString& typed);
// Stores the amount on the rubric's estimated line (found again whatever its case and accents;
// its other periods cleared) and the rubric total summed from the lines, in one transaction.
void StoreKnownAmount(int kind, const QString& typed);

// Gauge of the distribution chart: the share of `maximum` that `progress` fills, held 0..100.
int GaugePercent(qint64 progress, qint64 maximum);

// What a rubric screen shows and keeps: one category of lines, its total and the rubric total,
// kept by difference while the screen is open and stored when it closes.
class RubricSheet {
public:
    explicit RubricSheet(int rubric, int category = 1);

    int rubric() const { return rubric_; }
    int category() const { return category_; }
    const NatureRows& rows() const { return rows_; }
    const NatureLine& row(int r) const { return rows_.at(r); }
    qint64 categoryTotal() const { return categoryTotal_; }
    qint64 rubricTotal() const { return rubricTotal_; }
    // Typed amounts of this category are stored negative.
    bool deductions() const { return rubric_ == ProfitRubric && category_ == DeductionCategory; }
    // What an amount cell accepts.
    static NumberRule amountRule();

    // Shows another category (every typed amount is already stored).
    void selectCategory(int category);
    // The user typed `text` in an amount column of a row. A row without a name is zeroed and
    // nothing is stored (returns false). Otherwise the other periods become 0, the yearly amount
    // follows, and the line with the rubric total summed from the stored lines is stored in one
    // transaction. A refused text or a failed write throws and leaves the sheet as stored.
    bool typeAmount(int row, int column, const QString& text);
    // Throws "Pour ajouter une nature, ..." when the 17 rows are named.
    int checkRoomForNature() const;
    // Adds a named line in the first free row, under the first key no named line holds.
    int addNature(const QString& name);
    // Deletes the line of key `key`, renumbers the following ones and stores the rubric total
    // summed from the stored lines, in one transaction; reloads the category.
    void deleteNature(int key);
    // Stores what differs from the disk (the total summed from the lines, the notes; a profit of
    // 0 also clears the computed contributions) in one transaction. Returns the total.
    int close(const QString& memo);

private:
    void load(int category);

    int rubric_;
    int category_ = 0;
    NatureRows rows_;
    qint64 categoryTotal_ = 0;
    qint64 rubricTotal_ = 0;
};
