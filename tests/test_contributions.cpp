// Social contributions: the computation from the profit and the user's lists, the contributions
// screen with its lists, and the base rates updated for every project.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/ProjectFigures.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "inputs/ContributionRates.h"
#include "inputs/Contributions.h"
#include "inputs/InputsLauncher.h"
#include "inputs/Rubrics.h"
#include "inputs/SocialShapes.h"
#include "inputs/UF_Cotisations.h"
#include "inputs/UF_ModifTaux.h"
#include "inputs/UF_ModifTaux2026.h"
#include "inputs/UF_SaisieNature.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"
#include "shell/Amounts.h"
#include "shell/Projects.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

namespace {

// Qt Test cases for the social contributions: the amounts each base key gets from the profit plus
// the Madelin and spouse lists under the original and 2026 rule sets, the contributions screen
// with its list, detail and rate views, and the base-rate update written to every project and the
// skeleton. The helpers in the anonymous namespace read and write the Taux table through Query, on
// the project database or on a second connection named "Autre". Project gives each test a project
// on the original rules with the worked example's ceilings. Tests check stored rows, screen texts
// and the boxes the fixture collects, use DiskCounter to prove when nothing reaches the disk, and
// script the dialogs a click opens with ModalDriver and RunModal.
const QString NB = QString(QChar(0x202F));  // thousands separator of the French locale

// Runs one statement with no result, on the project database unless another connection is given.
void Exec(const QString& sql, Database& db = ProjectDatabase()) {
    Query(sql, db).exec();
}

// Reads the stored amount of one Taux key; the optional database lets FileAmount read the same
// column from another project file.
double Amount(int key, Database& db = ProjectDatabase()) {
    Query q(QStringLiteral("Select Montant_Taux from Taux where Cle_Taux = %1").arg(key), db);
    q.open();
    return q.number(0);
}

// Reads the percentage of one Taux key, the column the linear brackets write for keys 3 and 5.
double Rate(int key, Database& db = ProjectDatabase()) {
    Query q(QStringLiteral("Select Pourcent_Taux from Taux where Cle_Taux = %1").arg(key), db);
    q.open();
    return q.number(0);
}

// Reads the label of a key on the project database only; the bracket keys change their label with
// the bracket the base falls in.
QString Label(int key) {
    Query q(QStringLiteral("Select Nom_Taux from Taux where Cle_Taux = %1").arg(key));
    q.open();
    return q.text(0);
}

// "15:Retraite=1200" for every line of a list, in key order.
QStringList ListLines(int first, int last) {
    QStringList out;
    Query q(QStringLiteral("Select Cle_Taux,Nom_Taux,Montant_Taux from Taux where Cle_Taux >= %1 "
                           "and Cle_Taux <= %2 order by Cle_Taux")
                .arg(first)
                .arg(last));
    // Amounts go through QString::arg(double), so 1200 is written "1200" and 0 "0", with no
    // grouping or decimals.
    for (q.open(); !q.eof(); q.next())
        out << QStringLiteral("%1:%2=%3").arg(q.integer(0)).arg(q.text(1)).arg(q.number(2));
    return out;
}
// The Madelin list takes every key from its first key up to the one before the spouse list's first
// key.
QStringList MadelinLines() {
    return ListLines(MadelinFirstKey, SpouseFirstKey - 1);
}
// The spouse list runs from its first key to 9999, so every key above it belongs to it.
QStringList SpouseLines() {
    return ListLines(SpouseFirstKey, 9999);
}

// A fresh project on the original rules with the figures of the worked example: ceiling 40 000,
// retirement ceiling 37 000, the rates of the skeleton, and lists the test fills.
struct Project : ProjectFixture {
    // The rule set is switched before the ceilings are written, then both lists are emptied, so
    // every test starts with keys 0 and 2 at 40 000 and 37 000 and no list line.
    explicit Project(const QString& name = QStringLiteral("DUPONT")) : ProjectFixture(name) {
        SwitchRuleSet(RuleSet::Original);
        Exec(QStringLiteral("Update Taux set Montant_Taux = 40000 where Cle_Taux = 0"));
        Exec(QStringLiteral("Update Taux set Montant_Taux = 37000 where Cle_Taux = 2"));
        setLists({}, {});
    }
    // Replaces both lists: "Madelin 1", ... and "Conjoint 1", ... with these amounts.
    void setLists(const QList<double>& madelin, const QList<double>& spouse) {
        // One delete from key 15 up empties both lists, since the Madelin list starts there and
        // the spouse list lies above it.
        Exec(QStringLiteral("Delete from Taux where Cle_Taux >= 15"));
        // Values are bound rather than pasted into the statement, so list names with quotes are
        // stored as given.
        auto insert = [](int key, const QString& name, double amount) {
            Query q(
                QStringLiteral("Insert into Taux (Cle_Taux,Nom_Taux,Montant_Taux) values "
                               "(:K,:N,:M)"));
            q.bind(QStringLiteral("K"), key).bind(QStringLiteral("N"), name);
            q.bind(QStringLiteral("M"), amount).exec();
        };
        // Lines take consecutive keys from their list's first key and are numbered from 1: {1500,
        // 500} gives 15:Madelin 1 and 16:Madelin 2.
        for (int i = 0; i < madelin.size(); ++i)
            insert(MadelinFirstKey + i, QStringLiteral("Madelin %1").arg(i + 1), madelin[i]);
        for (int i = 0; i < spouse.size(); ++i)
            insert(SpouseFirstKey + i, QStringLiteral("Conjoint %1").arg(i + 1), spouse[i]);
    }
    // Renames the consecutive keys from first on; a key with no row is left as it is, the update
    // matching nothing.
    void setNames(int first, const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) {
            Query q(QStringLiteral("Update Taux set Nom_Taux = :N where Cle_Taux = :K"));
            q.bind(QStringLiteral("N"), names[i]).bind(QStringLiteral("K"), first + i).exec();
        }
    }
    // The profit stored as the profit screen leaves it, and the contributions on it.
    void compute(int profit) {
        // The profit is read and the amounts written in one transaction, committed only after
        // ComputeContributions returns.
        Transaction t(Transaction::ReadsFirst);
        // The profit row is written only when it differs, so a second compute with the same profit
        // can end with no commit at all, as computationWritesOnlyWhatChanged requires.
        if (QueryProfitTotal() != profit)
            Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
                     .arg(profit));
        ComputeContributions(profit);
        t.commit();
    }
};

// " %" with the no-break space the rates are shown with.
QString Nb(QString text) {
    return text.replace(QStringLiteral(" %"), QStringLiteral("\u00a0%"));
}

QString Grouped(const QString& digits) {
    QString s = digits;
    return s.replace(QLatin1Char(' '), NB);
}

// A total in euros as the screen writes it: "16 297 €".
QString Euros(const QString& figure) {
    return figure + QStringLiteral("\u00a0€");
}

// A project of its own beside the current one, made from the skeleton.
QString OtherProject(const QString& name) {
    // The current-project setting is read before CreateProject and written back after it, so the
    // fixture's project stays the current one whatever CreateProject leaves there.
    const QString current = CurrentProjectSetting();
    const QString folder = CreateProject(name);
    WriteCurrentProjectSetting(current);
    // The path of the new project's database file, Velmo.abs inside its folder.
    return QDir(folder).filePath(QStringLiteral("Velmo.abs"));
}

double FileAmount(const QString& path, int key) {
    // A separate connection, closed when db goes out of scope at return, so reading another file
    // leaves the project database's connection alone.
    Database db(QStringLiteral("Autre"));
    db.setFileName(path);
    db.connect();
    return Amount(key, db);
}

// Every table of the project, rows sorted: what "nothing else changed" compares.
QStringList Dump(const QStringList& skipped = {}) {
    QStringList out;
    // Table names come from sqlite_master in name order, so two dumps list the tables alike.
    Query tables(QStringLiteral("Select name from sqlite_master where type = 'table' order by 1"));
    QStringList names;
    for (tables.open(); !tables.eof(); tables.next()) names << tables.text(0);
    for (const QString& name : names) {
        // Skipped names are matched without case, so "Taux" also skips a table stored as "TAUX".
        if (skipped.contains(name, Qt::CaseInsensitive)) continue;
        QStringList rows;
        Query q(QStringLiteral("Select * from ") + name);
        for (q.open(); !q.eof(); q.next()) {
            QStringList fields;
            // Every field is read as text and joined with '|', one string per row prefixed by its
            // table name.
            for (int i = 0; i < q.fieldCount(); ++i) fields << q.text(i);
            rows << name + QStringLiteral(": ") + fields.join(QLatin1Char('|'));
        }
        // Rows are sorted so a comparison does not depend on the order SQLite returns them in.
        rows.sort();
        out << rows;
    }
    return out;
}

QStringList StoredFigures(Database& db = ProjectDatabase()) {
    QStringList out;
    // Lists the figures stored by name, ordered by the figure's name, as "set name=value"; an
    // empty list means no figure differs from the model.
    Query q(QStringLiteral("Select Jeu, Chiffre, Valeur from Chiffres_Cotisations order by 2"), db);
    for (q.open(); !q.eof(); q.next())
        out << QStringLiteral("%1 %2=%3").arg(q.text(0), q.text(1), q.text(2));
    return out;
}

// Writes the profit row alone, with no computation, for tests where RefreshAmounts or the screen
// must do the computing.
void StoreProfit(int profit) {
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
             .arg(profit));
}

// Reads a key's percentage from another project file on its own connection, as FileAmount does for
// amounts.
double FileRate(const QString& path, int key) {
    Database db(QStringLiteral("Autre"));
    db.setFileName(path);
    db.connect();
    return Rate(key, db);
}

}  // namespace

// Slots run in declaration order under Qt Test; the _data slots feed the rows of the slot named
// after them.
class TestContributions : public QObject {
    Q_OBJECT
private slots:
    // Registered once before any slot, ahead of the DiskCounter checks that count commits and
    // syncs.
    void initTestCase() { RegisterCountingVfs(); }

    // Computation
    void workedExamples_data();
    void workedExamples();
    void edgeCases_data();
    void edgeCases();
    void baseOutsideTheBracketsWritesNothing();
    void computationWritesOnlyWhatChanged();
    void profitBackToZeroKeepsTheLists();
    void refreshFollowsTheProfit();

    // Rule sets
    void newProjectsComputeTheRulesOf2026();
    void detailViewShowsTheLinesOfTheSet_data();
    void detailViewShowsTheLinesOfTheSet();
    void switchingBackAndForthChangesNothingElse_data();
    void switchingBackAndForthChangesNothingElse();
    void switchThroughTheScreen();
    void figuresOf2026StoredByName();
    void ratesDialogEditsTheFiguresOfTheSet();
    void refusedFiguresOf2026_data();
    void refusedFiguresOf2026();

    // Lists
    void addUpToTheLimit();
    void addThroughTheScreen();
    void deleteTheSecondOfThree_data();
    void deleteTheSecondOfThree();
    void typedAmountRaisesTheBase();
    void typedAmountsRefused_data();
    void typedAmountsRefused();
    void viewsOfTheScreen();
    void clearedAmountIsZero();
    void listNamesRefused_data();
    void listNamesRefused();
    void listNamesStoredWhole();

    // What cannot be computed
    void negativeProfitSaidOnce_data();
    void negativeProfitSaidOnce();
    void totalsBeyondTheLimit_data();
    void totalsBeyondTheLimit();

