/*
 * Reads and writes the nature lines of a rubric and category (table Natures) together with the
 * rubric's total and memo (table Rubriques). Nature keys run from 1 within a rubric and category
 * and are kept contiguous: a deletion moves later keys down by one. RubricSheet holds one
 * category's grid rows in memory. Each amount it accepts is stored with the rubric total rebuilt
 * from the stored lines, in one transaction, and only then copied into the sheet. The known-amount
 * functions write a single yearly estimate line and rebuild the same total.
 */
#include "inputs/Rubrics.h"

#include <QDir>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/ProjectFigures.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "inputs/Contributions.h"

namespace {

// Bind names for rubric, category and nature key, shared by every query below.
const QString KeyCR = QStringLiteral("CR");
const QString KeyCC = QStringLiteral("CC");
const QString KeyCN = QStringLiteral("CN");

// The narrow no-break space keeps the "!" on the same line as the word before it.
QString NoRoomMessage() {
    return QStringLiteral("Pour ajouter une nature, il faut d'abord en supprimer une\u202f!");
}

const QString RubricRowSql = QStringLiteral("Select * from Rubriques where cle_rubrique = :CR");
const QString RubricSumSql = QStringLiteral(
    "Select Sum(Total_Nature) as Total_Rubrique from Natures where cle_rubrique = :CR");

// A stored sum or total: empty when absent.
QString StoredTotalText(const QString& sql, int rubric, const QString& field) {
    // Only the first row is read; a query that returns no row gives an empty text.
    Query q(sql);
    q.bind(KeyCR, rubric);
    q.open();
    if (q.eof()) return QString();
    return q.text(field);
}

// A stored total as the screens show it ("%.0n"); "0" when absent.
QString TotalDisplayText(const QString& stored) {
    if (stored.isEmpty()) return QStringLiteral("0");
    bool ok = false;
    // Stored text that cannot be read as a number shows as 0.
    const double v = stored.toDouble(&ok);
    return FormatNumber(ok ? v : 0.0);
}

qint64 StoredRubricTotal(int rubric) {
    const QString stored = StoredTotalText(RubricRowSql, rubric, QStringLiteral("Total_Rubrique"));
    // -1 stands for "no rubric row", so a caller comparing it with a computed sum sees a
    // difference. The stored value is truncated toward zero.
    return stored.isEmpty() ? -1 : static_cast<qint64>(stored.toDouble());
}

}  // namespace

int PeriodMultiplier(int column) {
    // A column's amount times its multiplier gives the yearly total: 100 in the month column gives
    // 1200. Columns outside MonthColumn..YearColumn return 0, and typeAmount uses that to refuse
    // them.
    static const int multipliers[] = {12, 6, 4, 2, 1};
    return column >= MonthColumn && column <= YearColumn ? multipliers[column - MonthColumn] : 0;
}

// A line is empty only when it has no name and every amount and its total are zero.
bool NatureLine::empty() const {
    if (named()) return false;
    for (int a : amounts)
        if (a != 0) return false;
    return total == 0;
}

// Non-amount columns other than the total read as 0, so summing them adds nothing.
int NatureLine::cell(int column) const {
    if (column >= MonthColumn && column <= YearColumn) return amounts[column - MonthColumn];
    return column == TotalColumn ? total : 0;
}

NatureRows LoadNatures(int rubric, int category) {
    NatureRows rows;
    Query q(QStringLiteral(
        "Select "
        "Nom_Nature,Montant_M,Montant_B,Montant_T,Montant_S,Montant_A,Total_Nature,cle_nature "
        "from natures where cle_rubrique = :CR and Cle_categorie = :CC order by cle_nature"));
    q.bind(KeyCR, rubric).bind(KeyCC, category);
    q.open();
    // Lines beyond the grid's rows are not shown.
    for (int k = 0; !q.eof() && k < NatureRowCount; ++k, q.next()) {
        NatureLine& line = rows[k];
        line.name = q.text(0);
        for (int i = 0; i < 5; ++i) line.amounts[i] = q.integer(i + 1);
        line.total = q.integer(6);
        line.key = q.integer(7);
    }
    return rows;
}

