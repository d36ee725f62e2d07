/*
 * Computes a project's social contributions from its profit, writes them into table Taux, and
 * backs the sheet that shows and edits them. Evaluate works out everything without writing: under
 * the original rules from the stored rows of keys 0..14, with bracketed health and family rates,
 * and otherwise from the 2026 figures. ComputeContributions compares that result with what is
 * stored and writes only the differences, in one transaction. The user's Madelin and spouse lists
 * add to the base through ListsSum, so every list change goes through ChangeListsAndRecompute.
 * ContributionsSheet caches the lines of one view and reloads them after each write.
 */
#include "inputs/Contributions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/SharedQueries.h"

namespace {

// Bind name of the :K placeholder shared by the statements below.
const QString KeyK = QStringLiteral("K");

const QString NoRoomMessage =
    QStringLiteral("Pour ajouter une nature, il faut d'abord en supprimer une\u202f!");

// The keys of a list view: [first, last]; last is open for the spouse list.
struct KeyRange {
    int first;
    int last;
};
// Every list operation below calls this first, so no other view can be edited. The Madelin range
// stops one below SpouseFirstKey, so the two lists never share a key.
KeyRange ListKeys(int view) {
    if (view == MadelinView) return {MadelinFirstKey, SpouseFirstKey - 1};
    if (view == SpouseView) return {SpouseFirstKey, std::numeric_limits<int>::max()};
    throw VelmoError(QStringLiteral("Seules les listes Madelin et Conjoint se modifient."));
}

// The sum of the user's lists, whole euros; a failed read counts as 0.
double ListsSum() {
    try {
        // One sum over every key from 15 up, covering both lists, rounded with Nearest.
        Query q(QStringLiteral("Select SUM(Montant_Taux) as LM from Taux where Cle_taux >= 15"));
        q.open();
        return Nearest(q.number(QStringLiteral("LM")));
    } catch (const std::exception&) {
        return 0;
    }
}

// A stored row of keys 0..14.
struct StoredRow {
    // present tells an absent key from a stored one. rate and amount stay empty for a blank
    // column, so a blank and a stored 0 compare as different.
    bool present = false;
    QString name;
    std::optional<double> rate;
    std::optional<double> amount;
};

}  // namespace

double LinearRate(double x, double low, double high, double rateAtLow, double rateAtHigh) {
    // The negated test also refuses NaN. Equal bounds return rateAtLow instead of dividing by
    // zero. Example: x 30000 between 20000 and 50000, with rates 3.16 to 6.35, gives 3.16 + 3.19 ×
    // 10000 / 30000 ≈ 4.223.
    if (!(low <= x && x <= high))
        throw VelmoError(QStringLiteral("Erreur sur le calcul des Taux Linéaires"));
    if (high == low) return rateAtLow;
    return rateAtLow + (rateAtHigh - rateAtLow) * (x - low) / (high - low);
}

// The brackets test the base against the nearest whole fraction of the ceiling while the linear
// rate is bounded by the truncated one: a base one euro above that bound takes the rate at it.
BracketRate HealthRate(double ceiling, double base) {
    // Example with a ceiling of 46369: 0.4 × ceiling is 18547.6, so low is 18547 and the lower
    // bracket edge is 18548. 1.1 × ceiling is 51005.9, so high is 51005 and the upper edge is
    // 51006. A base of 51006 is still in the middle bracket, and min clamps it to 51005, which
    // gives 6.35.
    const double low = std::trunc(0.4 * ceiling);
    const double high = std::trunc(1.1 * ceiling);
    if (base < Nearest(0.4 * ceiling))
        return {LinearRate(base, 0, low, 0, 3.16),
                QStringLiteral("Cotisations Maladies sur Revenus < 40% PASS")};
    if (base > Nearest(1.1 * ceiling))
        return {6.35, QStringLiteral("Cotisations Maladies sur Revenus > 110% PASS")};
    return {LinearRate(std::min(base, high), low, high, 3.16, 6.35),
            QStringLiteral("Cotisations Maladies sur Revenus entre 40% et 110% du PASS")};
}