    // Base rates
    void unchangedRatesRewritten();
    void newCeilingRecomputedThroughTheScreen();
    void decimalMinimumWage();
    void refusedRates_data();
    void refusedRates();
    void everyProjectAndTheSkeletonUpdated();
    void eachProjectLeftGetsItsReason_data();
    void eachProjectLeftGetsItsReason();
    void updateShowsItsProgress();

    void launcherOpensTheScreen();
};

// ---------------------------------------------------------------------------------------------
// Computation

void TestContributions::workedExamples_data() {
    QTest::addColumn<int>("profit");
    // Eleven expected amounts, indexed key minus 3.
    QTest::addColumn<QList<double>>("amounts");  // keys 3..13
    QTest::addColumn<double>("healthRate");
    QTest::addColumn<QString>("healthLabel");
    QTest::addColumn<double>("familyRate");
    QTest::addColumn<QString>("familyLabel");
    QTest::addColumn<int>("total");
    // Profit 30 000 and 2 000 of Madelin lines: B = 32 000, S = 10 203, B + S = 42 203.
    QTest::newRow("worked example")
        << 30000 << QList<double>{0, 272, 1595, 5680, 0, 416, 2240, 0, 2870, 1013, 211}
        << 4.98285714285714 << "Cotisations Maladies sur Revenus entre 40% et 110% du PASS" << 0.0
        << "Allocations familiales, revenus < 110% PASS" << 16297;
    // Profit 48 000: B = 50 000, S = 15 685, B + S = 65 685.
    QTest::newRow("second example")
        << 48000 << QList<double>{775, 425, 3175, 7100, 60, 520, 2590, 1040, 4467, 1576, 328}
        << 6.35 << "Cotisations Maladies sur Revenus > 110% PASS" << 1.55
        << "Allocations familiales, revenus entre 110% et 140% du PASS" << 24056;
}

// Both rows use 1 500 + 500 of Madelin lines, so the base is the profit plus 2 000.
void TestContributions::workedExamples() {
    QFETCH(int, profit);
    QFETCH(QList<double>, amounts);
    QFETCH(double, healthRate);
    QFETCH(QString, healthLabel);
    QFETCH(double, familyRate);
    QFETCH(QString, familyLabel);
    QFETCH(int, total);
    Project p;
    p.setLists({1500, 500}, {});
    p.compute(profit);
    // amounts[key - 3] maps keys 3 to 13 onto the eleven columns of the row.
    for (int key = 3; key <= 13; ++key) QCOMPARE(Amount(key), amounts[key - 3]);
    QCOMPARE(Rate(5), healthRate);
    QCOMPARE(Label(5), healthLabel);
    QCOMPARE(Rate(3), familyRate);
    QCOMPARE(Label(3), familyLabel);
    QCOMPARE(QueryContributionsTotal(), total);
    // The computation reads the lists but never rewrites them.
    QCOMPARE(MadelinLines(), (QStringList{QStringLiteral("15:Madelin 1=1500"),
                                          QStringLiteral("16:Madelin 2=500")}));
}

void TestContributions::edgeCases_data() {
    QTest::addColumn<int>("ceiling");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("key");
    // The sentinels -1 and empty let one row check only what it is about.
    QTest::addColumn<double>("amount");  // -1: not checked
    QTest::addColumn<double>("rate");    // -1: not checked
    QTest::addColumn<QString>("label");  // empty: not checked
    const QString healthLow = QStringLiteral("Cotisations Maladies sur Revenus < 40% PASS");
    const QString healthMid =
        QStringLiteral("Cotisations Maladies sur Revenus entre 40% et 110% du PASS");
    const QString healthHigh = QStringLiteral("Cotisations Maladies sur Revenus > 110% PASS");
    const QString familyLow = QStringLiteral("Allocations familiales, revenus < 110% PASS");
    const QString familyMid =
        QStringLiteral("Allocations familiales, revenus entre 110% et 140% du PASS");
    const QString familyHigh = QStringLiteral("Allocations familiales, revenus > 140% PASS");
    QString none;
    // Ceiling 40 000: 40 % is 16 000, 11.5 % 4 600, 10 % 4 000; the retirement ceiling 37 000.
    QTest::newRow("base equal to the ceiling: no old age above it")
        << 40000 << 40000 << 7 << 0.0 << -1.0 << none;
    // At the ceiling old age is 17.75 % of 40 000 = 7 100.
    QTest::newRow("base equal to the ceiling: old age on it")
        << 40000 << 40000 << 6 << 7100.0 << -1.0 << none;
    // 12 000 is below 40 % of the ceiling, so the amount is 0.85 % of 16 000 = 136.
    QTest::newRow("below 40 %: daily allowances on 40 %")
        << 40000 << 12000 << 4 << 136.0 << -1.0 << none;
    // 2.37 % of 12 000 = 284.4, stored 284, and the label is that of the lowest health bracket.
    QTest::newRow("below 40 %: health on the base at its linear rate")
        << 40000 << 12000 << 5 << 284.0 << 2.37 << healthLow;
    // Below 4 000 the amount is taken on 4 000: 0.5925 % of 4 000 = 23.7, stored 24.
    QTest::newRow("below 10 %: health on 10 %") << 40000 << 3000 << 5 << 24.0 << 0.5925 << none;
    // 17.75 % of the 4 600 floor = 816.5, expected as 816.
    QTest::newRow("below 11.5 %: old age on 11.5 %") << 40000 << 3000 << 6 << 816.0 << -1.0 << none;
    // 1.3 % of the 4 600 floor = 59.8, stored 60.
    QTest::newRow("below 11.5 %: invalidity on 11.5 %")
        << 40000 << 3000 << 8 << 60.0 << -1.0 << none;
    // Five ceilings are 200 000, and 0.85 % of it is 1 700 whatever the base above it.
    QTest::newRow("above five ceilings: daily allowances capped")
        << 40000 << 250000 << 4 << 1700.0 << -1.0 << none;
    QTest::newRow("above the ceiling: old age capped")
        << 40000 << 250000 << 6 << 7100.0 << -1.0 << none;
    QTest::newRow("above the ceiling: invalidity capped")
        << 40000 << 250000 << 8 << 520.0 << -1.0 << none;
    // 12 800 is 8 % of four ceilings of 40 000, 160 000.
    QTest::newRow("above four ceilings: complementary capped")
        << 40000 << 250000 << 10 << 12800.0 << -1.0 << none;
    // A base of 30 000 stays under the 37 000 retirement ceiling, so key 10 gets nothing.
    QTest::newRow("below the retirement ceiling: no complementary")
        << 40000 << 30000 << 10 << 0.0 << -1.0 << none;
    // Under the retirement ceiling key 9 is 7 % of the base: 7 % of 30 000 = 2 100.
    QTest::newRow("below the retirement ceiling: RSI scheme on the base")
        << 40000 << 30000 << 9 << 2100.0 << -1.0 << none;
    // Only the rate is checked, within 1e-9, since it is derived and not a round figure.
    QTest::newRow("health: one euro below 40 %")
        << 40000 << 15999 << 5 << -1.0 << 3.159802500000 << healthLow;
    // At exactly 40 % the middle bracket starts: 3.16 % of 16 000 = 505.6, stored 506.
    QTest::newRow("health: at 40 %") << 40000 << 16000 << 5 << 506.0 << 3.16 << healthMid;
    // The bound 44 000 still belongs to the middle bracket, at its top rate: 6.35 % of 44 000 = 2
    // 794.
    QTest::newRow("health: at 110 %") << 40000 << 44000 << 5 << 2794.0 << 6.35 << healthMid;
    // One euro more changes the label to the high bracket; 6.35 % of 44 001 is still 2 794.
    QTest::newRow("health: one euro above 110 %")
        << 40000 << 44001 << 5 << 2794.0 << 6.35 << healthHigh;
    // Below 110 % the family rate and amount are 0 with the low label.
    QTest::newRow("family: one euro below 110 %") << 40000 << 43999 << 3 << 0.0 << 0.0 << familyLow;
    // At 110 % the middle label starts, with its rate still 0.
    QTest::newRow("family: at 110 %") << 40000 << 44000 << 3 << 0.0 << 0.0 << familyMid;
    // At 140 % the middle bracket ends at its top rate: 3.1 % of 56 000 = 1 736.
    QTest::newRow("family: at 140 %") << 40000 << 56000 << 3 << 1736.0 << 3.1 << familyMid;
    QTest::newRow("family: one euro above 140 %")
        << 40000 << 56001 << 3 << 1736.0 << 3.1 << familyHigh;
    // 1.1 x 39 737 = 43 710.7 and 1.4 x 39 737 = 55 631.8: the nearest bound is one euro above
    // the truncated one, and a base there takes the rate at the bound.
    QTest::newRow("health: one euro above the truncated bound")
        << 39737 << 43711 << 5 << 2776.0 << 6.35 << healthMid;
    // 3.1 % of 55 632 = 1 724.6, stored 1 725, still with the middle label.
    QTest::newRow("family: one euro above the truncated bound")
        << 39737 << 55632 << 3 << 1725.0 << 3.1 << familyMid;
}

void TestContributions::edgeCases() {
    QFETCH(int, ceiling);
    QFETCH(int, base);
    QFETCH(int, key);
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(QString, label);
    Project p;
    // Written after the constructor, so the row's ceiling replaces the fixture's 40 000 before
    // anything is computed.
    Exec(QStringLiteral("Update Taux set Montant_Taux = %1 where Cle_Taux = 0").arg(ceiling));
    // With both lists empty the base equals the profit handed to compute.
    p.compute(base);
    if (amount >= 0) QCOMPARE(Amount(key), amount);
    // The rate is read again for the failure message, printed with 15 significant digits.
    if (rate >= 0)
        QVERIFY2(std::fabs(Rate(key) - rate) < 1e-9,
                 qPrintable(QString::number(Rate(key), 'g', 15)));
    if (!label.isEmpty()) QCOMPARE(Label(key), label);
}

