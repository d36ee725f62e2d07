#pragma once
#include <QString>
#include <QVector>
#include <utility>

#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/ProjectFigures.h"
#include "inputs/ContributionRuleSets.h"

// The social contributions of table Taux: the computation from the profit and the user's lists
// with the project's rule set, and the lists themselves ("Madelin" and "Conjoint").

constexpr int CeilingKey = 0;  // annual social-security ceiling
constexpr int MinimumWageKey = 1;
constexpr int RetirementCeilingKey = 2;
constexpr int FamilyAllowanceKey = 3;  // rate and label follow the base
constexpr int HealthKey = 5;           // rate and label follow the base
constexpr int LastContributionKey = 13;
constexpr int BaseRowCount = 14;  // keys 0..13
// Under a year's rules the set's total; keys 3..13 then hold no amount. The lines are computed
// from the set's figures whenever they are shown.
constexpr int SetTotalKey = 14;
constexpr int MadelinFirstKey = 15;
constexpr int SpouseFirstKey = 30;
constexpr int RateListRowCount = 10;  // lines a list holds

// What the contributions screen shows: the base rows, the Madelin list or the spouse list.
enum RateView { BaseView = 1, MadelinView = 7, SpouseView = 8 };

// A contributions total beyond MaxYearAmount: refused with its French sentence.
class ContributionsTooLarge : public VelmoError {
public:
    using VelmoError::VelmoError;
};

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

// A line of table Taux as the screen shows it; the detail view shows a set's lines so, with the
// rate as text.
struct RateLine {
    int key = 0;
    QString name;
    double rate = 0;
    double amount = 0;
    QString rateText;  // "4,98 %", "17,75 % puis 0,60 %"; empty on a list line
};

// The contributions of a set for a profit and the stored lists, line by line; writes nothing.
// Throws a French message when they cannot be computed (a negative profit, a base outside the
// original brackets, figures refused, a total beyond MaxYearAmount).
struct SetContributions {
    RuleSet set = RuleSet::Original;
    QVector<RateLine> lines;  // the set's lines, in the order shown
    double setTotal = 0;
    double lists = 0;  // the user's Madelin and spouse lines
    double total() const { return setTotal + lists; }
};
SetContributions EvaluateContributions(RuleSet set, qint64 profit);

// Computes the contributions of the project's rule set from the profit and the lists and stores
// them, in one transaction, writing only what changed: with the original rules the rates and
// labels of keys 3 and 5 and the amounts of keys 3..13; with a year's rules its total (key 14).
void ComputeContributions(qint64 profit);
// Makes `set` the project's rules and recomputes, in one transaction; nothing else changes.
void SwitchRuleSet(RuleSet set);
// The profit is back to 0: the computed amounts go, the user's lists stay.
void ClearContributions();
// True when ClearContributions would change a stored amount.
bool ContributionsToClear();

// The rows of a view, in key order.
QVector<RateLine> LoadRateLines(int view);
// Throws "Pour ajouter une nature, ..." when the list holds its ten lines.
void CheckRoomForRateLine(int view);
// Adds a line with no amount at the end of a list; returns its key. Throws when the list is full
// or the name is empty or holds a control character.
int InsertRateLine(const QString& name, int view);
// A change of the lists recomputes the contributions in its transaction. A total beyond
// MaxYearAmount refuses a change that raises the lists; any other reason the
// contributions cannot be computed (a negative profit) leaves the change stored and is returned,
// empty when they were computed.
// Deletes the line `key` of a list (checked against the label the user saw) and moves the next
// lines of that list down by one.
QString DeleteRateLine(int key, const QString& label, int view);
// What the amount of a list line accepts: whole euros, not negative. `label` names the line in
// the messages.
NumberRule RateAmountRule(const QString& label = QString());
// Throws with a French message naming the line when the typed amount is refused.
double ParseRateAmount(const QString& typed, const QString& label);
// Stores amounts of list lines (key, amount).
QString StoreRateAmounts(const QVector<std::pair<int, double>>& amounts);

// What the contributions screen shows and keeps: the lines of one view, its total and the
// contributions total, as stored. No widgets: the screen mirrors it in its grid.
class ContributionsSheet {
public:
    explicit ContributionsSheet(int view = MadelinView);

    int view() const { return view_; }
    bool list() const { return view_ != BaseView; }
    // The grid's rows: the ten lines of a list, or the lines of the project's set.
    int rows() const;
    RuleSet ruleSet() const { return set_; }
    // The lines shown, row by row (as many as the rows hold); none after a deletion, until a
    // view is selected again.
    const QVector<RateLine>& lines() const { return lines_; }
    // The amounts of the lines shown, summed: a list, or the set's lines and the two lists.
    double viewTotal() const;
    qint64 contributionsTotal() const { return contributionsTotal_; }
    // The set's general figures, in one line: "Plafond annuel de la sécurité sociale 48 060 €
    // · SMIC horaire 12,02 €".
    QString figuresText() const;
    // What switching to the other set changes, in one line; empty when it cannot be worked out.
    QString switchText() const;
    RuleSet otherRuleSet() const;
    // Why the contributions could not be computed at the last change; empty when they were.
    const QString& problem() const { return problem_; }

    void selectView(int view);
    // Recomputes the contributions from the stored profit and reads them again; a reason they
    // cannot be computed is kept in problem().
    void recompute();
    // Switches the project to the other set and recomputes, in one transaction.
    void switchRuleSet();
    // Amounts typed in rows of a list: each taken whole or refused with a French message naming
    // its line, all read before any is stored; an empty text is 0. Those that differ are stored
    // with the contributions recomputed, in one transaction. Rows without a line and the base
    // view store nothing. The sheet then shows what is stored.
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
    RuleSet set_ = RuleSet::Original;
    QVector<RateLine> lines_;
    qint64 contributionsTotal_ = 0;
    QString problem_;
};