BracketRate FamilyAllowanceRate(double ceiling, double base) {
    // Same scheme at 110 % and 140 % of the ceiling: 0 below, 3.1 above, linear in between.
    const double low = std::trunc(1.1 * ceiling);
    const double high = std::trunc(1.4 * ceiling);
    if (base < Nearest(1.1 * ceiling))
        return {0, QStringLiteral("Allocations familiales, revenus < 110% PASS")};
    if (base > Nearest(1.4 * ceiling))
        return {3.1, QStringLiteral("Allocations familiales, revenus > 140% PASS")};
    return {LinearRate(std::min(base, high), low, high, 0, 3.1),
            QStringLiteral("Allocations familiales, revenus entre 110% et 140% du PASS")};
}

double ContributionAmount(int key, double percent, double ceiling, double retirementCeiling,
                          double base, double paid) {
    // r is the percent as a fraction, p the ceiling, and every result is rounded with Nearest.
    // Keys 11 to 13 use the base plus paid, the amounts already computed for keys up to 10. Any
    // other key gives 0.
    const double r = percent / 100;
    const double p = ceiling;
    const double b = base;
    switch (key) {
        case 3:
            return Nearest(r * b);
        case 4:
            // The base is raised to 40 % of the ceiling and the amount is capped at five ceilings.
            // Example: p 46368, b 10000, 10 %: the base becomes 18547, giving 1855, which is under
            // the cap of 23184.
            return std::min(Nearest(r * std::max(b, Nearest(0.4 * p))), Nearest(r * p * 5));
        case 5:
            // The base is raised to 10 % of the ceiling; there is no cap.
            return Nearest(r * std::max(b, Nearest(0.1 * p)));
        case 6:
            // The base is held between 11.5 % of the ceiling and the ceiling itself.
            return Nearest(r * std::min(p, std::max(b, Nearest(0.115 * p))));
        case 7:
            // Only the part of the base above the ceiling counts; a base under it gives 0.
            return b < p ? 0 : Nearest(r * (b - p));
        case 8:
            // The base is raised to 11.5 % of the ceiling, and the amount is capped at rate times
            // ceiling.
            return std::min(Nearest(r * std::max(b, Nearest(0.115 * p))), Nearest(r * p));
        case 9:
            // The amount is capped at rate times the retirement ceiling.
            return std::min(Nearest(r * b), Nearest(r * retirementCeiling));
        case 10:
            // The part above the retirement ceiling, capped at four ceilings and never below 0.
            return std::max(0.0,
                            std::min(Nearest(r * (b - retirementCeiling)), Nearest(r * p * 4)));
        case 11:
        case 12:
        case 13:
            return Nearest(r * (b + paid));
        default:
            return 0;
    }
}