void TestContributions::baseOutsideTheBracketsWritesNothing() {
    Project p;
    p.compute(30000);
    // A Madelin line of -31 000 with a profit of 30 000 gives a base of -1 000.
    p.setLists({-31000}, {});  // stored by an older program: the base is negative
    const QString before = Label(5);
    // Counting starts after the lists are written, so only the refused computation is measured.
    DiskCounter counter;
    try {
        p.compute(30000);
        QFAIL("a negative base is refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), QStringLiteral("Erreur sur le calcul des Taux Linéaires"));
    }
    // The refusal ends with no commit: the label and amounts of the first compute stay as they
    // were.
    QCOMPARE(counter.commits(), 0L);
    QCOMPARE(Label(5), before);
    // 5 325 is 17.75 % of 30 000, left from the first compute on empty lists.
    QCOMPARE(Amount(6), 5325.0);
}

void TestContributions::computationWritesOnlyWhatChanged() {
    Project p;
    // Twenty lines, 10 900 of Madelin and 5 500 of spouse, 16 400 in all, so the base counts many
    // keys.
    p.setLists({1000, 2000, 3000, 400, 500, 600, 700, 800, 900, 1000},
               {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    {
        DiskCounter counter;
        p.compute(30000);
        // The first compute changes the profit and every amount, all in one commit.
        QCOMPARE(counter.commits(), 1L);
    }
    {
        DiskCounter counter;
        p.compute(30000);
        // The same profit again finds every stored value equal, so neither a commit nor a sync
        // reaches the disk.
        QCOMPARE(counter.commits(), 0L);
        QCOMPARE(counter.syncs(), 0L);
    }
    DiskCounter counter;
    // The base becomes 30 010 + 16 400 = 46 410; key 7 takes 0.6 % of the 6 410 above the ceiling
    // = 38.46, stored 38.
    p.compute(30010);
    QCOMPARE(counter.commits(), 1L);
    QCOMPARE(Amount(7), 38.0);  // 0.6 % of 46 410 - 40 000
}

void TestContributions::profitBackToZeroKeepsTheLists() {
    Project p;
    p.setLists({1200, 800}, {2500});
    // The natures of rubric 1 are removed and its total zeroed, so the profit comes only from the
    // sheet typed below.
    Exec(QStringLiteral("Delete from Natures where cle_rubrique = 1"));
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 0 where cle_rubrique = 1"));
    // One nature line in the profit rubric gives the sheet a row to type the year's amount in.
    InsertNature(1, ProfitRubric, 1, QStringLiteral("Loyer"));
    RubricSheet sheet(ProfitRubric, 1);
    sheet.typeAmount(0, YearColumn, QStringLiteral("30000"));
    // Closing the sheet stores the 30 000; ComputeContributions then fills the amounts from it.
    sheet.close(QString());
    ComputeContributions(30000);
    QVERIFY(Amount(6) > 0);

    RubricSheet again(ProfitRubric, 1);
    again.typeAmount(0, YearColumn, QStringLiteral("0"));
    // Closing on 0 returns 0 and leaves every key 3 to 13 at zero, while the list rows keep their
    // amounts.
    QCOMPARE(again.close(QString()), 0);
    for (int key = 3; key <= 13; ++key) QCOMPARE(Amount(key), 0.0);
    QCOMPARE(MadelinLines(), (QStringList{QStringLiteral("15:Madelin 1=1200"),
                                          QStringLiteral("16:Madelin 2=800")}));
    QCOMPARE(SpouseLines(), QStringList{QStringLiteral("30:Conjoint 1=2500")});
    // With no profit the total is the lists alone: 1 200 + 800 + 2 500 = 4 500, in both the
    // figures read and the query.
    QCOMPARE(ReadProjectFigures().ContributionsTotal, 4500);
    QCOMPARE(QueryContributionsTotal(), 4500);

    // A profit entered again counts the lists in the base at once.
    p.compute(30000);
    QCOMPARE(Amount(6), 6124.0);  // 17.75 % of 34 500
}

void TestContributions::refreshFollowsTheProfit() {
    Project p;
    p.setLists({2000}, {});
    // The profit is stored without computing, so RefreshAmounts has to compute it: the worked
    // example's 16 297 with 2 000 of lists.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where cle_rubrique = 1"));
    QCOMPARE(RefreshAmounts().cotisations, Grouped(QStringLiteral("16 297")));
    QCOMPARE(ReadProjectFigures().ContributionsTotal, 16297);
    // 48 000 gives the second worked example's 24 056.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 48000 where cle_rubrique = 1"));
    const AmountTexts texts = RefreshAmounts();
    QCOMPARE(ReadProjectFigures().ContributionsTotal, 24056);
    QCOMPARE(texts.cotisations, Grouped(QStringLiteral("24 056")));
    // A refresh with nothing new writes nothing: no sync is counted.
    DiskCounter counter;
    RefreshAmounts();
    QCOMPARE(counter.syncs(), 0L);
}

// ---------------------------------------------------------------------------------------------
// Rule sets

// A new project starts on the 2026 rules: its total is the model's on the profit plus the lists,
// plus the lists; the original rows hold no amount.
void TestContributions::newProjectsComputeTheRulesOf2026() {
    // A plain ProjectFixture does not switch rule sets, so the project keeps the one it was
    // created with.
    ProjectFixture p;
    QCOMPARE(ProjectRuleSet(), RuleSet::Rules2026);
    // The project's first Madelin row takes 2 000; the 19 753 below shows the row is there.
    Exec(QStringLiteral("Update Taux set Montant_Taux = 2000 where Cle_Taux = 15"));
    StoreProfit(38000);
    QCOMPARE(RefreshAmounts().cotisations, Grouped(QStringLiteral("19 753")));  // 17 753 + 2 000
    // SetTotalKey holds the set's total without the lists: 17 753, the sum of the eight line
    // amounts below.
    QCOMPARE(Amount(SetTotalKey), 17753.0);
    QCOMPARE(Label(SetTotalKey),
             QStringLiteral("Cotisations et contributions sociales, règles 2026"));
    // Under the 2026 rules keys 3 to 13 stay at zero.
    for (int key = 3; key <= 13; ++key) QCOMPARE(Amount(key), 0.0);
    QCOMPARE(ReadProjectFigures().ContributionsTotal, 19753);
    QCOMPARE(QueryContributionsTotal(), qint64(19753));

    // Line by line, the model's amounts on 40 000 (tests/data/social_rules_2026.csv).
    const SetContributions c = EvaluateContributions(RuleSet::Rules2026, 38000);
    QCOMPARE(c.lists, 2000.0);
    QVector<double> amounts;
    for (const RateLine& line : c.lines) amounts << line.amount;
    // 7 100 is 17.75 % of 40 000, 2 800 is 7 % and 520 is 1.3 % of it, and 139 is about 0.29 % of
    // the 48 060 ceiling; the eight add up to 17 753.
    QCOMPARE(amounts, (QVector<double>{1900, 200, 7100, 2800, 520, 0, 5094, 139}));

    // Whatever the income, the project's total is the engine's at the model's figures.
    for (int profit : {1, 12345, 46060, 98000, 248000}) {
        ComputeContributions(profit);
        QCOMPARE(Amount(SetTotalKey),
                 ComputeSocialRules2026(SocialRules2026(), profit + 2000).total);
    }
}

void TestContributions::detailViewShowsTheLinesOfTheSet_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<QString>("figures");
    // Profit 30 000 and 2 000 of lists: the worked example, and 32 000 at the 2026 rules.
    QTest::newRow("original")
        << int(RuleSet::Original)
        << QStringList{"Allocations familiales, revenus < 110% PASS",
                       "Indemnités Journalières (dans la limite de 5 plafonds)",
                       "Cotisations Maladies sur Revenus entre 40% et 110% du PASS",
                       "Assurance vieillesse sur le plafond sécurité sociale",
                       "Assurance vieillesse au-delà du plafond sécurité sociale",
                       "Assurance invalidité décés sur le plafond de la sécurité sociale",
                       "Régime complémentaire sur plafond RSI",
                       "Régime complémentaire sur 4 fois le plafond sécurité sociale",
                       "CSG Déductible",
                       "CSG Non Déductible",
                       "RDS Non Déductible"}
        << QStringList{"0 %",    "0,85 %", "4,98 %", "17,75 %", "0,60 %", "1,30 %",
                       "7,00 %", "8,00 %", "6,80 %", "2,40 %",  "0,50 %"}
        << QStringLiteral(
               "Plafond annuel de la sécurité sociale 40\u202f000\u00a0€ · SMIC horaire "
               "9,88\u00a0€ · Plafond Retraite RSI 37\u202f000\u00a0€");
    // The eight lines of the 2026 rules; the last rate is a share of the ceiling, not of the base.
    QTest::newRow("2026") << int(RuleSet::Rules2026)
                          << QStringList{"Maladie-maternité", "Indemnités journalières",
                                         "Retraite de base",  "Retraite complémentaire",
                                         "Invalidité-décès",  "Allocations familiales",
                                         "CSG-CRDS",          "Formation professionnelle"}
                          << QStringList{"3,86 %", "0,50 %", "17,75 %", "7,00 %",
                                         "1,30 %", "0 %",    "9,70 %",  "0,29 % du plafond"}
                          << QStringLiteral(
                                 "Plafond annuel de la sécurité sociale "
                                 "48\u202f060\u00a0€ · SMIC horaire 12,02\u00a0€");
}

void TestContributions::detailViewShowsTheLinesOfTheSet() {
    QFETCH(int, set);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, rates);
    QFETCH(QString, figures);
    Project p;
    p.setLists({1500, 500}, {});
    StoreProfit(30000);
    // The rule set changes after the profit is stored, so the screen opens on that set's figures.
    SwitchRuleSet(RuleSet(set));
    Tfrm_Cotisations screen;
    screen.show();
    // The detail button shows the base view of the rule set in use.
    screen.bbtn_Detail->click();
    const SetContributions c = EvaluateContributions(RuleSet(set), 30000);
    // The set's lines, then the lists on their own lines.
    QCOMPARE(screen.Grille->rowCount(), labels.size() + 2);
    for (int r = 0; r < labels.size(); ++r) {
        QCOMPARE(screen.Grille->displayText(0, r), labels[r]);
        // The data write rates with a plain space; Nb puts in the no-break space the grid shows.
        QCOMPARE(screen.Grille->displayText(1, r), Nb(rates[r]));
        // Each line's amount is shown as FormatNumber writes the evaluated amount.
        QCOMPARE(screen.Grille->displayText(2, r), FormatNumber(c.lines[r].amount));
    }
    // The two list rows follow the set's lines, the Madelin row first.
    const int lists = labels.size();
    QCOMPARE(screen.Grille->displayText(0, lists), QStringLiteral("Liste Madelin"));
    QCOMPARE(screen.Grille->displayText(1, lists), QString());
    QCOMPARE(screen.Grille->displayText(2, lists), Grouped(QStringLiteral("2 000")));
    QCOMPARE(screen.Grille->displayText(0, lists + 1), QStringLiteral("Liste Conjoint"));
    // An empty spouse list shows "0" on its row.
    QCOMPARE(screen.Grille->displayText(2, lists + 1), QStringLiteral("0"));
    QCOMPARE(screen.Lbl_Chiffres->text(), figures);
    // The total under the rows is theirs, and the contributions total.
    double rows = 0;
    for (int r = 0; r < screen.Grille->rowCount(); ++r) rows += screen.Grille->number(2, r);
    // The grid's amounts add up to the evaluated total, set lines and lists together.
    QCOMPARE(rows, c.total());
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(FormatNumber(rows)));
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(rows)));
    // Under the original rules the detail view gives the worked example's 16 297.
    if (set == int(RuleSet::Original)) QCOMPARE(c.total(), 16297.0);
}

void TestContributions::switchingBackAndForthChangesNothingElse_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("profit");
    // Each set is tried with a profit and with none, both ways round.
    QTest::newRow("original, profit") << int(RuleSet::Original) << 30000;
    QTest::newRow("2026, profit") << int(RuleSet::Rules2026) << 30000;
    QTest::newRow("original, no profit") << int(RuleSet::Original) << 0;
    QTest::newRow("2026, no profit") << int(RuleSet::Rules2026) << 0;
}

