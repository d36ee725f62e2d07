#pragma once
#include <QString>
#include <QVector>
#include <utility>

#include "data/Numbers.h"

// The social contributions of table Taux: the computation from the profit and the user's lists,
// and the lists themselves ("Madelin" and "Conjoint").

constexpr int CeilingKey = 0;  // annual social-security ceiling
constexpr int MinimumWageKey = 1;
constexpr int RetirementCeilingKey = 2;
constexpr int FamilyAllowanceKey = 3;  // rate and label follow the base
constexpr int HealthKey = 5;           // rate and label follow the base
constexpr int LastContributionKey = 13;
constexpr int BaseRowCount = 14;  // keys 0..13
constexpr int MadelinFirstKey = 15;
constexpr int SpouseFirstKey = 30;
constexpr int RateListRowCount = 10;  // lines a list holds

// What the contributions screen shows: the base rows, the Madelin list or the spouse list.
enum RateView { BaseView = 1, MadelinView = 7, SpouseView = 8 };

// A bracket rate and the label stored with it.
struct BracketRate {
    double rate = 0;
    QString label;
};

// The rate between two bounds; throws "Erreur sur le calcul des Taux Linéaires" outside them.
double LinearRate(double x, double low, double high, double rateAtLow, double rateAtHigh);
// Key 5 and key 3 for a ceiling and a contribution base.
BracketRate HealthRate(double ceiling, double base);
BracketRate FamilyAllowanceRate(double ceiling, double base);
// The amount of contribution `key` (3..13) at `percent`; `paid` is the sum of keys 3..10, the
// extra base of keys 11..13. Whole euros; 0 for a key without a rule.
double ContributionAmount(int key, double percent, double ceiling, double retirementCeiling,
                          double base, double paid);

// Rewrites the rates and labels of keys 3 and 5 and the amounts of keys 3..13 from the profit
// and the lists, in one transaction, writing only what changed.
void ComputeContributions(int profit);
// The profit is back to 0: the computed amounts go, the user's lists stay.
void ClearContributions();
// True when ClearContributions would change a stored amount.
bool ContributionsToClear();

// A line of table Taux as the screen shows it.
struct RateLine {
    int key = 0;
    QString name;
    double rate = 0;
    double amount = 0;
};
// The rows of a view, in key order.
QVector<RateLine> LoadRateLines(int view);
// Throws "Pour ajouter une nature, ..." when the list holds its ten lines.
void CheckRoomForRateLine(int view);
// Adds a line with no amount at the end of a list; returns its key. Throws when the list is full
// or the name empty.
int InsertRateLine(const QString& name, int view);
// Deletes the line `key` of a list (checked against the label the user saw), moves the next
// lines of that list down by one and recomputes from the stored profit, in one transaction.
void DeleteRateLine(int key, const QString& label, int view);
// What the amount of a list line accepts: whole euros, not negative. `label` names the line in
// the messages.
NumberRule RateAmountRule(const QString& label = QString());
// Throws with a French message naming the line when the typed amount is refused.
double ParseRateAmount(const QString& typed, const QString& label);
// Stores amounts of list lines (key, amount) and recomputes from the stored profit, in one
// transaction.
void StoreRateAmounts(const QVector<std::pair<int, double>>& amounts);

// Rows the contributions grid shows of a view: the base rows, or the ten lines of a list.
int RateViewRows(int view);

// What the contributions screen shows and keeps: the lines of one view, its total and the
// contributions total, as stored. No widgets: the screen mirrors it in its grid.
class ContributionsSheet {
public:
    explicit ContributionsSheet(int view = MadelinView);

    int view() const { return view_; }
    bool list() const { return view_ != BaseView; }
    int rows() const { return RateViewRows(view_); }
    // The lines shown, row by row (as many as the rows hold); none after a deletion, until a
    // view is selected again.
    const QVector<RateLine>& lines() const { return lines_; }
    // A list's amounts summed; the contributions total on the base view.
    double viewTotal() const;
    int contributionsTotal() const { return contributionsTotal_; }

    void selectView(int view);
    // Recomputes the contributions from the stored profit and reads them again.
    void recompute();
    // Amounts typed in rows of a list: each taken whole or refused with a French message naming
    // its line, all read before any is stored; those that differ are stored with the
    // contributions recomputed, in one transaction. Rows without a line, empty texts and the
    // base view store nothing. The sheet then shows what is stored.
    void typeAmounts(const QVector<std::pair<int, QString>>& typed);
    void typeAmount(int row, const QString& text) { typeAmounts({{row, text}}); }
    // Adds a named line at the end of the list; returns its row.
    int addLine(const QString& name);
    // Deletes the line of a row of the list (checked against its label); the sheet then shows no
    // line until a view is selected again. False when the row holds no line.
    bool deleteLine(int row);

private:
    void load();

    int view_;
    QVector<RateLine> lines_;
    int contributionsTotal_ = 0;
};