namespace {

// The rows of keys 0..14 as stored.
std::array<StoredRow, SetTotalKey + 1> ReadSetRows() {
    // Rows start as absent. The key itself is the index, and the query keeps keys within 0..14.
    std::array<StoredRow, SetTotalKey + 1> rows;
    Query q(QStringLiteral(
        "Select Cle_Taux,Nom_Taux,Pourcent_Taux,Montant_Taux from Taux where Cle_Taux "
        "between 0 and 14 order by Cle_Taux"));
    for (q.open(); !q.eof(); q.next()) {
        StoredRow& row = rows[q.integer(0)];
        if (row.present) continue;  // a twin key: the first row counts
        row.present = true;
        row.name = q.text(1);
        // The column's text is tested rather than its number, so a blank stays distinct from 0.
        if (!q.text(2).isEmpty()) row.rate = q.number(2);
        if (!q.text(3).isEmpty()) row.amount = q.number(3);
    }
    return rows;
}

// What a computation found, with what it would store.
struct Evaluation {
    SetContributions result;
    // The rows the computation read, kept so that ComputeContributions compares against the same
    // data without reading Taux again.
    std::array<StoredRow, SetTotalKey + 1> stored;
};

// The rates and labels of keys 3 and 5 for a base.
std::pair<BracketRate, BracketRate> OriginalBrackets(
    const std::array<StoredRow, SetTotalKey + 1>& rows, double base) {
    // A missing ceiling row counts as 0, and trunc drops any cents.
    const double ceiling = std::trunc(rows[CeilingKey].amount.value_or(0));
    return {HealthRate(ceiling, base), FamilyAllowanceRate(ceiling, base)};
}

Evaluation Evaluate(RuleSet set, qint64 profit) {
    // A negative profit is refused before anything is read.
    if (profit < 0) throw VelmoError(NegativeProfitMessage(profit));
    // The lists are read once and added to the profit to form the base of both sets.
    Evaluation e{{set, {}, 0, ListsSum()}, ReadSetRows()};
    const double base = profit + e.result.lists;
    if (set == RuleSet::Original) {
        const auto& rows = e.stored;
        const double ceiling = std::trunc(rows[CeilingKey].amount.value_or(0));
        const double retirement = std::trunc(rows[RetirementCeilingKey].amount.value_or(0));
        const auto [health, family] = OriginalBrackets(rows, base);
        double paid = 0;
        // Keys are walked upward because keys 11 to 13 need paid to already hold every amount up
        // to key 10.
        for (int key = FamilyAllowanceKey; key <= LastContributionKey; ++key) {
            const StoredRow& row = rows[key];
            // An absent row gives no line, so a project missing a row simply computes fewer lines.
            if (!row.present) continue;
            RateLine line{key, row.name, row.rate.value_or(0), 0, QString()};
            // The health and family rows take their rate and label from the brackets, not from
            // what is stored. The other rows use their stored rate, or 0 when it is blank.
            if (key == HealthKey || key == FamilyAllowanceKey) {
                const BracketRate& bracket = key == HealthKey ? health : family;
                line.name = bracket.label;
                // The rounded rate is used both for the amount and for the comparison with the
                // stored rate in ComputeContributions.
                line.rate = RoundTo15Digits(bracket.rate);
            }
            line.amount = ContributionAmount(key, line.rate, ceiling, retirement, base, paid);
            line.rateText = SocialRateText(line.rate);
            if (key <= 10) paid += line.amount;
            e.result.setTotal += line.amount;
            e.result.lines.append(line);
        }
    } else {
        // The 2026 figures are the project's own changes on top of the defaults. The lines carry
        // key 0, since they match no Taux row, and their rate as text.
        const SocialContributions c = ComputeSocialRules2026(LoadSocialRules2026(), base);
        for (const SocialLine& l : c.lines)
            e.result.lines.append({0, l.label, 0, l.amount, l.rate});
        e.result.setTotal = c.total;
    }
    // The limit is checked after either branch, so both sets can refuse a base.
    if (e.result.total() > MaxYearAmount)
        throw ContributionsTooLarge(
            QStringLiteral(
                "Le total des cotisations serait de %1 euros\u00a0: Velmo calcule jusqu'à %2 "
                "euros par an. Réduisez les montants des listes Madelin et Conjoint "
                "ou le bénéfice souhaité.")
                .arg(FormatNumber(e.result.total()), FormatNumber(double(MaxYearAmount))));
    return e;
}

const QString SetTotalLabel = QStringLiteral("Cotisations et contributions sociales, %1");

}  // namespace

SetContributions EvaluateContributions(RuleSet set, qint64 profit) {
    // Computes without writing anything; used for the 2026 detail and for the preview of the other
    // set.
    return Evaluate(set, profit).result;
}