void TestContributions::switchingBackAndForthChangesNothingElse() {
    QFETCH(int, from);
    QFETCH(int, profit);
    Project p;
    p.setLists({1500, 500}, {300});
    SwitchRuleSet(RuleSet(from));
    p.compute(profit);
    // With no profit the amounts are cleared, and the total is only the lists: 1 500 + 500 + 300 =
    // 2 300.
    if (profit == 0) ClearContributions();
    // The full dump is what switching back must restore; the second dump leaves out the two tables
    // a switch may change.
    const QStringList before = Dump();
    const QStringList others = Dump({QStringLiteral("Taux"), QStringLiteral("Regles_Cotisations")});
    const QStringList lists = MadelinLines() + SpouseLines();
    const RuleSet other =
        RuleSet(from) == RuleSet::Original ? RuleSet::Rules2026 : RuleSet::Original;
    const double expected = profit ? EvaluateContributions(other, profit).total() : 2300.0;

    {
        // One switch is one commit.
        DiskCounter counter;
        SwitchRuleSet(other);
        QCOMPARE(counter.commits(), 1L);
    }
    QCOMPARE(ProjectRuleSet(), other);
    QCOMPARE(double(QueryContributionsTotal()), expected);
    // Only Taux and Regles_Cotisations may differ after a switch, and the list lines keep their
    // amounts.
    QCOMPARE(Dump({QStringLiteral("Taux"), QStringLiteral("Regles_Cotisations")}), others);
    QCOMPARE(MadelinLines() + SpouseLines(), lists);
    // Computing again finds the switch's figures: nothing to write.
    {
        DiskCounter counter;
        // With no profit there is nothing to compute, and nothing is written either.
        if (profit) ComputeContributions(profit);
        QCOMPARE(counter.commits(), 0L);
    }

    // Switching back must restore every table row for row, amounts and labels included.
    SwitchRuleSet(RuleSet(from));
    QCOMPARE(Dump(), before);
    // Switching to the set already used changes nothing.
    DiskCounter counter;
    SwitchRuleSet(RuleSet(from));
    QCOMPARE(counter.commits(), 0L);
}

void TestContributions::switchThroughTheScreen() {
    Project p;
    p.setLists({2000}, {});
    // Computed on the original rules, so the screen opens on them with 16 297.
    p.compute(30000);
    const double total2026 = EvaluateContributions(RuleSet::Rules2026, 30000).total();
    const QString shown2026 = FormatNumber(total2026) + QStringLiteral("\u00a0€");
    const QString shown1997 = FormatNumber(16297) + QStringLiteral("\u00a0€");
    Tfrm_Cotisations screen;
    screen.show();
    QCOMPARE(screen.Lbl_Regles->text(),
             QStringLiteral("Règles de calcul\u00a0: <b>règles d'origine</b>"));
    QCOMPARE(screen.BBTN_Regles->text(), QStringLiteral("Passer aux règles 2026"));
    // Before switching, the screen states what the other set would give against the current total.
    QCOMPARE(screen.Lbl_Changement->text(),
             QStringLiteral("Avec les règles 2026, le total des cotisations serait de %1 au lieu "
                            "de %2.")
                 .arg(shown2026, shown1997));

    // The button switches the project itself, not only the view.
    screen.BBTN_Regles->click();
    QCOMPARE(ProjectRuleSet(), RuleSet::Rules2026);
    QCOMPARE(screen.Lbl_Regles->text(),
             QStringLiteral("Règles de calcul\u00a0: <b>règles 2026</b>"));
    QCOMPARE(screen.BBTN_Regles->text(), QStringLiteral("Passer aux règles d'origine"));
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(total2026)));
    QCOMPARE(screen.Lbl_Changement->text(),
             QStringLiteral("Avec les règles d'origine, le total des cotisations serait de %1 au "
                            "lieu de %2.")
                 .arg(shown1997, shown2026));
    // The list shown stays; the detail shows the lines of the new set.
    QCOMPARE(screen.activeView(), int(MadelinView));
    // Cells gives the raw stored text "2000", without the grouping the display uses.
    QCOMPARE(screen.Grille->Cells(2, 0), QStringLiteral("2000"));
    screen.bbtn_Detail->click();
    // The 2026 detail has one row per social line plus the two list rows.
    QCOMPARE(screen.Grille->rowCount(), SocialLineCount + 2);
    screen.BBTN_Regles->click();
    // Switching while the detail is shown rebuilds it with the eleven original lines.
    QCOMPARE(screen.Grille->rowCount(), 11 + 2);
    QCOMPARE(screen.Edt_Total->text(), Euros(Grouped(QStringLiteral("16 297"))));

    // Closing leaves the set's total for the main window.
    screen.BBTN_Regles->click();
    screen.BitBtn1->click();
    QCOMPARE(double(ReadProjectFigures().ContributionsTotal), total2026);
}

// Each figure is stored under its name when it differs from the model's, and read back.
void TestContributions::figuresOf2026StoredByName() {
    ProjectFixture p;
    // A default-constructed SocialRules2026 holds the model's figures.
    const SocialRules2026 own;
    QCOMPARE(LoadSocialRules2026().ceiling, own.ceiling);
    QStringList names;
    for (const SocialFigure& f : SocialRules2026Figures()) {
        // Each figure's name must be unique, since figures are stored under their name.
        QVERIFY2(!names.contains(QLatin1String(f.name)), f.name);
        names << QLatin1String(f.name);
        // A fresh copy of the model for each figure, so exactly one figure differs when stored.
        SocialRules2026 changed;
        // A value the checks accept, other than the model's.
        const double value = FigureValue(f, own) == 0 ? 0.5 : FigureValue(f, own) * 1.01;
        f.field(changed) = value;
        // The changed value passes the same checks the dialog applies.
        QVERIFY2(SocialRules2026Problem(changed).isEmpty(), f.name);
        Transaction t;
        StoreSocialRules2026(changed, ProjectDatabase());
        t.commit();
        // Only the changed figure is stored, its value written with 15 significant digits.
        QCOMPARE(StoredFigures(), QStringList{QStringLiteral("2026 %1=%2")
                                                  .arg(QLatin1String(f.name))
                                                  .arg(QString::number(value, 'g', 15))});
        const SocialRules2026 read = LoadSocialRules2026();
        // Loading reads the stored figure back and takes the model's value for every other one.
        for (const SocialFigure& g : SocialRules2026Figures())
            QCOMPARE(FigureValue(g, read), g.name == f.name ? value : FigureValue(g, own));
    }
    // Back to the model's figures: nothing stored.
    Transaction t;
    StoreSocialRules2026(own, ProjectDatabase());
    t.commit();
    QCOMPARE(StoredFigures(), QStringList());
}

void TestContributions::ratesDialogEditsTheFiguresOfTheSet() {
    ProjectFixture p;
    // A second project, to check the new figures reach every project.
    const QString other = OtherProject(QStringLiteral("AUTRE"));
    StoreProfit(40000);
    // The original rules' base rates are kept to prove the 2026 dialog leaves them alone.
    const BaseRates originalRates = LoadBaseRates();
    Tfrm_Cotisations screen;
    screen.show();
    ModalDriver modal;
    // The script runs when the screen opens the 2026 dialog modally.
    modal.then<Tfrm_ModifTaux2026>([](Tfrm_ModifTaux2026* d) {
        QVERIFY(d->windowTitle().contains(QStringLiteral("règles 2026")));
        QVERIFY(d->Lbl_Jeu->text().contains(QStringLiteral("règles 2026")));
        // The dialog has one field per figure, the ceiling first, the training rate last.
        QCOMPARE(d->Edt_Chiffre.size(), int(SocialRules2026Figures().size()));
        QLineEdit* ceiling = d->Edt_Chiffre[0];
        QCOMPARE(QApplication::focusWidget(), ceiling);
        // Figures are shown in the French form: grouped with a narrow no-break space, decimals
        // after a comma.
        QCOMPARE(ceiling->text(), QStringLiteral("48\u202f060"));
        QCOMPARE(d->Edt_Chiffre[1]->text(), QStringLiteral("12,02"));
        ceiling->selectAll();
        QTest::keyClicks(ceiling, QStringLiteral("50000"));
        QLineEdit* training = d->Edt_Chiffre.last();
        QCOMPARE(training->text(), QStringLiteral("0,29"));
        training->setFocus();
        training->selectAll();
        QTest::keyClicks(training, QStringLiteral("0.3"));  // a full stop becomes a comma
        QCOMPARE(training->text(), QStringLiteral("0,3"));
        // NxButton2 accepts the dialog; the confirmation comes before any figure is written.
        d->NxButton2->click();
    });
    // The queued Yes answers that confirmation; the fixture keeps every box shown, the question
    // first and the report last.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    screen.Bbtn_ModifierTaux->click();
    QCOMPARE(p.boxes.shown.first().second,
             QStringLiteral("Êtes-vous sûr de vouloir modifier les taux des règles 2026\u202f?"));
    QVERIFY(modal.finished());
    QVERIFY2(p.boxes.last().startsWith(QStringLiteral(
                 "Les taux ont été mis à jour pour tous les dossiers\nMis à jour\u00a0: ")),
             qPrintable(p.boxes.last()));

    // Only the two changed figures are stored, in name order.
    const QStringList stored{QStringLiteral("2026 formation_taux=0.3"),
                             QStringLiteral("2026 plafond_annuel=50000")};
    QCOMPARE(StoredFigures(), stored);
    // The other project and the skeleton hold the same two figures as the current one.
    for (const QString& path : {other, SkeletonFile()}) {
        Database db(QStringLiteral("Autre"));
        db.setFileName(path);
        db.connect();
        QCOMPARE(StoredFigures(db), stored);
    }
    // The detail shows the lines on the new figures; the original rules are untouched.
    QCOMPARE(screen.activeView(), int(BaseView));
    QVERIFY(screen.Lbl_Chiffres->text().contains(QStringLiteral("50\u202f000")));
    QCOMPARE(screen.Grille->displayText(0, SocialLineCount - 1),
             QStringLiteral("Formation professionnelle"));
    // The training line is 0.3 % of the new 50 000 ceiling = 150.
    QCOMPARE(screen.Grille->displayText(2, SocialLineCount - 1), QStringLiteral("150"));
    for (const BaseRateField& f : BaseRateFields())
        if (f.editable) QCOMPARE(LoadBaseRates()[f.key], originalRates[f.key]);

    // The model's figures come back into the fields with one button.
    Tfrm_ModifTaux2026 dialog;
    QCOMPARE(dialog.Edt_Chiffre[0]->text(), QStringLiteral("50\u202f000"));
    dialog.BBTN_Modele->click();
    QCOMPARE(dialog.Edt_Chiffre[0]->text(), QStringLiteral("48\u202f060"));
    QCOMPARE(dialog.Edt_Chiffre.last()->text(), QStringLiteral("0,29"));
}

void TestContributions::refusedFiguresOf2026_data() {
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row types one figure; the message names the figure or states its range.
    QTest::newRow("letters") << "smic_horaire"
                             << "12,0x"
                             << "SMIC horaire\u00a0: «\u00a012,0x\u00a0» n'est pas un nombre.";
    QTest::newRow("rate above 100 %") << "ij_taux"
                                      << "120"
                                      << "Indemnités journalières, taux\u00a0: la valeur doit être "
                                         "comprise entre 0,00 et 100,00.";
    QTest::newRow("ceiling 0")
        << "plafond_annuel"
        << "0"
        << "Le plafond annuel de la sécurité sociale doit être compris entre 1 et 999 999 999 €.";
    QTest::newRow("first tranche beyond the second")
        << "retraite_compl_plafond"
        << "200000"
        << "Le plafond de la retraite complémentaire doit être positif et inférieur à la limite de "
           "sa 2e tranche.";
    QTest::newRow("no ceiling for the sickness benefits")
        << "ij_plafonds"
        << "0"
        << "Le nombre de plafonds de «\u00a0Indemnités journalières\u00a0» doit être compris entre "
           "0 et "
           "100, 0 exclu.";
}