// Overwrites all five period amounts and the total of the line found by its key; the name is left
// unchanged.
void SaveNature(const NatureLine& line, int rubric, int category) {
    Query q;
    q.add(QStringLiteral(
        "Update natures set Montant_M = :MM,Montant_B = :MB,Montant_T = :MT,Montant_S = :MS, "
        "Montant_A = :Ma, Total_Nature = :TN"));
    q.add(
        QStringLiteral(" where cle_rubrique = :CR and Cle_categorie = :CC and cle_nature = :CN "));
    q.bind(KeyCR, rubric).bind(KeyCC, category).bind(KeyCN, line.key);
    static const QString names[] = {QStringLiteral("MM"), QStringLiteral("MB"),
                                    QStringLiteral("MT"), QStringLiteral("MS"),
                                    QStringLiteral("MA")};
    for (int a = 0; a < 5; ++a) q.bind(names[a], line.amounts[a]);
    q.bind(QStringLiteral("TN"), line.total);
    q.exec();
}

// The delete and the renumbering land together. Deleting key 3 of keys 1..5 turns 4 and 5 into 3
// and 4, so keys stay contiguous.
void DeleteNature(int key, int rubric, int category) {
    Transaction t;
    Query del(
        QStringLiteral("Delete from natures where cle_nature = :CN and cle_rubrique = :CR and "
                       "Cle_categorie = :CC"));
    del.bind(KeyCN, key).bind(KeyCR, rubric).bind(KeyCC, category);
    del.exec();
    Query renumber(QStringLiteral(
        "Update Natures set cle_Nature = Cle_Nature - 1 where cle_rubrique = :CR and "
        "Cle_categorie = :CC And Cle_Nature > :CN"));
    renumber.bind(KeyCN, key).bind(KeyCR, rubric).bind(KeyCC, category);
    renumber.exec();
    t.commit();
}

void InsertNature(int key, int rubric, int category, const QString& name) {
    // A blank name is refused here, before CheckNameText checks the characters.
    if (name.trimmed().isEmpty())
        throw VelmoError(QStringLiteral("Veuillez saisir le nom de la nature."));
    CheckNameText(QStringLiteral("Nom de la nature"), name);
    Transaction t;
    // A stored line without a name shows as a free row: it takes the name instead of a twin key.
    Query existing(
        QStringLiteral("Select count(*) as N from natures where cle_rubrique = :CR and "
                       "Cle_categorie = :CC and cle_nature = :CN"));
    existing.bind(KeyCR, rubric).bind(KeyCC, category).bind(KeyCN, key);
    existing.open();
    // The key may already be held by an unnamed line, because FirstFreeNatureKey skips such lines.
    // That line is renamed and its amounts cleared to NULL.
    if (existing.integer(QStringLiteral("N")) > 0) {
        Query q(QStringLiteral(
            "Update natures set Nom_Nature = :NN, Montant_M = NULL, Montant_B = NULL, "
            "Montant_T = NULL, Montant_S = NULL, Montant_A = NULL, Total_Nature = NULL "
            "where cle_rubrique = :CR and Cle_categorie = :CC and cle_nature = :CN"));
        q.bind(QStringLiteral("NN"), name)
            .bind(KeyCR, rubric)
            .bind(KeyCC, category)
            .bind(KeyCN, key);
        q.exec();
    } else {
        Query(
            QStringLiteral(
                "Insert Into natures (cle_nature,cle_rubrique,Cle_categorie,Nom_Nature) values (") +
            QString::number(key) + QLatin1Char(',') + QString::number(rubric) + QLatin1Char(',') +
            QString::number(category) + QLatin1Char(',') + SqlQuote(name) + QLatin1Char(')'))
            .exec();
    }
    t.commit();
}

int FirstFreeRow(const NatureRows& rows) {
    for (int i = 0; i < NatureRowCount; ++i)
        if (!rows[i].named()) return i;
    return -1;
}

// Returns the smallest key from 1 up that no named line uses. With named keys 1, 2 and 4, the key
// grows 1→2→3, then 4 > 3 stops the scan at 3.
int FirstFreeNatureKey(int rubric, int category) {
    Query q(QStringLiteral(
        "Select cle_nature from natures where cle_rubrique = :CR and Cle_categorie = :CC and "
        "trim(coalesce(Nom_Nature, '')) <> '' order by cle_nature"));
    q.bind(KeyCR, rubric).bind(KeyCC, category);
    int key = 1;
    for (q.open(); !q.eof(); q.next()) {
        const int k = q.integer(0);
        if (k > key) break;
        if (k == key) ++key;
    }
    return key;
}