void ComputeContributions(qint64 profit) {
    // Everything is worked out before anything is written: a failure writes nothing.
    const RuleSet set = ProjectRuleSet();
    const Evaluation e = Evaluate(set, profit);
    const auto& rows = e.stored;

    struct RateChange {
        int key;
        double rate;
        QString label;
    };
    QVector<RateChange> rateChanges;
    QVector<std::pair<int, double>> amountChanges;
    bool deleteSetTotal = false;
    std::optional<QString> insertSetTotal;
    if (set == RuleSet::Original) {
        for (const RateLine& line : e.result.lines) {
            // An empty stored amount differs from any computed one, so blank rows get written.
            const StoredRow& row = rows[line.key];
            if ((line.key == HealthKey || line.key == FamilyAllowanceKey) &&
                (row.rate != line.rate || row.name != line.name))
                rateChanges.append({line.key, line.rate, line.name});
            if (row.amount != line.amount) amountChanges.append({line.key, line.amount});
        }
        // The original rules keep no total row, so one left over from the 2026 set is removed.
        deleteSetTotal = rows[SetTotalKey].present;
    } else {
        // The original rows stay in place but hold 0 under the 2026 set. A blank amount also
        // counts as different from 0, so it gets written as 0.
        for (int key = FamilyAllowanceKey; key <= LastContributionKey; ++key)
            if (rows[key].present && rows[key].amount != 0.0) amountChanges.append({key, 0});
        // The original rows keep the rates and labels the original rules give this base: a
        // switch between the sets then moves amounts only. A base they refuse leaves them.
        try {
            const auto [health, family] = OriginalBrackets(rows, profit + e.result.lists);
            for (const auto& [key, bracket] :
                 {std::pair{HealthKey, health}, std::pair{FamilyAllowanceKey, family}}) {
                const double rate = RoundTo15Digits(bracket.rate);
                if (rows[key].present &&
                    (rows[key].rate != rate || rows[key].name != bracket.label))
                    rateChanges.append({key, rate, bracket.label});
            }
        } catch (const DatabaseError&) {
            // A database failure still propagates; only a base the brackets refuse is ignored.
            throw;
        } catch (const VelmoError&) {
        }
        // Under the 2026 set, key 14 holds the total with the set's name, for example "Cotisations
        // et contributions sociales, règles 2026".
        const QString label = SetTotalLabel.arg(RuleSetName(set));
        const StoredRow& total = rows[SetTotalKey];
        if (!total.present)
            insertSetTotal = label;
        else if (total.name != label)
            rateChanges.append({SetTotalKey, 0, label});
        // A newly inserted row also gets its amount through this update. The insert below runs
        // before the updates so that the update finds the row.
        if (!total.present || total.amount != e.result.setTotal)
            amountChanges.append({SetTotalKey, e.result.setTotal});
    }
    // When nothing differs, no transaction is opened at all.
    if (rateChanges.isEmpty() && amountChanges.isEmpty() && !deleteSetTotal && !insertSetTotal)
        return;

    Transaction transaction;
    if (deleteSetTotal) {
        Query del(QStringLiteral("Delete from Taux where Cle_Taux = :K"));
        del.bind(KeyK, SetTotalKey);
        del.exec();
    }
    if (insertSetTotal) {
        Query insert(QStringLiteral("Insert into Taux (Cle_Taux,Nom_Taux) values (:K,:N)"));
        insert.bind(KeyK, SetTotalKey).bind(QStringLiteral("N"), *insertSetTotal);
        insert.exec();
    }
    Query rate(
        QStringLiteral("Update Taux set Pourcent_Taux = :P, Nom_Taux = :N where Cle_Taux = :K"));
    for (const RateChange& c : rateChanges) {
        // The total row is renamed with a null rate, since it has none.
        rate.bind(QStringLiteral("P"), c.key == SetTotalKey ? QVariant() : QVariant(c.rate))
            .bind(QStringLiteral("N"), c.label)
            .bind(KeyK, c.key);
        rate.exec();
    }
    Query amount(QStringLiteral("Update Taux set Montant_Taux = :M where Cle_Taux = :K"));
    for (const auto& [key, value] : amountChanges) {
        amount.bind(QStringLiteral("M"), value).bind(KeyK, key);
        amount.exec();
    }
    transaction.commit();
}

void SwitchRuleSet(RuleSet set) {
    Transaction transaction;
    // When the set is unchanged, it returns before anything is written or committed.
    if (ProjectRuleSet() == set) return;
    // The new set is stored before recomputing, because ComputeContributions reads the set back
    // through ProjectRuleSet.
    StoreRuleSet(set, ProjectDatabase());
    const qint64 profit = QueryProfitTotal();
    if (profit != 0) {
        ComputeContributions(profit);
    } else {
        // Nothing is computed without a profit: the set's rows are laid out, their amounts 0.
        if (set == RuleSet::Original) {
            Query del(QStringLiteral("Delete from Taux where Cle_Taux = :K"));
            del.bind(KeyK, SetTotalKey);
            del.exec();
        } else {
            // Inserts only when key 14 is missing, so an existing row is not duplicated.
            Query insert(QStringLiteral(
                "Insert into Taux (Cle_Taux,Nom_Taux,Montant_Taux) select :K,:N,0 where not "
                "exists (select 1 from Taux where Cle_Taux = :K)"));
            insert.bind(KeyK, SetTotalKey)
                .bind(QStringLiteral("N"), SetTotalLabel.arg(RuleSetName(set)));
            insert.exec();
        }
        // Then every computed amount, including the total row's, becomes 0.
        ClearContributions();
    }
    transaction.commit();
}