void TestContributions::refusedFiguresOf2026() {
    QFETCH(QString, figure);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ProjectFixture p;
    const QString other = OtherProject(QStringLiteral("AUTRE"));
    const auto& figures = SocialRules2026Figures();
    int index = -1;
    // The index of the figure named in the row; QVERIFY below fails the row when no figure has
    // that name.
    for (int i = 0; i < int(figures.size()); ++i)
        if (QLatin1String(figures[i].name) == figure) index = i;
    QVERIFY(index >= 0);
    Tfrm_ModifTaux2026 dialog;
    bool stillOpen = false;
    RunModal(dialog, [&] {
        dialog.Edt_Chiffre[1]->setText(QStringLiteral("12,50"));  // a good change beside it
        dialog.Edt_Chiffre[index]->setText(typed);
        dialog.NxButton2->click();
        // Read while the modal loop runs: a refused figure must leave the dialog open.
        stillOpen = dialog.isVisible();
    });
    QVERIFY(stillOpen);
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    QCOMPARE(p.boxes.last(), message);
    // The good change beside the refused one is not stored either, in this project or the other.
    QCOMPARE(StoredFigures(), QStringList());
    Database db(QStringLiteral("Autre"));
    db.setFileName(other);
    db.connect();
    QCOMPARE(StoredFigures(db), QStringList());
}

// ---------------------------------------------------------------------------------------------
// Lists

void TestContributions::addUpToTheLimit() {
    Project p;
    p.setLists({100}, {50});
    // Rows 2 to RateListRowCount take keys 16 and up; InsertRateLine returns the key it used.
    for (int i = 2; i <= RateListRowCount; ++i)
        QCOMPARE(InsertRateLine(QStringLiteral("Contrat %1").arg(i), MadelinView),
                 MadelinFirstKey + i - 1);
    try {
        // With RateListRowCount lines the list is full, and the next insert is refused with an
        // error.
        InsertRateLine(QStringLiteral("De trop"), MadelinView);
        QFAIL("an eleventh line is refused");
    } catch (const VelmoError& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral("Pour ajouter une nature, il faut d'abord en supprimer une\u202f!"));
    }
    QCOMPARE(MadelinLines().size(), RateListRowCount);
    // A full Madelin list leaves the spouse list as it was.
    QCOMPARE(SpouseLines(), QStringList{QStringLiteral("30:Conjoint 1=50")});
    // An empty list starts at its first key; the spouse list goes on after its own last line.
    p.setLists({}, {});
    QCOMPARE(InsertRateLine(QStringLiteral("Conjoint"), SpouseView), SpouseFirstKey);
    QCOMPARE(InsertRateLine(QStringLiteral("Madelin"), MadelinView), MadelinFirstKey);
    // The spouse list takes the key after its own last line, whatever the Madelin list holds.
    QCOMPARE(InsertRateLine(QStringLiteral("Mutuelle d'entreprise"), SpouseView),
             SpouseFirstKey + 1);
    QCOMPARE(SpouseLines(), (QStringList{QStringLiteral("30:Conjoint=0"),
                                         QStringLiteral("31:Mutuelle d'entreprise=0")}));
}

void TestContributions::addThroughTheScreen() {
    Project p;
    p.setLists({100, 200}, {50});
    p.compute(30000);
    Tfrm_Cotisations screen;
    screen.show();
    ModalDriver modal;
    modal.then<TFrm_SaisieNature>([](TFrm_SaisieNature* d) {
        // Typed as "aSSURANCE vie", the name is stored and shown as "Assurance vie".
        QTest::keyClicks(d->edt_Nature, QStringLiteral("aSSURANCE vie"));
        d->BBTN_Ok->click();
    });
    screen.BBTN_AjouterLibelle->click();
    // The third Madelin line takes key 17, with an amount of 0.
    QCOMPARE(MadelinLines().last(), QStringLiteral("17:Assurance vie=0"));
    QCOMPARE(screen.Grille->Cells(0, 2), QStringLiteral("Assurance vie"));
    // The grid moves its current row onto the new line.
    QCOMPARE(screen.Grille->currentRow(), 2);

    // A full list answers before the name is asked.
    for (int i = 4; i <= RateListRowCount; ++i)
        InsertRateLine(QStringLiteral("Contrat %1").arg(i), MadelinView);
    // Showing the view again makes the screen read the now full list.
    screen.showView(MadelinView);
    // Boxes are cleared so the last one is the refusal of this click.
    p.boxes.clear();
    screen.BBTN_AjouterLibelle->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Pour ajouter une nature, il faut d'abord en supprimer une\u202f!"));
    QCOMPARE(MadelinLines().size(), RateListRowCount);
}

void TestContributions::deleteTheSecondOfThree_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("Madelin") << int(MadelinView);
    QTest::newRow("Conjoint") << int(SpouseView);
}

void TestContributions::deleteTheSecondOfThree() {
    QFETCH(int, view);
    Project p;
    // Both lists hold a line "Mutuelle": only the one of the list shown goes.
    p.setLists({1000, 2000, 3000}, {400, 500, 600});
    // Both lists get a second line named "Mutuelle", so deleting by name alone would be ambiguous.
    p.setNames(MadelinFirstKey, {QStringLiteral("Retraite"), QStringLiteral("Mutuelle"),
                                 QStringLiteral("Prévoyance")});
    p.setNames(SpouseFirstKey, {QStringLiteral("Retraite conjoint"), QStringLiteral("Mutuelle"),
                                QStringLiteral("Santé")});
    p.compute(30000);
    const QStringList madelin = MadelinLines();
    const QStringList spouse = SpouseLines();
    Tfrm_Cotisations screen;
    screen.show();
    screen.showView(view);

    // The delete button only explains and shows the panel of small bins.
    screen.BBTN_SupprimerLibelle->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Pour supprimer un libellé, cliquez sur la petite poubelle à droite."));
    QVERIFY(screen.PN_Suppression->isVisible());
    // The first line has no button; the next two have theirs, the empty rows none.
    QCOMPARE(screen.SB_Suppr.size(), RateListRowCount - 1);
    QVERIFY(screen.SB_Suppr[0]->isVisible());
    QVERIFY(screen.SB_Suppr[1]->isVisible());
    QVERIFY(!screen.SB_Suppr[2]->isVisible());

    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    // SB_Suppr[0] is the bin of the second row, "Mutuelle"; the queued Yes answers its
    // confirmation.
    screen.SB_Suppr[0]->click();
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Deletion);
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Êtes-vous sûr de vouloir supprimer le libellé Mutuelle"));
    // After the deletion the panel is hidden again.
    QVERIFY(!screen.PN_Suppression->isVisible());
    if (view == MadelinView) {
        QCOMPARE(MadelinLines(), (QStringList{QStringLiteral("15:Retraite=1000"),
                                              QStringLiteral("16:Prévoyance=3000")}));
        QCOMPARE(SpouseLines(), spouse);
    } else {
        QCOMPARE(SpouseLines(), (QStringList{QStringLiteral("30:Retraite conjoint=400"),
                                             QStringLiteral("31:Santé=600")}));
        QCOMPARE(MadelinLines(), madelin);
    }
    // The grid stays empty and its total 0 until the list is chosen again; the contributions
    // total is the stored one, without the deleted line and with the amounts recomputed.
    for (int r = 0; r < screen.Grille->rowCount(); ++r)
        QCOMPARE(screen.Grille->displayText(0, r), QString());
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(QStringLiteral("0")));
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(QueryContributionsTotal())));
    // Computing again gives the same total: the deletion had already recomputed and stored it.
    const int total = QueryContributionsTotal();
    ComputeContributions(30000);
    QCOMPARE(QueryContributionsTotal(), total);

    // A line no longer where the screen saw it is not deleted in its place.
    const int second = (view == MadelinView ? MadelinFirstKey : SpouseFirstKey) + 1;
    try {
        DeleteRateLine(second, QStringLiteral("Mutuelle"), view);
        QFAIL("the label is no longer there");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), QStringLiteral("Impossible de trouver le libellé Mutuelle"));
    }
    // The refusal deleted nothing: two lines in one list and three in the other.
    QCOMPARE(MadelinLines().size() + SpouseLines().size(), 5);

    // "Non" deletes nothing.
    screen.showView(view);
    screen.BBTN_SupprimerLibelle->click();
    // No Yes is queued this time, so the confirmation is refused and the list stays as it was.
    const QStringList kept = view == MadelinView ? MadelinLines() : SpouseLines();
    screen.SB_Suppr[0]->click();
    QCOMPARE(view == MadelinView ? MadelinLines() : SpouseLines(), kept);
}

void TestContributions::typedAmountRaisesTheBase() {
    Project p;
    // The spouse list holds one line of 0, so only the Madelin amount moves the base.
    p.setLists({500}, {0});
    p.compute(30000);
    const int before = QueryContributionsTotal();
    // Before typing, the base is 30 500: 17.75 % = 5 413.75, stored 5 414.
    const double oldAge = Amount(6);
    Tfrm_Cotisations screen;
    screen.show();
    QCOMPARE(screen.activeView(), int(MadelinView));
    // Replacing the cell stores the amount and recomputes the contributions straight away.
    ReplaceInGrid(screen.Grille, 2, 0, QStringLiteral("2000"));
    QCOMPARE(Amount(MadelinFirstKey), 2000.0);
    QCOMPARE(oldAge, 5414.0);
    // The base is now 32 000: 17.75 % = 5 680.
    QCOMPARE(Amount(6), 5680.0);
    const int after = QueryContributionsTotal();
    // The total grows by more than the 1 500 added to the line, as the contributions on it grow
    // too.
    QVERIFY(after > before + 1500);
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(after)));
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(Grouped(QStringLiteral("2 000"))));
    QCOMPARE(screen.Grille->displayText(2, 0), Grouped(QStringLiteral("2 000")));

    // The spouse list counts in the base as well.
    screen.showView(SpouseView);
    ReplaceInGrid(screen.Grille, 2, 0, QStringLiteral("1500"));
    QCOMPARE(Amount(SpouseFirstKey), 1500.0);
    // A spouse amount of 1 500 gives a base of 33 500: 17.75 % = 5 946.25, stored 5 946.
    QCOMPARE(Amount(6), 5946.0);

    // A row without a label takes no amount.
    ReplaceInGrid(screen.Grille, 2, 4, QStringLiteral("700"));
    QCOMPARE(screen.Grille->displayText(2, 4), QString());
    QCOMPARE(SpouseLines(), QStringList{QStringLiteral("30:Conjoint 1=1500")});

    // Closing leaves the contributions it showed stored for the main window.
    screen.BitBtn1->click();
    QCOMPARE(Euros(FormatNumber(QueryContributionsTotal())), screen.Edt_Total->text());
}

void TestContributions::typedAmountsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    // Each text is refused, the reason following the line's name in the message.
    QTest::newRow("letters") << "12a0" << QStringLiteral("«\u00a012a0\u00a0» n'est pas un nombre.");
    QTest::newRow("two separators")
        << "1,5,0" << QStringLiteral("«\u00a01,5,0\u00a0» contient plus d'un séparateur décimal.");
    QTest::newRow("negative") << "-500" << QStringLiteral("la valeur ne peut pas être négative.");
    QTest::newRow("cents") << "12,50" << QStringLiteral("Montants en euros entiers, sans centimes");
}