// Every grid row is summed; an empty row adds 0.
qint64 SumNatureColumn(const NatureRows& rows, int column) {
    qint64 sum = 0;
    for (const NatureLine& line : rows) sum += line.cell(column);
    return sum;
}

// Shows the total stored in Rubriques, whereas SumRubricText shows the live sum of the nature
// lines.
QString RubricTotalText(int rubric) {
    return TotalDisplayText(
        StoredTotalText(RubricRowSql, rubric, QStringLiteral("Total_Rubrique")));
}

qint64 SumRubric(int rubric) {
    Query q(RubricSumSql);
    q.bind(KeyCR, rubric);
    q.open();
    // Truncates toward zero: 1234.9 gives 1234 and -1234.9 gives -1234.
    return static_cast<qint64>(std::trunc(q.number(QStringLiteral("Total_Rubrique"))));
}

QString SumRubricText(int rubric) {
    return TotalDisplayText(
        StoredTotalText(RubricSumSql, rubric, QStringLiteral("Total_Rubrique")));
}

int CategoryTotal(int rubric, int category) {
    Query q(QStringLiteral(
        "Select Sum(Total_Nature) as Total_Rubrique from Natures where cle_rubrique = :CR and "
        "Cle_categorie = :CC"));
    q.bind(KeyCR, rubric).bind(KeyCC, category);
    q.open();
    return TruncInt(q.number(QStringLiteral("Total_Rubrique")));
}

void SaveRubricTotal(int rubric, qint64 total) {
    Query q(QStringLiteral("Update Rubriques set Total_Rubrique =:TR where cle_rubrique = :CR"));
    q.bind(QStringLiteral("TR"), total).bind(KeyCR, rubric);
    q.exec();
}

void SaveRubricTotal(int rubric, const QString& totalText) {
    const double v = GroupedTextToFloat(totalText);
    // Magnitudes from 9e15 up are refused, which keeps the truncated value inside qint64.
    if (std::fabs(v) >= 9.0e15)
        throw VelmoError(
            QStringLiteral("Le total «\u00a0%1\u00a0» est trop élevé.").arg(totalText));
    SaveRubricTotal(rubric, static_cast<qint64>(std::trunc(v)));
}

qint64 StoreRubricTotalFromLines(int rubric) {
    // Sums the lines as stored, so it must run after the line is written, in the same transaction.
    const qint64 sum = SumRubric(rubric);
    // Each line holds below the limit; their sum must too, or nothing downstream can use it.
    if (sum > MaxYearAmount || sum < -MaxYearAmount)
        throw VelmoError(
            QStringLiteral("Avec ce montant, le total %1 serait de %2 euros\u00a0: Velmo calcule "
                           "jusqu'à %3 euros par an. Le montant n'est pas enregistré.")
                .arg(rubric == ProfitRubric ? QStringLiteral("du bénéfice souhaité")
                                            : QStringLiteral("des frais généraux"),
                     FormatNumber(double(sum)), FormatNumber(double(MaxYearAmount))));
    // The total is written only when it differs from the stored one.
    if (StoredRubricTotal(rubric) != sum) SaveRubricTotal(rubric, sum);
    return sum;
}

QString LoadRubricMemo(int rubric) {
    return StoredTotalText(RubricRowSql, rubric, QStringLiteral("Memo_Rubrique"));
}

void SaveRubricMemo(int rubric, const QString& text) {
    Query q(QStringLiteral("Update Rubriques set Memo_Rubrique =:MR where cle_rubrique = :CR"));
    q.bind(QStringLiteral("MR"), text).bind(KeyCR, rubric);
    q.exec();
}

// The file name joins the rubric and category numbers: rubric 1, category 2 gives "12.rtf" in
// HelpFolder.
QString HelpPagePath(int rubric, int category) {
    return QDir(HelpFolder())
        .filePath(QString::number(rubric) + QString::number(category) + QStringLiteral(".rtf"));
}