namespace {
// The computed amounts a profit of 0 clears; the user's lists (15 and above) stay.
const QString ComputedAmountsToClear = QStringLiteral(
    "Cle_Taux > 2 and Cle_Taux < 15 and (Montant_Taux is null or Montant_Taux <> 0)");
}  // namespace

bool ContributionsToClear() {
    // True only when a clear would change some row.
    Query q(QStringLiteral("Select count(*) from Taux where ") + ComputedAmountsToClear);
    q.open();
    return q.integer(0) > 0;
}

void ClearContributions() {
    // A null amount also matches, so afterwards every row from key 3 to key 14 holds exactly 0.
    Query(QStringLiteral("Update Taux set Montant_Taux = 0 where ") + ComputedAmountsToClear)
        .exec();
}

QVector<RateLine> LoadRateLines(int view) {
    // Returns the rows of the view's key range in key order; the rate text is left empty.
    const KeyRange keys = ListKeys(view);
    QVector<RateLine> lines;
    Query q(
        QStringLiteral("Select Cle_Taux,Nom_Taux,Pourcent_Taux,Montant_Taux from Taux where "
                       "Cle_Taux between :F and :L order by Cle_Taux"));
    q.bind(QStringLiteral("F"), keys.first).bind(QStringLiteral("L"), keys.last);
    for (q.open(); !q.eof(); q.next())
        lines.append({q.integer(0), q.text(1), q.number(2), q.number(3), QString()});
    return lines;
}

void CheckRoomForRateLine(int view) {
    // A full list already fills the RateListRowCount rows of the grid.
    if (LoadRateLines(view).size() >= RateListRowCount) throw VelmoError(NoRoomMessage);
}

namespace {
// A change of the lists and the recomputation, in one transaction (see DeleteRateLine).
QString ChangeListsAndRecompute(const std::function<void()>& change) {
    Transaction transaction;
    // The sum before the change tells whether the change raised the lists.
    const double before = ListsSum();
    change();
    QString problem;
    try {
        ComputeContributions(QueryProfitTotal());
    } catch (const ContributionsTooLarge& e) {
        // When the total is too large and the change raised the lists, the error is rethrown
        // without committing. A change that did not raise them is committed with the message, even
        // though the total is still too large.
        if (ListsSum() > before) throw;
        problem = e.message();
    } catch (const DatabaseError&) {
        throw;
    } catch (const VelmoError& e) {
        // Other refusals, such as a negative profit, keep the change and return the message. The
        // result is empty when the recomputation succeeded.
        problem = e.message();
    }
    transaction.commit();
    return problem;
}
}  // namespace

// The new row gets a name only. No recomputation is needed, since SQL SUM skips its null amount.
int InsertRateLine(const QString& name, int view) {
    const KeyRange keys = ListKeys(view);
    if (name.trimmed().isEmpty()) throw VelmoError(QStringLiteral("Veuillez saisir le libellé."));
    // As the name box says it.
    CheckNameText(QStringLiteral("Nom"), name);
    Transaction transaction;
    // The room is checked inside the transaction, against the same rows the key is chosen from.
    CheckRoomForRateLine(view);
    const QVector<RateLine> lines = LoadRateLines(view);
    // After the last line of the list; a list with a gap at its end reuses the first free key.
    int key = lines.isEmpty() ? keys.first : lines.last().key + 1;
    // Only the Madelin list can pass its last key. Example: with keys first, first+2 … last, the
    // scan moves past first and settles on first+1.
    if (key > keys.last) {
        key = keys.first;
        for (const RateLine& line : lines)
            if (line.key == key) ++key;
    }
    Query insert(QStringLiteral("Insert Into Taux (cle_taux,nom_taux) values (:K,:N)"));
    insert.bind(KeyK, key).bind(QStringLiteral("N"), name);
    insert.exec();
    transaction.commit();
    return key;
}