void TestContributions::typedAmountsRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    Project p;
    p.setLists({1500, 200}, {});
    p.compute(30000);
    try {
        // ParseRateAmount throws a VelmoError whose message starts with the line's name in French
        // quotes.
        ParseRateAmount(typed, QStringLiteral("Madelin 1"));
        QFAIL("refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Montant de «\u00a0Madelin 1\u00a0»\u00a0: ") + reason);
    }
    // Through the screen, as pasted into the cell: the message comes, the stored amount stays
    // and is shown again.
    Tfrm_Cotisations screen;
    screen.show();
    // editCell returns true on a Madelin amount cell, which can be edited.
    QVERIFY(screen.Grille->editCell(2, 0));
    screen.Grille->currentEditor()->setText(typed);
    screen.Grille->commitEdit();
    // The refusal comes as a box; the stored 1 500 is shown again in the cell.
    QVERIFY2(p.boxes.last().endsWith(reason), qPrintable(p.boxes.last()));
    QCOMPARE(Amount(MadelinFirstKey), 1500.0);
    QCOMPARE(screen.Grille->displayText(2, 0), Grouped(QStringLiteral("1 500")));
    // A text refused while the other amounts are stored writes none of them.
    p.boxes.clear();
    // Row 1 is good and row 0 refused; since both go through one call, neither is stored.
    // RunGuarded shows the error as a box.
    RunGuarded([&] { screen.sheet().typeAmounts({{1, QStringLiteral("999")}, {0, typed}}); });
    QCOMPARE(p.boxes.last(), QStringLiteral("Montant de «\u00a0Madelin 1\u00a0»\u00a0: ") + reason);
    QCOMPARE(Amount(MadelinFirstKey), 1500.0);
    QCOMPARE(Amount(MadelinFirstKey + 1), 200.0);
}

void TestContributions::viewsOfTheScreen() {
    Project p;
    p.setLists({1500, 200}, {300});
    // Key 1 takes 9.88, the hourly minimum wage shown among the figures.
    Exec(QStringLiteral("Update Taux set Montant_Taux = 9.88 where Cle_Taux = 1"));
    p.compute(30000);
    Tfrm_Cotisations screen;
    QVERIFY(screen.prepared());
    screen.show();
    // The screen opens on the Madelin view, with Label7 as its active label.
    QCOMPARE(screen.LabelActif, screen.Label7);
    QCOMPARE(screen.LBL_Categorie->text(), QStringLiteral("Total Madelin"));
    // The Madelin total is 1 500 + 200 = 1 700.
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(Grouped(QStringLiteral("1 700"))));
    // The list grid always has 10 rows, empty or not.
    QCOMPARE(screen.Grille->rowCount(), 10);
    QVERIFY(screen.Grille->isEnabled());
    QVERIFY(screen.BBTN_AjouterLibelle->isVisible());
    QVERIFY(!screen.Label1->isVisible());

    screen.showView(SpouseView);
    QCOMPARE(screen.LBL_Categorie->text(), QStringLiteral("Total Conjoint"));
    QCOMPARE(screen.Grille->Cells(0, 0), QStringLiteral("Conjoint 1"));
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(QStringLiteral("300")));

    screen.bbtn_Detail->click();
    QCOMPARE(screen.activeView(), int(BaseView));
    // The base view is read-only and hides the add button.
    QVERIFY(!screen.Grille->editCell(2, 0));  // read-only
    QVERIFY(!screen.BBTN_AjouterLibelle->isVisible());
    QCOMPARE(screen.LBL_Categorie->text(), QStringLiteral("Total Taux/Base"));
    // In the base view the category total equals the contributions total.
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), screen.Edt_Total->text());
    // The ceilings and the minimum wage above the lines, the lines of keys 3 to 13 in the grid.
    QVERIFY(screen.Lbl_Chiffres->isVisible());
    QCOMPARE(screen.Lbl_Chiffres->text(),
             QStringLiteral("Plafond annuel de la sécurité sociale 40\u202f000\u00a0€ · SMIC "
                            "horaire 9,88\u00a0€ · Plafond Retraite RSI 37\u202f000\u00a0€"));
    // The eleven lines of keys 3 to 13 and the two list rows.
    QCOMPARE(screen.Grille->rowCount(), 11 + 2);
    QCOMPARE(screen.Grille->displayText(0, 2),
             QStringLiteral("Cotisations Maladies sur Revenus entre 40% et 110% du PASS"));
    // The stored rate of about 4.983 is shown to two places.
    QCOMPARE(screen.Grille->displayText(1, 2), QStringLiteral("4,98\u00a0%"));
    QCOMPARE(screen.Grille->displayText(2, 3), Grouped(QStringLiteral("5 680")));
    QCOMPARE(screen.Grille->displayText(2, 0), QStringLiteral("0"));  // family allowances
}

// A cleared amount is 0, stored and shown so when the list comes back.
void TestContributions::clearedAmountIsZero() {
    Project p;
    p.setLists({1500, 200}, {});
    p.compute(30000);
    Tfrm_Cotisations screen;
    screen.show();
    // An empty cell is taken as 0, with no box.
    ReplaceInGrid(screen.Grille, 2, 0, QString());
    QCOMPARE(Amount(MadelinFirstKey), 0.0);
    QCOMPARE(screen.NxEdt_Tot_Categorie->text(), Euros(QStringLiteral("200")));
    screen.showView(SpouseView);
    // Leaving the list and coming back reads it again from the database: the cleared line shows
    // empty while 0 is stored.
    screen.showView(MadelinView);
    QCOMPARE(screen.Grille->displayText(2, 0), QString());
    QCOMPARE(screen.Grille->displayText(2, 1), QStringLiteral("200"));
    QCOMPARE(MadelinLines(),
             (QStringList{QStringLiteral("15:Madelin 1=0"), QStringLiteral("16:Madelin 2=200")}));
    // The contributions follow: the base lost 1 500.
    QCOMPARE(Amount(6), 5360.0);  // 17.75 % of 30 200
    // An empty text given to the sheet itself is 0 as well.
    screen.sheet().typeAmount(1, QString());
    QCOMPARE(Amount(MadelinFirstKey + 1), 0.0);
    // Neither empty text raised any box.
    QVERIFY(p.boxes.shown.isEmpty());
}

void TestContributions::listNamesRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // As the name box says it.
    const QString control = QStringLiteral(
        "Nom\u00a0: «\u00a0%1\u00a0» contient une tabulation, un retour à la ligne ou un caractère "
        "de contrôle\u202f; "
        "un nom tient sur une ligne de texte.");
    QTest::newRow("tab") << QStringLiteral("Assurance\tvie")
                         << control.arg(QStringLiteral("Assurance vie"));
    // A NUL inside the name is refused like any control character.
    QTest::newRow("NUL") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD")
                         << control.arg(QStringLiteral("AB CD"));
    QTest::newRow("line break") << QStringLiteral("Retraite\nconjoint")
                                << control.arg(QStringLiteral("Retraite conjoint"));
    // What is quoted stops at 40 characters.
    QTest::newRow("long") << QString(45, QLatin1Char('A')) + QLatin1Char('\t')
                          << control.arg(QString(40, QLatin1Char('A')) + QChar(0x2026));
    // A name of blanks only gets its own message.
    QTest::newRow("blank") << QStringLiteral("   ")
                           << QStringLiteral("Veuillez saisir le libellé.");
}

void TestContributions::listNamesRefused() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    Project p;
    p.setLists({100}, {50});
    // Both lists refuse the same name with the same message.
    for (int view : {int(MadelinView), int(SpouseView)}) {
        try {
            InsertRateLine(name, view);
            QFAIL("refused");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), message);
        }
    }
    // Through the screen, as typed (or pasted) into the name box, which holds 30 characters.
    if (name.size() > 30) return;
    Tfrm_Cotisations screen;
    screen.show();
    ModalDriver modal;
    modal.then<TFrm_SaisieNature>([&](TFrm_SaisieNature* d) {
        // setText puts in characters that typing would not, such as a tab or a NUL.
        d->edt_Nature->setText(name);
        d->BBTN_Ok->click();
    });
    screen.BBTN_AjouterLibelle->click();
    QCOMPARE(p.boxes.last(), message);
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    // After the refusal both lists hold only their first line.
    QCOMPARE(MadelinLines(), QStringList{QStringLiteral("15:Madelin 1=100")});
    QCOMPARE(SpouseLines(), QStringList{QStringLiteral("30:Conjoint 1=50")});
}

// A name is bound, never written into the statement: quotes and SQL words are kept as typed.
void TestContributions::listNamesStoredWhole() {
    Project p;
    p.setLists({100}, {});
    // A name with a quote, a semicolon and SQL words.
    const QString name =
        QStringLiteral("L'assurance «\u00a0vie\u00a0», 100 %\u202f; drop table Taux; --");
    QCOMPARE(InsertRateLine(name, MadelinView), MadelinFirstKey + 1);
    // It takes key 16 and is read back exactly as given.
    QCOMPARE(MadelinLines().last(), QStringLiteral("16:%1=0").arg(name));
    // A refused amount quotes at most 40 characters of the line's name.
    const QString longName = QStringLiteral("Prévoyance complémentaire du chef d'entreprise");
    // A 46-character name is accepted by InsertRateLine; only the name box limits names to 30.
    InsertRateLine(longName, MadelinView);
    try {
        ParseRateAmount(QStringLiteral("12a"), longName);
        QFAIL("refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral(
                     "Montant de «\u00a0%1…\u00a0»\u00a0: «\u00a012a\u00a0» n'est pas un nombre.")
                     .arg(longName.left(40)));
    }
}

// ---------------------------------------------------------------------------------------------
// What cannot be computed

void TestContributions::negativeProfitSaidOnce_data() {
    QTest::addColumn<int>("set");
    QTest::newRow("original") << int(RuleSet::Original);
    QTest::newRow("2026") << int(RuleSet::Rules2026);
}

// A budget whose deductions exceed it: the screen and the amounts refresh say so, in the same
// words, and nothing is computed from it; no box on the screen, no bracket error.
void TestContributions::negativeProfitSaidOnce() {
    QFETCH(int, set);
    Project p;
    p.setLists({1500}, {});
    SwitchRuleSet(RuleSet(set));
    // Computed on a good profit first, so the amounts exist before the profit goes negative.
    p.compute(30000);
    StoreProfit(-2000);
    // The words the main window uses for the rates: the same problem, said once.
    const QString message = NegativeProfitMessage(-2000);
    QVERIFY(message.contains(QStringLiteral("«\u00a0Combien je veux gagner\u202f?\u00a0»")));
    // The Taux rows before the refresh, to prove it writes none of them.
    const QStringList taux = Dump().filter(QRegularExpression(QStringLiteral("^Taux: ")));
    QCOMPARE(RefreshAmounts().problem, message);
    QCOMPARE(Dump().filter(QRegularExpression(QStringLiteral("^Taux: "))), taux);

    Tfrm_Cotisations screen;
    screen.show();
    // Opening on a negative profit raises no box; the problem appears in Lbl_Probleme.
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.messages().join(QLatin1Char('\n'))));
    QVERIFY(screen.Lbl_Probleme->isVisible());
    QCOMPARE(screen.Lbl_Probleme->text(), message);
    // Nothing to compare the other rules with: no switch.
    QVERIFY(!screen.BBTN_Regles->isEnabled());
    QVERIFY(!screen.Lbl_Changement->isVisible());
    // The lists stay editable; the amount is stored, the line stays.
    ReplaceInGrid(screen.Grille, 2, 0, QStringLiteral("1800"));
    QCOMPARE(Amount(MadelinFirstKey), 1800.0);
    QCOMPARE(screen.Lbl_Probleme->text(), message);
    screen.bbtn_Detail->click();
    QCOMPARE(screen.Lbl_Probleme->text(), message);
    // Closing raises no box either.
    screen.BitBtn1->click();
    QVERIFY2(p.boxes.shown.isEmpty(), qPrintable(p.boxes.messages().join(QLatin1Char('\n'))));

    // The profit corrected, the contributions are computed and the line goes.
    StoreProfit(30000);
    QCOMPARE(RefreshAmounts().problem, QString());
    Tfrm_Cotisations again;
    again.show();
    QVERIFY(!again.Lbl_Probleme->isVisible());
    QVERIFY(again.BBTN_Regles->isEnabled());
    // With the profit corrected the screen computes and stores the set's total.
    QCOMPARE(double(QueryContributionsTotal()), EvaluateContributions(RuleSet(set), 30000).total());
}