QString KnownAmountQuestion(int kind) {
    switch (kind) {
        case ProfitRubric:
            return QStringLiteral("Connaissez-vous le montant du bénéfice à réaliser\u202f?");
        case OverheadsRubric:
            return QStringLiteral("Connaissez-vous le montant de vos frais généraux\u202f?");
        default:
            return QString();
    }
}

int ParseKnownAmount(const QString& typed) {
    // Every refusal, whatever its cause, becomes this one message; the ceiling is MaxNatureTotal.
    const VelmoError incorrect(QStringLiteral("Le montant saisi est incorrect\u202f!"));
    if (typed.trimmed().isEmpty()) throw incorrect;
    NumberRule rule;
    rule.maximum = MaxNatureTotal;
    try {
        return static_cast<int>(ParseTypedNumber(typed, rule));
    } catch (const VelmoError&) {
        throw incorrect;
    }
}

void StoreKnownAmount(int kind, const QString& typed) {
    // Kinds other than profit and overheads store nothing.
    if (kind != ProfitRubric && kind != OverheadsRubric) return;
    const int amount = ParseKnownAmount(typed);
    const int category = kind == ProfitRubric ? ProfitEstimateCategory : OverheadsEstimateCategory;
    const QString label = kind == ProfitRubric ? QStringLiteral("Bénéfice estimé")
                                               : QStringLiteral("Frais généraux estimés");

    Transaction t;
    // Finds the estimate line by its label, comparing both sides through velmo_fold; the lowest
    // key wins when several match.
    Query find(
        QStringLiteral("Select * from Natures where cle_rubrique = :CR and cle_categorie = :CC and "
                       "velmo_fold(nom_nature) = velmo_fold(:NN) order by cle_nature"));
    find.bind(KeyCR, kind).bind(KeyCC, category).bind(QStringLiteral("NN"), label);
    find.open();
    if (find.eof()) {
        Query last(QStringLiteral(
            "Select max(cle_nature) as total from natures where cle_rubrique = :CR and "
            "cle_categorie = :CC"));
        last.bind(KeyCR, kind).bind(KeyCC, category);
        last.open();
        // A new estimate line takes the key just past the highest in its category.
        const int key = last.integer(QStringLiteral("Total")) + 1;
        Query ins(QStringLiteral(
            "Insert into Natures (cle_rubrique,cle_categorie,cle_nature,nom_nature,montant_A,"
            "total_Nature) values (:CR,:CC,:CN,:NN,:MA,:MA)"));
        ins.bind(KeyCR, kind)
            .bind(KeyCC, category)
            .bind(KeyCN, key)
            .bind(QStringLiteral("NN"), label);
        ins.bind(QStringLiteral("MA"), amount);
        ins.exec();
    } else {
        // The yearly amount replaces whatever period the line held.
        NatureLine line;
        line.key = find.integer(QStringLiteral("cle_nature"));
        line.amounts[YearColumn - MonthColumn] = amount;
        line.total = amount;
        SaveNature(line, kind, category);
    }
    // A sum beyond MaxYearAmount throws here, before the commit.
    StoreRubricTotalFromLines(kind);
    t.commit();
}

// Returns 0 when either value is not positive and 100 at or past the maximum; otherwise it rounds
// down, so 999 of 1000 gives 99.
int GaugePercent(qint64 progress, qint64 maximum) {
    if (maximum <= 0 || progress <= 0) return 0;
    if (progress >= maximum) return 100;
    return static_cast<int>(progress * 100 / maximum);
}

RubricSheet::RubricSheet(int rubric, int category) : rubric_(rubric) {
    const QString stored = StoredTotalText(RubricRowSql, rubric, QStringLiteral("Total_Rubrique"));
    bool ok = false;
    const double v = stored.toDouble(&ok);
    // As the screen shows it ("%.0n").
    rubricTotal_ = ok && std::isfinite(v) ? static_cast<qint64>(std::round(v)) : 0;
    load(category);
}

void RubricSheet::load(int category) {
    category_ = category;
    rows_ = LoadNatures(rubric_, category);
    categoryTotal_ = CategoryTotal(rubric_, category);
}

void RubricSheet::selectCategory(int category) {
    load(category);
}