QString DeleteRateLine(int key, const QString& label, int view) {
    const KeyRange keys = ListKeys(view);
    const QString missing = QStringLiteral("Impossible de trouver le libellé ") + label;
    // The label must match the row's current name, after trimming, or nothing is deleted. This
    // stops a stale row from removing another line.
    if (key < keys.first || key > keys.last) throw VelmoError(missing);
    return ChangeListsAndRecompute([&] {
        Query find(QStringLiteral("Select Nom_Taux from Taux where Cle_Taux = :K"));
        find.bind(KeyK, key);
        find.open();
        if (find.eof() || find.text(0).trimmed() != label.trimmed()) throw VelmoError(missing);
        Query del(QStringLiteral("Delete from Taux where Cle_Taux = :K"));
        del.bind(KeyK, key);
        del.exec();
        // The keys above the deleted one, within the list only, move down by one. This keeps the
        // list contiguous for InsertRateLine's append and leaves the other list untouched.
        Query renumber(QStringLiteral(
            "Update Taux set Cle_Taux = Cle_Taux - 1 where Cle_Taux > :K and Cle_Taux <= :L"));
        renumber.bind(KeyK, key).bind(QStringLiteral("L"), keys.last);
        renumber.exec();
    });
}

NumberRule RateAmountRule(const QString& label) {
    NumberRule rule;
    // Without a label, the rule keeps its default field name.
    if (!label.trimmed().isEmpty())
        rule.field = QStringLiteral("Montant de «\u00a0%1\u00a0»").arg(TypedExcerpt(label));
    rule.wholeMessage = QStringLiteral("Montants en euros entiers, sans centimes");
    return rule;
}

double ParseRateAmount(const QString& typed, const QString& label) {
    return ParseTypedNumber(typed, RateAmountRule(label));
}

QString StoreRateAmounts(const QVector<std::pair<int, double>>& amounts) {
    return ChangeListsAndRecompute([&] {
        // Only rows whose amount differs or is null are written. All of them are written before
        // the single recomputation.
        Query q(QStringLiteral(
            "Update Taux set Montant_Taux = :M where Cle_Taux = :K and (Montant_Taux is null or "
            "Montant_Taux <> :M)"));
        for (const auto& [key, amount] : amounts) {
            q.bind(QStringLiteral("M"), amount).bind(KeyK, key);
            q.exec();
        }
    });
}

ContributionsSheet::ContributionsSheet(int view) : view_(view) {
    // The sheet is filled when it is built.
    load();
}

void ContributionsSheet::load() {
    set_ = ProjectRuleSet();
    if (list()) {
        lines_ = LoadRateLines(view_);
        // Lines beyond the grid's rows are not shown.
        if (lines_.size() > RateListRowCount) lines_.resize(RateListRowCount);
    } else if (set_ == RuleSet::Original) {
        // The original detail shows the stored rows as last computed, without computing again.
        lines_.clear();
        const auto rows = ReadSetRows();
        for (int key = FamilyAllowanceKey; key <= LastContributionKey; ++key) {
            const StoredRow& row = rows[key];
            if (!row.present) continue;
            const double rate = row.rate.value_or(0);
            lines_.append({key, row.name, rate, row.amount.value_or(0), SocialRateText(rate)});
        }
    } else {
        // The 2026 detail is computed on every load, since its Taux rows hold 0 for each
        // contribution.
        try {
            lines_ = EvaluateContributions(set_, QueryProfitTotal()).lines;
        } catch (const DatabaseError&) {
            throw;
        } catch (const VelmoError& e) {
            // Nothing computed, nothing shown but why.
            lines_.clear();
            problem_ = e.message();
        }
    }
    // The detail gives the lists their own lines: the total under the rows is theirs.
    if (!list() && !lines_.isEmpty())
        for (int view : {MadelinView, SpouseView}) {
            // Each list adds one line with its stored total, and only when the set gave lines.
            double sum = 0;
            for (const RateLine& line : LoadRateLines(view)) sum += line.amount;
            lines_.append({0,
                           view == MadelinView ? QStringLiteral("Liste Madelin")
                                               : QStringLiteral("Liste Conjoint"),
                           0, sum, QString()});
        }
    // Read from the database, separately from viewTotal, which sums only the lines shown.
    contributionsTotal_ = QueryContributionsTotal();
}

int ContributionsSheet::rows() const {
    // A list view always has RateListRowCount rows, blank past its stored lines.
    return list() ? RateListRowCount : lines_.size();
}

double ContributionsSheet::viewTotal() const {
    double sum = 0;
    for (const RateLine& line : lines_) sum += line.amount;
    return sum;
}