void TestContributions::totalsBeyondTheLimit_data() {
    QTest::addColumn<QList<double>>("lists");  // Madelin lines as stored
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    // 400 000 000 + 600 000 000 would go beyond the limit the message names, 999 999 999 euros.
    QTest::newRow("a line that takes the total beyond")
        << QList<double>{400000000, 0} << 1 << QStringLiteral("600000000") << false;
    // 100 000 000 + 200 000 000 stays within it and is stored.
    QTest::newRow("within the limit")
        << QList<double>{100000000, 0} << 1 << QStringLiteral("200000000") << true;
    // Lists stored beyond the limit by an older program: lowering them is taken, raising not.
    QTest::newRow("a third line of 999 999 999")
        << QList<double>{999999999, 999999999, 0} << 2 << QStringLiteral("999999999") << false;
    QTest::newRow("old lists lowered")
        << QList<double>{999999999, 999999999, 100000000} << 2 << QStringLiteral("0") << true;
}

// Sums are never wrapped nor clamped: a total beyond what the computations take is refused in
// French and nothing is computed from it.
void TestContributions::totalsBeyondTheLimit() {
    QFETCH(QList<double>, lists);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    Project p;
    p.setLists(lists, {});
    StoreProfit(30000);
    double sum = 0;
    for (double amount : lists) sum += amount;
    const QString beyond = QStringLiteral("Le total des cotisations serait de ");
    if (sum > MaxYearAmount) {
        // The old lists: read whole, never computed from.
        QCOMPARE(QueryContributionsTotal(), qint64(sum));
        QVERIFY(RefreshAmounts().problem.startsWith(beyond));
        QCOMPARE(Amount(6), 0.0);
    } else {
        // Lists within the limit are computed normally first.
        ComputeContributions(30000);
    }
    const qint64 before = QueryContributionsTotal();

    Tfrm_Cotisations screen;
    screen.show();
    p.boxes.clear();
    ReplaceInGrid(screen.Grille, 2, row, typed);
    // The line's expected amount: what was typed when stored, the old amount otherwise.
    const double after = stored ? typed.toDouble() : lists[row];
    QCOMPARE(Amount(MadelinFirstKey + row), after);
    if (stored) {
        QVERIFY(p.boxes.shown.isEmpty());
    } else {
        // A refusal shows exactly one box, and the total stays the one from before.
        QCOMPARE(p.boxes.shown.size(), 1);
        QVERIFY2(p.boxes.last().startsWith(beyond) &&
                     p.boxes.last().contains(QStringLiteral("999\u202f999\u202f999 euros")),
                 qPrintable(p.boxes.last()));
        QCOMPARE(QueryContributionsTotal(), before);
    }
    const qint64 total = QueryContributionsTotal();
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(double(total))));
    // The problem label shows only while the stored total is beyond the limit.
    if (total <= MaxYearAmount)
        QVERIFY(!screen.Lbl_Probleme->isVisible());
    else
        QVERIFY(screen.Lbl_Probleme->text().startsWith(beyond));
}

// ---------------------------------------------------------------------------------------------
// Base rates

void TestContributions::unchangedRatesRewritten() {
    Project p;
    // Key 5 holds a rate with many decimals, which the dialog shows as 4,98.
    Exec(QStringLiteral("Update Taux set Pourcent_Taux = 4.98285714285714 where Cle_Taux = 5"));
    const BaseRates before = LoadBaseRates();
    Tfrm_ModifTaux dialog;
    QVERIFY(dialog.prepared());
    // One field per base row; fields 3 and 5 are computed rates and cannot be edited.
    QCOMPARE(dialog.NxNumberEdit.size(), BaseRowCount);
    QCOMPARE(dialog.NxNumberEdit[0]->text(), Grouped(QStringLiteral("40 000")));
    QCOMPARE(dialog.NxNumberEdit[1]->text(), QStringLiteral("9,88"));
    QCOMPARE(dialog.NxNumberEdit[6]->text(), QStringLiteral("17,75"));
    QVERIFY(!dialog.NxNumberEdit[3]->isEnabled());
    QVERIFY(!dialog.NxNumberEdit[5]->isEnabled());
    QCOMPARE(dialog.NxNumberEdit[5]->text(), QStringLiteral("4,98"));
    // OK with nothing changed must not replace the stored rates with their rounded display:
    // LoadBaseRates stays equal to before.
    const int result = RunModal(dialog, [&] { dialog.NxButton2->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Information);
    QVERIFY2(p.boxes.last().startsWith(QStringLiteral(
                 "Les taux ont été mis à jour pour tous les dossiers\nMis à jour\u00a0: ")),
             qPrintable(p.boxes.last()));
    QVERIFY(LoadBaseRates() == before);

    // Cancel writes nothing.
    Tfrm_ModifTaux cancelled;
    RunModal(cancelled, [&] {
        cancelled.NxNumberEdit[0]->setText(QStringLiteral("1"));
        cancelled.BitBtn1->click();
    });
    // Cancel leaves the ceiling at 40 000 although 1 was typed.
    QCOMPARE(Amount(CeilingKey), 40000.0);
}

void TestContributions::newCeilingRecomputedThroughTheScreen() {
    Project p;
    p.setLists({2000}, {});
    p.compute(30000);
    // 0.85 % of the 32 000 base = 272 before the ceiling changes.
    QCOMPARE(Amount(4), 272.0);
    Tfrm_Cotisations screen;
    screen.show();
    ModalDriver modal;
    modal.then<Tfrm_ModifTaux>([](Tfrm_ModifTaux* d) {
        QLineEdit* ceiling = d->NxNumberEdit[0];
        QCOMPARE(QApplication::focusWidget(), ceiling);
        ceiling->selectAll();
        QTest::keyClicks(ceiling, QStringLiteral("41000"));
        d->NxButton2->click();
    });
    // The Yes answers the confirmation asked before the base-rate dialog opens.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    screen.Bbtn_ModifierTaux->click();
    QCOMPARE(p.boxes.shown.first().second,
             QStringLiteral("Êtes-vous sûr de vouloir modifier les taux de base\u00a0?\n"));
    QVERIFY(modal.finished());
    QCOMPARE(Amount(CeilingKey), 41000.0);
    // The base rows show the new ceiling and the amounts worked out on it.
    QCOMPARE(screen.activeView(), int(BaseView));
    QVERIFY2(screen.Lbl_Chiffres->text().contains(Grouped(QStringLiteral("41 000"))),
             qPrintable(screen.Lbl_Chiffres->text()));
    QCOMPARE(Amount(8), 416.0);  // 1.3 % of 32 000
    // On the 41 000 ceiling, 40 % is 16 400 and 110 % 45 100; the expected rate goes through
    // FloatToSqlText because the rate is compared as stored.
    QCOMPARE(Rate(5), FloatToSqlText(3.16 + 3.19 * (32000.0 - 16400) / (45100 - 16400)).toDouble());
    QCOMPARE(screen.Edt_Total->text(), Euros(FormatNumber(QueryContributionsTotal())));

    // "Non" opens nothing.
    p.boxes.clear();
    // No Yes is queued, so the confirmation is refused and the dialog is not opened a second time.
    screen.Bbtn_ModifierTaux->click();
    QCOMPARE(modal.seen.size(), 1);
}

void TestContributions::decimalMinimumWage() {
    Project p;
    // Starts at 9.76 so the typed 9,88 is a real change.
    Exec(QStringLiteral("Update Taux set Montant_Taux = 9.76 where Cle_Taux = 1"));
    Tfrm_ModifTaux dialog;
    RunModal(dialog, [&] {
        QLineEdit* wage = dialog.NxNumberEdit[1];
        wage->setFocus();
        wage->selectAll();
        QTest::keyClicks(wage, QStringLiteral("9,88"));
        QCOMPARE(wage->text(), QStringLiteral("9,88"));
        // The arrows move between the fields.
        QTest::keyClick(wage, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), dialog.NxNumberEdit[2]);
        // The up arrow goes back to the field above.
        QTest::keyClick(dialog.NxNumberEdit[2], Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), wage);
        dialog.NxButton2->click();
    });
    // The decimal minimum wage is stored whole, not truncated to an integer.
    QCOMPARE(Amount(MinimumWageKey), 9.88);
    Tfrm_Cotisations screen;
    screen.show();
    screen.showView(BaseView);
    QVERIFY2(screen.Lbl_Chiffres->text().contains(QStringLiteral("SMIC horaire 9,88\u00a0€")),
             qPrintable(screen.Lbl_Chiffres->text()));
}

void TestContributions::refusedRates_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in a rate")
        << 11 << "6,8x"
        << "CSG Déductible\u00a0: «\u00a06,8x\u00a0» n'est pas un nombre.";
    QTest::newRow("two separators") << 6 << "17,7,5"
                                    << "Assurance vieillesse sur le plafond sécurité "
                                       "sociale\u00a0: «\u00a017,7,5\u00a0» contient plus d'un "
                                       "séparateur décimal.";
    QTest::newRow("negative rate") << 4 << "-0,85"
                                   << "Indemnités Journalières ( dans la limite de 5 plafonds "
                                      ")\u00a0: la valeur ne peut pas être "
                                      "négative.";
    QTest::newRow("decimals in the ceiling") << 0 << "41000,5"
                                             << "Plafond annuel de la sécurité sociale\u00a0: "
                                                "saisissez un nombre entier, sans décimales.";
    QTest::newRow("a rate above 100 %") << 9 << "170"
                                        << "Régime complémentaire sur plafond RSI\u00a0: la valeur "
                                           "doit être comprise entre 0,00 et "
                                           "100,00.";
}

void TestContributions::refusedRates() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Project p;
    const BaseRates before = LoadBaseRates();
    Tfrm_ModifTaux dialog;
    bool stillOpen = false;
    RunModal(dialog, [&] {
        dialog.NxNumberEdit[1]->setText(QStringLiteral("10,15"));  // a good change beside it
        dialog.NxNumberEdit[field]->setText(typed);
        dialog.NxButton2->click();
        stillOpen = dialog.isVisible();
        // The refused field takes the focus, so the user lands on what to correct.
        QCOMPARE(QApplication::focusWidget(), dialog.NxNumberEdit[field]);
    });
    QVERIFY(stillOpen);
    QCOMPARE(p.boxes.last(), message);
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    // The good change typed beside the refused one is not saved either.
    QVERIFY(LoadBaseRates() == before);
}