NumberRule RubricSheet::amountRule() {
    NumberRule rule;
    rule.negative = true;
    rule.maximum = MaxNatureTotal;
    rule.wholeMessage = QStringLiteral("Montants en euros entiers, sans centimes");
    return rule;
}

bool RubricSheet::typeAmount(int row, int column, const QString& text) {
    // Rows outside the grid and columns that are not periods are ignored.
    if (row < 0 || row >= NatureRowCount || PeriodMultiplier(column) == 0) return false;
    // Typing into a row without a name only clears that row in memory; nothing is written.
    if (!rows_[row].named()) {
        rows_[row].amounts.fill(0);
        rows_[row].total = 0;
        return false;
    }
    qint64 value = static_cast<qint64>(ParseTypedNumber(text, amountRule()));
    // A deductions category is always stored as a negative value: 50 and -50 both become -50.
    if (deductions()) value = -std::llabs(value);
    // The limit is checked again after the multiplication: 100 in a column with multiplier 4 gives
    // a yearly total of 400.
    const qint64 yearly = value * PeriodMultiplier(column);
    if (std::llabs(yearly) > MaxNatureTotal)
        throw VelmoError(
            QStringLiteral("Le montant annuel d'une nature ne peut pas dépasser %1 euros.")
                .arg(FormatNumber(MaxNatureTotal)));
    NatureLine line = rows_[row];
    line.amounts.fill(0);
    // Only the typed period is kept and the others are zeroed, so a line holds a single period.
    line.amounts[column - MonthColumn] = static_cast<int>(value);
    line.total = static_cast<int>(yearly);
    // The line and the rubric total built from the stored lines land together; the sheet
    // shows what was stored, never a figure the disk refused.
    Transaction transaction;
    SaveNature(line, rubric_, category_);
    const qint64 rubricTotal = StoreRubricTotalFromLines(rubric_);
    const qint64 categoryTotal = CategoryTotal(rubric_, category_);
    transaction.commit();
    // The sheet changes only after the commit, so a throw leaves it as it was.
    rows_[row] = line;
    categoryTotal_ = categoryTotal;
    rubricTotal_ = rubricTotal;
    return true;
}

int RubricSheet::checkRoomForNature() const {
    const int r = FirstFreeRow(rows_);
    if (r < 0) throw VelmoError(NoRoomMessage());
    return r;
}

int RubricSheet::addNature(const QString& name) {
    const int r = checkRoomForNature();
    // The row comes from the grid in memory and the key from the stored lines; the two need not
    // match.
    const int key = FirstFreeNatureKey(rubric_, category_);
    InsertNature(key, rubric_, category_, name);
    // InsertNature stores no amounts, so the row starts out with zeros.
    rows_[r] = NatureLine();
    rows_[r].name = name;
    rows_[r].key = key;
    return r;
}

void RubricSheet::deleteNature(int key) {
    qint64 rubricTotal = 0;
    {
        Transaction t;
        DeleteNature(key, rubric_, category_);
        rubricTotal = StoreRubricTotalFromLines(rubric_);
        t.commit();
    }
    // Reloaded because the renumbering moves the lines after the deleted one.
    load(category_);
    rubricTotal_ = rubricTotal;
}

int RubricSheet::close(const QString& memo) {
    // Only what differs from the disk is written: a screen looked at and closed writes nothing.
    const qint64 sum = SumRubric(rubric_);
    const int total = TruncInt(static_cast<double>(sum));
    const bool totalChanged = sum != StoredRubricTotal(rubric_);
    const bool memoChanged = memo != LoadRubricMemo(rubric_);
    // A profit back to 0 clears the computed contributions, but only when a stored amount would
    // change.
    const bool clearContributions = rubric_ == ProfitRubric && total == 0 && ContributionsToClear();
    if (totalChanged || memoChanged || clearContributions) {
        Transaction t;
        if (totalChanged) SaveRubricTotal(rubric_, sum);
        if (clearContributions) ClearContributions();
        if (memoChanged) SaveRubricMemo(rubric_, memo);
        t.commit();
    }
    // The sheet keeps the sum even when nothing is written, because it then equals the stored
    // total.
    rubricTotal_ = sum;
    return total;
}