RuleSet ContributionsSheet::otherRuleSet() const {
    return set_ == RuleSet::Original ? RuleSet::Rules2026 : RuleSet::Original;
}

namespace {
QString Euros(double amount, int decimals = 0) {
    return FormatNumber(amount, decimals) + QStringLiteral("\u00a0€");
}

QString FiguresOf(RuleSet set) {
    // Only the original figures include the retirement ceiling; a missing row shows 0.
    if (set == RuleSet::Original) {
        const auto rows = ReadSetRows();
        return QStringLiteral(
                   "Plafond annuel de la sécurité sociale %1 · SMIC horaire %2 · Plafond "
                   "Retraite RSI %3")
            .arg(Euros(rows[CeilingKey].amount.value_or(0)),
                 Euros(rows[MinimumWageKey].amount.value_or(0), 2),
                 Euros(rows[RetirementCeilingKey].amount.value_or(0)));
    }
    const SocialRules2026 rules = LoadSocialRules2026();
    return QStringLiteral("Plafond annuel de la sécurité sociale %1 · SMIC horaire %2")
        .arg(Euros(rules.ceiling), Euros(rules.minimumWage, 2));
}
}  // namespace

QString ContributionsSheet::figuresText() const {
    return FiguresOf(set_);
}

QString ContributionsSheet::switchText() const {
    const RuleSet other = otherRuleSet();
    // Previews the other set without writing. A refused base gives an empty text, while database
    // errors still throw.
    try {
        const SetContributions c = EvaluateContributions(other, QueryProfitTotal());
        return QStringLiteral("Avec les %1, le total des cotisations serait de %2 au lieu de %3.")
            .arg(RuleSetName(other), Euros(c.total()), Euros(double(contributionsTotal_)));
    } catch (const DatabaseError&) {
        throw;
    } catch (const VelmoError&) {
        return QString();
    }
}

void ContributionsSheet::selectView(int view) {
    view_ = view;
    load();
}

void ContributionsSheet::recompute() {
    // Cleared first, so a message from an earlier computation does not stay.
    problem_.clear();
    try {
        ComputeContributions(QueryProfitTotal());
    } catch (const DatabaseError&) {
        throw;
    } catch (const VelmoError& e) {
        problem_ = e.message();
    }
    load();
}

void ContributionsSheet::switchRuleSet() {
    SwitchRuleSet(otherRuleSet());
    load();
}

void ContributionsSheet::typeAmounts(const QVector<std::pair<int, QString>>& typed) {
    if (!list()) return;
    // The sheet shows what is stored, also when an amount was refused.
    struct Reload {
        ContributionsSheet* sheet;
        // load runs even when parsing throws, and its own exceptions are swallowed so that the
        // first error propagates.
        ~Reload() {
            try {
                sheet->load();
            } catch (const std::exception&) {
            }
        }
    } reload{this};
    QVector<std::pair<int, double>> changed;
    for (const auto& [row, text] : typed) {
        // Rows outside lines_ and rows without a name, the blank rows of the grid, are ignored.
        if (row < 0 || row >= lines_.size()) continue;
        const RateLine& line = lines_[row];
        if (line.name.isEmpty()) continue;
        // A value that cannot be parsed throws before anything is stored, so no amount of the
        // batch is written.
        const double value = ParseRateAmount(text, line.name);
        if (value != line.amount) changed.append({line.key, value});
    }
    // problem_ is replaced only when something was stored.
    if (!changed.isEmpty()) problem_ = StoreRateAmounts(changed);
}

int ContributionsSheet::addLine(const QString& name) {
    // Returns -1 when the new line lies beyond the rows shown.
    const int key = InsertRateLine(name, view_);
    load();
    for (int r = 0; r < lines_.size(); ++r)
        if (lines_[r].key == key) return r;
    return -1;
}

bool ContributionsSheet::deleteLine(int row) {
    if (row < 0 || row >= lines_.size()) return false;
    const QString label = lines_[row].name.trimmed();
    if (label.isEmpty()) return false;
    problem_ = DeleteRateLine(lines_[row].key, label, view_);
    // Until load runs again, lines_ stays empty, so typeAmounts and deleteLine ignore every row.
    lines_.clear();
    contributionsTotal_ = QueryContributionsTotal();
    return true;
}