void TestContributions::everyProjectAndTheSkeletonUpdated() {
    Project p(QStringLiteral("COURANT"));
    const QString other = OtherProject(QStringLiteral("AUTRE"));
    // Two more projects made from the skeleton, beside the current one.
    const QString older = OtherProject(QStringLiteral("ANCIEN"));
    {
        Database db(QStringLiteral("Ancien"));
        db.setFileName(older);
        db.connect();
        // Version 14 marks ANCIEN as holding data of another version, which the update leaves
        // alone.
        Exec(QStringLiteral("Update version set Version = 14"), db);
    }
    // A folder with no project in it is not counted among the projects.
    const QString notAProject = QDir(ProjectsFolder()).filePath(QStringLiteral("Vide"));
    QVERIFY(QDir().mkpath(notAProject));
    // The other project's bracket rate is its own.
    {
        Database db(QStringLiteral("Autre"));
        db.setFileName(other);
        db.connect();
        // AUTRE's key 5 bracket rate is changed, to prove the update leaves the bracket rates of
        // each project alone.
        Exec(QStringLiteral("Update Taux set Pourcent_Taux = 1.234 where Cle_Taux = 5"), db);
    }
    BaseRates rates = LoadBaseRates();
    rates[CeilingKey] = 41136;
    // A new ceiling and a new rate for key 7.
    rates[7] = 0.75;
    QStringList progress;
    const RateUpdateReport report =
        SaveBaseRatesEverywhere(rates, [&](int rank, int count, const QString& what) {
            progress << QStringLiteral("%1/%2 %3").arg(rank).arg(count).arg(what);
        });
    // Project by project, the current one first, the model of new projects last.
    QCOMPARE(progress, (QStringList{QStringLiteral("1/4 «\u00a0COURANT\u00a0»"),
                                    QStringLiteral("2/4 «\u00a0ANCIEN\u00a0»"),
                                    QStringLiteral("3/4 «\u00a0AUTRE\u00a0»"),
                                    QStringLiteral("4/4 le modèle des nouveaux dossiers")}));
    // ANCIEN is left out of the updated names; its reason is in report.failures.
    QCOMPARE(report.updated, (QStringList{QStringLiteral("«\u00a0COURANT\u00a0»"),
                                          QStringLiteral("«\u00a0AUTRE\u00a0»"),
                                          QStringLiteral("le modèle des nouveaux dossiers")}));
    QCOMPARE(report.failures.size(), 1);
    QCOMPARE(report.failures[0].what, QStringLiteral("«\u00a0ANCIEN\u00a0»"));
    QCOMPARE(
        RateUpdateMessage(report),
        QStringLiteral("Les taux ont été mis à jour pour tous les dossiers, sauf\u00a0:\n"
                       "- Le dossier «\u00a0ANCIEN\u00a0» a des données d'une autre version\u00a0: "
                       "ouvrez-le une fois dans Velmo, puis mettez les taux à jour.\n"
                       "Mis à jour\u00a0: «\u00a0COURANT\u00a0», «\u00a0AUTRE\u00a0» et le modèle "
                       "des nouveaux "
                       "dossiers."));
    // The current project, AUTRE and the skeleton all hold the new ceiling and key 7 rate.
    for (const QString& path : {ProjectDatabase().fileName(), other, SkeletonFile()}) {
        QCOMPARE(FileAmount(path, CeilingKey), 41136.0);
        QCOMPARE(FileRate(path, 7), 0.75);
    }
    QCOMPARE(FileRate(other, 5), 1.234);
    // ANCIEN keeps the ceiling it was created with.
    QCOMPARE(FileAmount(older, CeilingKey), 39732.0);

    // A project created afterwards starts with the new figures.
    const QString future = OtherProject(QStringLiteral("FUTUR"));
    QCOMPARE(FileAmount(future, CeilingKey), 41136.0);

    // Run again: every file already holds the figures, nothing is written to any disk.
    RegisterCountingVfs();
    DiskCounter counter;
    // The second run counts four files updated, FUTUR included and ANCIEN again refused, with no
    // sync.
    QCOMPARE(SaveBaseRatesEverywhere(rates).updated.size(), 4);
    QCOMPARE(counter.syncs(), 0L);
}

void TestContributions::eachProjectLeftGetsItsReason_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");  // a part of it
    // Each fault is given to FAUTIF alone; the reason is a part of the line that names it.
    QTest::newRow("damaged") << "damaged"
                             << "endommagé";
    QTest::newRow("held by another program") << "busy"
                                             << "occupé par un autre programme";
    QTest::newRow("full disk") << "full"
                               << "Le disque est plein";
    QTest::newRow("read-only") << "read-only"
                               << "en lecture seule";
    QTest::newRow("a row missing") << "row"
                                   << "Le dossier «\u00a0FAUTIF\u00a0» n'a pas de ligne "
                                      "«\u00a0Plafond Retraite RSI\u00a0» dans ses "
                                      "taux\u00a0: rien n'y a été modifié.";
}

void TestContributions::eachProjectLeftGetsItsReason() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    Project p(QStringLiteral("COURANT"));
    const QString free = OtherProject(QStringLiteral("LIBRE"));
    const QString faulty = OtherProject(QStringLiteral("FAUTIF"));
    std::unique_ptr<Database> holder;
    std::unique_ptr<FullDisk> full;
    std::unique_ptr<UnwritableFile> unwritable;
    if (fault == QLatin1String("damaged")) {
        QFile f(faulty);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwritten with 4 096 'x' bytes, the file no longer opens as a database.
        f.write(QByteArray(4096, 'x'));
    } else if (fault == QLatin1String("busy")) {
        holder = std::make_unique<Database>(QStringLiteral("Autre programme"));
        holder->setFileName(faulty);
        holder->connect();
        // A second connection takes the write lock with BEGIN IMMEDIATE and keeps it through the
        // update.
        holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (fault == QLatin1String("full")) {
        full = std::make_unique<FullDisk>("FAUTIF");
    } else if (fault == QLatin1String("read-only")) {
        unwritable = std::make_unique<UnwritableFile>(faulty);
        // The case is skipped where the file cannot be made unwritable.
        if (!unwritable->made()) QSKIP("the system will not make the file unwritable");
    } else {
        Database db(QStringLiteral("Autre"));
        db.setFileName(faulty);
        db.connect();
        // The row of key 2, the RSI retirement ceiling, is deleted from FAUTIF.
        Exec(QStringLiteral("Delete from Taux where Cle_Taux = 2"), db);
    }

    Tfrm_ModifTaux dialog;
    RunModal(dialog, [&] {
        // The ceiling is typed grouped with a space, as a user would write it.
        dialog.NxNumberEdit[0]->setText(QStringLiteral("41 136"));
        dialog.NxButton2->click();
    });
    // The lock and the fault simulations end before FAUTIF is read back.
    if (holder) holder->execute(QStringLiteral("ROLLBACK"));
    full.reset();
    unwritable.reset();
    // A partial update is reported as a warning in three lines: the opening, the failure, the
    // files updated.
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Warning);
    const QStringList lines = p.boxes.last().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0],
             QStringLiteral("Les taux ont été mis à jour pour tous les dossiers, sauf\u00a0:"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("- ")) && lines[1].contains(reason),
             qPrintable(lines[1]));
    QVERIFY2(lines[1].contains(QStringLiteral("«\u00a0FAUTIF\u00a0»")), qPrintable(lines[1]));
    // Never the reason of another fault.
    for (const QString& other : {QStringLiteral("occupé"), QStringLiteral("plein"),
                                 QStringLiteral("endommagé"), QStringLiteral("lecture seule")})
        if (!reason.contains(other)) QVERIFY2(!lines[1].contains(other), qPrintable(lines[1]));
    QCOMPARE(lines[2],
             QStringLiteral(
                 "Mis à jour\u00a0: «\u00a0COURANT\u00a0», «\u00a0LIBRE\u00a0» et le modèle des "
                 "nouveaux dossiers."));
    QCOMPARE(Amount(CeilingKey), 41136.0);
    QCOMPARE(FileAmount(free, CeilingKey), 41136.0);
    QCOMPARE(FileAmount(SkeletonFile(), CeilingKey), 41136.0);
    // Every FAUTIF except the damaged one can still be read, and it keeps its former ceiling.
    if (fault != QLatin1String("damaged")) QCOMPARE(FileAmount(faulty, CeilingKey), 39732.0);
}

void TestContributions::updateShowsItsProgress() {
    Project p;
    QWidget window;
    RateUpdateReport report;
    report.updated = {QStringLiteral("«\u00a0DUPONT\u00a0»")};
    QStringList seen;
    // The work lambda stands in for the update, calling the progress function and returning the
    // report.
    RunRateUpdate(&window, [&](const RateUpdateProgress& progress) {
        for (int rank = 1; rank <= 3; ++rank) {
            progress(rank, 3, QStringLiteral("«\u00a0D%1\u00a0»").arg(rank));
            // The progress dialog is a child of the window passed to RunRateUpdate.
            auto* dialog = window.findChild<QProgressDialog*>();
            seen << QStringLiteral("%1 %2/%3")
                        .arg(dialog->labelText())
                        .arg(dialog->value())
                        .arg(dialog->maximum());
        }
        return report;
    });
    // The value lags the rank by one: it counts the files finished, while the label names the one
    // in progress.
    QCOMPARE(seen, (QStringList{QStringLiteral("Mise à jour de «\u00a0D1\u00a0» (1 sur 3)… 0/3"),
                                QStringLiteral("Mise à jour de «\u00a0D2\u00a0» (2 sur 3)… 1/3"),
                                QStringLiteral("Mise à jour de «\u00a0D3\u00a0» (3 sur 3)… 2/3")}));
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Information);
    QCOMPARE(p.boxes.last(), QStringLiteral("Les taux ont été mis à jour pour tous les dossiers\n"
                                            "Mis à jour\u00a0: «\u00a0DUPONT\u00a0»."));

    // A thousand projects: the list names thirty and counts the others.
    report.updated.clear();
    // A thousand names in the report.
    for (int i = 1; i <= 1000; ++i) report.updated << QStringLiteral("«\u00a0D%1\u00a0»").arg(i);
    const QString message = RateUpdateMessage(report);
    // The message names the first thirty and counts the other 970.
    QVERIFY2(
        message.endsWith(QStringLiteral(", «\u00a0D29\u00a0», «\u00a0D30\u00a0» et 970 autres.")),
        qPrintable(message));
}

void TestContributions::launcherOpensTheScreen() {
    Project p;
    p.setLists({2000}, {});
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where cle_rubrique = 1"));
    bool opened = false;
    ModalDriver modal;
    // The script runs when the launcher opens the screen modally.
    modal.then<Tfrm_Cotisations>([&](Tfrm_Cotisations* s) {
        opened = true;
        QCOMPARE(s->windowTitle(), QStringLiteral("Cotisations sociales [DUPONT]"));
        // The screen opens at its own size, not maximized.
        QVERIFY(!(s->windowState() & Qt::WindowMaximized));
        QCOMPARE(s->Edt_Total->text(), Euros(Grouped(QStringLiteral("16 297"))));
        s->BitBtn1->click();
    });
    // Opened with no parent window and the title given.
    OpenContributionsFunction(nullptr, QStringLiteral("Cotisations sociales [DUPONT]"));
    QVERIFY(opened);
    // Closing the screen leaves 16 297 stored for the main window.
    QCOMPARE(QueryContributionsTotal(), 16297);
}

VELMO_TEST_MAIN(TestContributions)
#include "test_contributions.moc"
