
/*
 * Exercises the profit and overheads input code against a project database that each test creates
 * for itself. It covers the RubricSheet engine, which turns a typed period amount into a stored
 * line and a rubric total, and the known-amount shortcut. It also covers the gauge and
 * depreciation arithmetic, and the Qt screens and dialogs, which are driven by simulated mouse and
 * keyboard. Project writes the Natures table through SQL and reads it back as StoredLine records,
 * so each check compares what a sheet or screen shows with what is stored. Modal dialogs are
 * answered by ModalDriver handlers registered before the click that opens them, and message boxes
 * are captured by the project's recorder.
 */
#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/ProjectFigures.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "inputs/Depreciation.h"
#include "inputs/InputsLauncher.h"
#include "inputs/Rubrics.h"
#include "inputs/UF_CalculAmort.h"
#include "inputs/UF_FraisGeneraux.h"
#include "inputs/UF_Graphique.h"
#include "inputs/UF_RubricGrid.h"
#include "inputs/UF_Saisie.h"
#include "inputs/UF_SaisieNature.h"
#include "inputs/UF_benefices.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/ScreenParts.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

namespace {

const QString NB = QString(QChar(0x202F));  // thousands separator of the French locale

// A figure and its unit, as every screen writes them: "12 000 €".
QString Unit(const QString& figure, const char* unit = "€") {
    // The no-break space keeps figure and unit on one line; for example Unit("600,00") gives
    // "600,00", a U+00A0, then "€", which is the form the screens' texts are compared against.
    return figure + QChar(0x00A0) + QString::fromUtf8(unit);
}

// One row of the Natures table as the tests read it back: the line's key within its category, its
// name and its six amounts in column order.
struct StoredLine {
    int key;
    QString name;
    QList<int> amounts;  // M, B, T, S, A, total
};

// A fresh project whose categories the test fills itself.
struct Project : ProjectFixture {
    // Replaces every line of one category: it deletes them all first, then inserts the names with
    // keys 1, 2, 3… in list order. An empty list leaves the category empty. The lines are inserted
    // without any amounts.
    void setLines(int rubric, int category, const QStringList& names) {
        Query del(
            QStringLiteral("Delete from Natures where cle_rubrique = :CR and Cle_categorie = :CC"));
        del.bind(QStringLiteral("CR"), rubric).bind(QStringLiteral("CC"), category).exec();
        for (int i = 0; i < names.size(); ++i) InsertNature(i + 1, rubric, category, names[i]);
    }
    // Gives one line a yearly amount by writing the same value to Montant_A and Total_Nature. The
    // rubric's stored total is left as it was, so a test that needs them to agree calls
    // StoreRubricTotalFromLines or lets the code under test recompute it.
    void setLineTotal(int rubric, int category, int key, int yearly) {
        Query q(QStringLiteral(
            "Update Natures set Montant_A = :A, Total_Nature = :A where cle_rubrique = :CR and "
            "Cle_categorie = :CC and cle_nature = :CN"));
        // The one :A parameter fills both columns, so the annual amount and the line total cannot
        // differ.
        q.bind(QStringLiteral("A"), yearly)
            .bind(QStringLiteral("CR"), rubric)
            .bind(QStringLiteral("CC"), category);
        q.bind(QStringLiteral("CN"), key).exec();
    }
    // Reads back every line of a category, ordered by key, so the index in the list matches the
    // key only when the keys have no gaps.
    static QList<StoredLine> lines(int rubric, int category) {
        QList<StoredLine> out;
        Query q(
            QStringLiteral("Select * from Natures where cle_rubrique = :CR and Cle_categorie = :CC "
                           "order by cle_nature"));
        q.bind(QStringLiteral("CR"), rubric).bind(QStringLiteral("CC"), category);
        for (q.open(); !q.eof(); q.next()) {
            StoredLine l{
                q.integer(QStringLiteral("cle_nature")), q.text(QStringLiteral("Nom_Nature")), {}};
            // The six columns are read in the order StoredLine documents, so the last entry of
            // amounts is always Total_Nature.
            for (const char* f :
                 {"Montant_M", "Montant_B", "Montant_T", "Montant_S", "Montant_A", "Total_Nature"})
                l.amounts << q.integer(QString::fromLatin1(f));
            out << l;
        }
        return out;
    }
    // Lists the lines as "key:name", for example "2:Hôtel", so that one comparison checks both the
    // renumbering and the order of the names.
    static QStringList names(int rubric, int category) {
        QStringList out;
        for (const StoredLine& l : lines(rubric, category))
            out << QStringLiteral("%1:%2").arg(l.key).arg(l.name);
        return out;
    }
    // Counts Natures rows matching a raw SQL condition appended as is; "1 = 1" counts every line
    // of every rubric and category.
    static int count(const QString& where) {
        Query q(QStringLiteral("Select count(*) as N from Natures where ") + where);
        q.open();
        return q.integer(QStringLiteral("N"));
    }
    // Returns the rubric's total as text, so the tests can compare it both with a number and with
    // the absence of a value.
    static QString storedTotal(int rubric) {
        Query q(QStringLiteral("Select Total_Rubrique from Rubriques where cle_rubrique = :CR"));
        q.bind(QStringLiteral("CR"), rubric).open();
        return q.text(0);
    }
    // Sums the contribution amounts with keys above 2; key 2 is outside this sum, and the closing
    // tests check it on its own.
    static double contributionsSum() {
        Query q(QStringLiteral("Select Sum(Montant_Taux) as S from Taux where Cle_Taux > 2"));
        q.open();
        return q.number(QStringLiteral("S"));
    }
};

// Maps a period caption to its grid column: MEN gives 1, BIM 2, TRI 3, SEM 4, ANN 5. An unknown
// caption gives 0, because indexOf returns -1.
int ColumnOf(const QString& caption) {
    static const QStringList captions{QStringLiteral("MEN"), QStringLiteral("BIM"),
                                      QStringLiteral("TRI"), QStringLiteral("SEM"),
                                      QStringLiteral("ANN")};
    return captions.indexOf(caption) + 1;
}

}  // namespace

// Slots are grouped as engine tests on RubricSheet, known-amount tests, chart and depreciation
// arithmetic, then tests of the real windows. Each X_data slot supplies the rows of the test X.
class TestInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    // Engine
    void typedAmountsFollowThePeriods_data();
    void typedAmountsFollowThePeriods();
    void unnamedRowIsZeroedAndNotStored();
    void amountOverTheYearlyLimitIsRefused();
    void deletionRenumbersAndRecomputesTheTotal_data();
    void deletionRenumbersAndRecomputesTheTotal();
    void deletionAndRenumberingLandTogether();
    void storedTotalAddsUpWhileTheScreenIsOpen();
    void addingNatures_data();
    void addingNatures();
    void moreThanSeventeenStoredLinesShowTheFirst();
    void helpPagePaths_data();
    void helpPagePaths();
    void rubricTotalText_data();
    void rubricTotalText();
    void closingStoresTheTotalAndClearsContributionsAtZero_data();
    void closingStoresTheTotalAndClearsContributionsAtZero();
    void eachOperationCommitsOnce_data();
    void eachOperationCommitsOnce();

    // Known-amount shortcut
    void knownAmountRefusesWhatIsNotAWholeAmount_data();
    void knownAmountRefusesWhatIsNotAWholeAmount();
    void knownAmountStoresTheEstimatedLine_data();
    void knownAmountStoresTheEstimatedLine();
    void knownAmountReplacesThePeriodsAndSumsTheLines();

    // Chart and depreciation
    void gaugePercent_data();
    void gaugePercent();
    void depreciation_data();
    void depreciation();

    // Windows, driven as a user does
    void screensTypeAmountsAndKeepTotals_data();
    void screensTypeAmountsAndKeepTotals();
    void profitScreenOpensOnItsFirstCategoryAndStoresOnClose();
    void arrowKeyLeavesTheCellAndStoresIt();
    void addAndDeleteThroughTheScreen();
    void keyGapsKeepEachRowOnItsLine();
    void categoryLabelsFromTheKeyboard();
    void failedWriteLeavesTheLineAsStored();
    void failedSaveOnCloseKeepsTheScreenOpen();
    void emptyNameInTheDialogIsRefused();
    void nameDialogCapitalisesTheFirstLetter_data();
    void nameDialogCapitalisesTheFirstLetter();
    void chartHoldsGaugesAtTheTotal();
    void launcherAsksForAKnownAmountFirst_data();
    void launcherAsksForAKnownAmountFirst();
    void launcherOpensTheScreenWhenDeclined();
    void amortLabelAnimatesTheHelpButton();
    void depreciationDialogAsAUserDoes();
    void depreciationReachesTheOverheadsLine();
    void recapGridPreset();
    void missingHelpPageIsReportedAndTheGridFilled();
};

// Sets the default colours once before any screen is built, so the palette checks on the labels
// compare against known colours.
void TestInputs::initTestCase() {
    SetCurrentColours(DefaultColours());
}

// ---------------------------------------------------------------------------------------------
// Engine

void TestInputs::typedAmountsFollowThePeriods_data() {
    // Each row types one or more "column=value" steps into the second line of a category, then
    // checks the six stored amounts. MEN multiplies by 12, BIM by 6, TRI by 4, SEM by 2 and ANN by
    // 1; for example MEN=100 gives a total of 1200. A later step in another column replaces the
    // earlier one. In rubric 1, category 9 is stored negative whichever sign was typed; in rubric
    // 2 it is not.
    QTest::addColumn<int>("rubric");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("typed");  // "column=value" in typing order
    QTest::addColumn<QList<int>>("stored");  // M, B, T, S, A, total
    QTest::newRow("MEN x12") << 1 << 1 << QStringList{"MEN=100"}
                             << QList<int>{100, 0, 0, 0, 0, 1200};
    QTest::newRow("BIM x6") << 1 << 1 << QStringList{"BIM=150"} << QList<int>{0, 150, 0, 0, 0, 900};
    QTest::newRow("TRI after MEN: last column wins")
        << 1 << 1 << QStringList{"MEN=100", "TRI=300"} << QList<int>{0, 0, 300, 0, 0, 1200};
    QTest::newRow("SEM x2") << 1 << 1 << QStringList{"SEM=50"} << QList<int>{0, 0, 0, 50, 0, 100};
    QTest::newRow("ANN after SEM")
        << 1 << 1 << QStringList{"SEM=50", "ANN=50"} << QList<int>{0, 0, 0, 0, 50, 50};
    QTest::newRow("emptied cell reads 0")
        << 1 << 1 << QStringList{"MEN=100", "MEN="} << QList<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("deductions stored negative")
        << 1 << 9 << QStringList{"ANN=500"} << QList<int>{0, 0, 0, 0, -500, -500};
    QTest::newRow("deduction typed negative")
        << 1 << 9 << QStringList{"MEN=-40"} << QList<int>{-40, 0, 0, 0, 0, -480};
    QTest::newRow("overheads MEN 250")
        << 2 << 1 << QStringList{"MEN=250"} << QList<int>{250, 0, 0, 0, 0, 3000};
    QTest::newRow("category 9 of overheads is no deduction")
        << 2 << 9 << QStringList{"ANN=500"} << QList<int>{0, 0, 0, 0, 500, 500};
}

void TestInputs::typedAmountsFollowThePeriods() {
    QFETCH(int, rubric);
    QFETCH(int, category);
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, stored);
    Project p;
    p.setLines(rubric, category, {QStringLiteral("Première"), QStringLiteral("Seconde")});
    p.setLineTotal(rubric, category, 1, 1000);
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = 20000 where cle_rubrique = %1")
              .arg(rubric))
        .exec();

    RubricSheet sheet(rubric, category);
    // The category total comes from the stored lines as they stand when the sheet is built.
    QCOMPARE(sheet.categoryTotal(), qint64(1000));
    for (const QString& step : typed) {
        const QStringList kv = step.split(QLatin1Char('='));
        // Each step must be accepted and stored at once: after every keystroke batch the stored
        // line total equals what the sheet's row shows.
        QVERIFY(sheet.typeAmount(1, ColumnOf(kv[0]), kv[1]));
        QCOMPARE(Project::lines(rubric, category)[1].amounts.last(),
                 sheet.row(1).total);  // stored at once
    }
    const QList<StoredLine> lines = Project::lines(rubric, category);
    QCOMPARE(lines[1].amounts, stored);
    QCOMPARE(lines[0].amounts.last(), 1000);  // the other line is untouched
    // For MEN x12 this is 1000 + 1200 = 2200. The rubric total expects the project's other
    // categories to add nothing, and the stale 20000 is gone from the database too.
    QCOMPARE(sheet.categoryTotal(), qint64(1000 + stored.last()));
    // The stored total is the sum of the stored lines, whatever it held before.
    QCOMPARE(sheet.rubricTotal(), qint64(1000 + stored.last()));
    QCOMPARE(Project::storedTotal(rubric), QString::number(1000 + stored.last()));
}

// Row 4 has no line behind it, since only one name is stored. Typing there is refused: the row is
// zeroed and no Natures row is written.
void TestInputs::unnamedRowIsZeroedAndNotStored() {
    Project p;
    p.setLines(1, 3, {QStringLiteral("Cantine")});
    p.setLineTotal(1, 3, 1, 700);
    RubricSheet sheet(1, 3);
    // Counting across every rubric catches a line inserted anywhere, not only in this category.
    const int before = Project::count(QStringLiteral("1 = 1"));
    QVERIFY(!sheet.typeAmount(4, ColumnOf(QStringLiteral("MEN")), QStringLiteral("100")));
    QCOMPARE(sheet.row(4).total, 0);
    QCOMPARE(sheet.row(4).amounts[0], 0);
    // The category total still counts the one stored line of 700. The rubric total reads the
    // stored value, which setLineTotal never updated and the refused typing did not recompute.
    QCOMPARE(sheet.categoryTotal(), qint64(700));
    QCOMPARE(sheet.rubricTotal(), qint64(0));
    QCOMPARE(Project::count(QStringLiteral("1 = 1")), before);
    QCOMPARE(Project::lines(1, 3).size(), 1);
}

// 1200 a year is accepted. 999999999 under MEN would make 12 × 999999999 = 11999999988, beyond a
// 32-bit int, and must be refused with VelmoError. Both the sheet and the stored line then keep
// the earlier 1200.
void TestInputs::amountOverTheYearlyLimitIsRefused() {
    Project p;
    p.setLines(2, 1, {QStringLiteral("Loyer")});
    RubricSheet sheet(2, 1);
    sheet.typeAmount(0, ColumnOf(QStringLiteral("ANN")), QStringLiteral("1200"));
    QVERIFY_THROWS_EXCEPTION(VelmoError, sheet.typeAmount(0, ColumnOf(QStringLiteral("MEN")),
                                                          QStringLiteral("999999999")));
    QCOMPARE(sheet.row(0).total, 1200);
    QCOMPARE(Project::lines(2, 1)[0].amounts, (QList<int>{0, 0, 0, 0, 1200, 1200}));
    QCOMPARE(sheet.rubricTotal(), qint64(1200));
}

// deleteNature takes the 1-based key, while typeAmount and row take 0-based rows. In "3 of 5", L3
// goes and L4 and L5 become keys 3 and 4.
void TestInputs::deletionRenumbersAndRecomputesTheTotal_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("3 of 5") << 5 << 3 << QStringList{"1:L1", "2:L2", "3:L4", "4:L5"};
    QTest::newRow("first of 3") << 3 << 1 << QStringList{"1:L2", "2:L3"};
    QTest::newRow("last of 3") << 3 << 3 << QStringList{"1:L1", "2:L2"};
    QTest::newRow("only line") << 1 << 1 << QStringList{};
}

void TestInputs::deletionRenumbersAndRecomputesTheTotal() {
    QFETCH(int, lineCount);
    QFETCH(int, deleted);
    QFETCH(QStringList, left);
    Project p;
    QStringList names;
    // Line Li gets a total of 100 × i, so the expected totals can be computed from which key was
    // deleted.
    for (int i = 1; i <= lineCount; ++i) names << QStringLiteral("L%1").arg(i);
    p.setLines(1, 2, names);
    for (int i = 1; i <= lineCount; ++i) p.setLineTotal(1, 2, i, 100 * i);
    // The other categories of rubric 1 are emptied, then category 5 gets one line of 5000 and the
    // stored total a stale 99. The recomputed rubric total must therefore be exactly 5000 plus the
    // lines left in category 2.
    Query(QStringLiteral("Delete from Natures where cle_rubrique = 1 and Cle_categorie <> 2"))
        .exec();
    p.setLines(1, 5, {QStringLiteral("Autre catégorie")});
    p.setLineTotal(1, 5, 1, 5000);
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = 99 where cle_rubrique = 1")).exec();

    RubricSheet sheet(1, 2);
    sheet.deleteNature(deleted);
    QCOMPARE(Project::names(1, 2), left);
    // For "3 of 5": 5000 + 100 + 200 + 400 + 500 = 6200 for the rubric, and 1200 for the category.
    qint64 expected = 5000;
    for (int i = 1; i <= lineCount; ++i)
        if (i != deleted) expected += 100 * i;
    QCOMPARE(sheet.rubricTotal(), expected);
    QCOMPARE(sheet.categoryTotal(), expected - 5000);
    // The sheet's rows shift up with the renumbering, and the row after the last line is left
    // without a name.
    for (int r = 0; r < left.size(); ++r)
        QCOMPARE(QStringLiteral("%1:%2").arg(r + 1).arg(sheet.row(r).name), left[r]);
    QVERIFY(!sheet.row(left.size()).named());
}

// Deleting key 1 forces Hôtel and Train to move from keys 2 and 3 to 1 and 2. The trigger aborts
// any change of cle_nature, so the renumbering fails.
void TestInputs::deletionAndRenumberingLandTogether() {
    Project p;
    p.setLines(2, 3, {QStringLiteral("Repas"), QStringLiteral("Hôtel"), QStringLiteral("Train")});
    RubricSheet sheet(2, 3);
    Query(QStringLiteral("Create trigger no_renumber before update of cle_nature on Natures "
                         "begin select raise(abort, 'renumérotation impossible'); end"))
        .exec();
    // The delete must be undone with the failed renumbering: all three names stay under their old
    // keys, and no transaction is left open on the project database.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, sheet.deleteNature(1));
    QCOMPARE(Project::names(2, 3), (QStringList{"1:Repas", "2:Hôtel", "3:Train"}));
    QVERIFY(!ProjectDatabase().inTransaction());
}

// A screen killed before it closes must not leave lines that disagree with the stored total.
void TestInputs::storedTotalAddsUpWhileTheScreenIsOpen() {
    Project p;
    p.setLines(2, 3, {QStringLiteral("Repas"), QStringLiteral("Hôtel"), QStringLiteral("Train")});
    RubricSheet sheet(2, 3);
    sheet.typeAmount(0, MonthColumn, QStringLiteral("100"));
    sheet.typeAmount(1, YearColumn, QStringLiteral("900"));
    QCOMPARE(RubricTotalText(2), QStringLiteral("2") + NB + QStringLiteral("100"));
    QCOMPARE(RubricTotalText(2), SumRubricText(2));
    // Key 1 is Repas and its 1200; only Hôtel's 900 is left in the total.
    sheet.deleteNature(1);
    QCOMPARE(RubricTotalText(2), QStringLiteral("900"));
    QCOMPARE(RubricTotalText(2), SumRubricText(2));
}

// Each row gives how many lines exist in category 6 of rubric 2, the name to add, and the refusal
// message expected, or an empty string when the add must succeed. Sixteen lines still take a
// seventeenth, and seventeen refuse an eighteenth. An empty name and a name of spaces only get the
// same message.
void TestInputs::addingNatures_data() {
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty category takes key 1") << 0 << "Loyer"
                                                << "";
    QTest::newRow("apostrophe kept") << 2 << "Taxe d'habitation"
                                     << "";
    QTest::newRow("16 lines take a 17th") << 16 << "Dernière"
                                          << "";
    QTest::newRow("17 lines refuse an 18th")
        << 17 << "Trop"
        << "Pour ajouter une nature, il faut d'abord en supprimer une\u202f!";
    QTest::newRow("empty name") << 2 << ""
                                << "Veuillez saisir le nom de la nature.";
    QTest::newRow("spaces only") << 2 << "   "
                                 << "Veuillez saisir le nom de la nature.";
}

void TestInputs::addingNatures() {
    QFETCH(int, existing);
    QFETCH(QString, name);
    QFETCH(QString, error);
    Project p;
    QStringList names;
    for (int i = 1; i <= existing; ++i) names << QStringLiteral("N%1").arg(i);
    p.setLines(2, 6, names);
    RubricSheet sheet(2, 6);
    // A refusal must throw VelmoError with exactly the expected message and write nothing to
    // Natures.
    if (!error.isEmpty()) {
        try {
            sheet.addNature(name);
            QFAIL("the line must be refused");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), error);
        }
        QCOMPARE(Project::lines(2, 6).size(), existing);
        // The refused row stays free for the next try.
        if (existing < NatureRowCount)
            QCOMPARE(sheet.addNature(QStringLiteral("Correct")), existing);
        return;
    }
    // addNature returns the 0-based row of the new line, which equals the number of lines before
    // it.
    QCOMPARE(sheet.addNature(name), existing);
    QCOMPARE(sheet.row(existing).name, name);
    const QList<StoredLine> lines = Project::lines(2, 6);
    QCOMPARE(lines.size(), existing + 1);
    QCOMPARE(lines.last().key, existing + 1);
    QCOMPARE(lines.last().name, name);
    // The new line is stored with null amounts rather than zeros: both Montant_M and Total_Nature
    // must be null.
    QCOMPARE(Project::count(
                 QStringLiteral("cle_rubrique = 2 and Cle_categorie = 6 and cle_nature = %1 and "
                                "Montant_M is null and Total_Nature is null")
                     .arg(existing + 1)),
             1);
}

// Twenty lines are stored, but the sheet shows only the first seventeen, rows 0 to 16. Adding is
// refused, because the sheet is already full.
void TestInputs::moreThanSeventeenStoredLinesShowTheFirst() {
    Project p;
    QStringList names;
    for (int i = 1; i <= 20; ++i) names << QStringLiteral("Ligne %1").arg(i);
    p.setLines(1, 4, names);
    RubricSheet sheet(1, 4);
    QCOMPARE(sheet.row(0).name, QStringLiteral("Ligne 1"));
    QCOMPARE(sheet.row(16).name, QStringLiteral("Ligne 17"));
    QVERIFY_THROWS_EXCEPTION(VelmoError, sheet.checkRoomForNature());
    // Saving the shown lines leaves the hidden ones as they were.
    sheet.typeAmount(16, ColumnOf(QStringLiteral("ANN")), QStringLiteral("10"));
    QCOMPARE(Project::lines(1, 4).size(), 20);
    QCOMPARE(Project::lines(1, 4)[17].amounts.last(), 0);
}

// The help file name is the rubric number followed by the category number: rubric 1, category 9
// gives "19.rtf".
void TestInputs::helpPagePaths_data() {
    QTest::addColumn<int>("rubric");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("file");
    QTest::newRow("profit, A déduire") << 1 << 9 << "19.rtf";
    QTest::newRow("profit, Maison") << 1 << 1 << "11.rtf";
    QTest::newRow("overheads, Amort.") << 2 << 4 << "24.rtf";
    QTest::newRow("overheads, Divers") << 2 << 7 << "27.rtf";
}

void TestInputs::helpPagePaths() {
    QFETCH(int, rubric);
    QFETCH(int, category);
    QFETCH(QString, file);
    const QString path = HelpPagePath(rubric, category);
    // The path is built inside HelpFolder, and the file must really exist there; otherwise the
    // message shows the path.
    QCOMPARE(path, QDir(HelpFolder()).filePath(file));
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// The stored value is pasted into the SQL as text, so "NULL" leaves the column null, which must
// show as "0". Values are grouped with the narrow space; for example 35000 shows as "35 000" and
// -1500 as "-1 500".
void TestInputs::rubricTotalText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("absent") << "NULL"
                            << "0";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("grouped") << "35000"
                             << "35" + NB + "000";
    QTest::newRow("negative") << "-1500"
                              << "-1" + NB + "500";
}

void TestInputs::rubricTotalText() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Project p;
    Query(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 2")
              .arg(stored))
        .exec();
    QCOMPARE(RubricTotalText(2), shown);
    // Without any row for the rubric, the text also falls back to "0".
    Query(QStringLiteral("Delete from Rubriques where cle_rubrique = 2")).exec();
    QCOMPARE(RubricTotalText(2), QStringLiteral("0"));
}

// Closing with a profit of exactly 0 clears the computed contributions. A negative profit, or
// overheads of 0, leave them in place.
void TestInputs::closingStoresTheTotalAndClearsContributionsAtZero_data() {
    QTest::addColumn<int>("rubric");
    QTest::addColumn<int>("yearly");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("profit 0 clears") << 1 << 0 << true;
    QTest::newRow("profit kept") << 1 << 24000 << false;
    QTest::newRow("negative profit kept") << 1 << -300 << false;
    QTest::newRow("overheads 0 leave them") << 2 << 0 << false;
}

void TestInputs::closingStoresTheTotalAndClearsContributionsAtZero() {
    QFETCH(int, rubric);
    QFETCH(int, yearly);
    QFETCH(bool, cleared);
    Project p;
    // Every contribution is set to 100, so the sum over keys above 2 is positive and a clearing is
    // visible.
    Query(QStringLiteral("Update Taux set Montant_Taux = 100 where Cle_Taux > 0")).exec();
    const double contributions = Project::contributionsSum();
    QVERIFY(contributions > 0);
    // All lines of the rubric are removed before a single line is added, so the stored total after
    // closing must equal the one typed yearly amount.
    Query(QStringLiteral("Delete from Natures where cle_rubrique = %1").arg(rubric)).exec();
    p.setLines(rubric, 1, {QStringLiteral("Ligne")});
    RubricSheet sheet(rubric, 1);
    sheet.typeAmount(0, ColumnOf(QStringLiteral("ANN")), QString::number(yearly));
    // close takes the notes, stores them as the rubric's memo and returns the total it stored; the
    // memo keeps its line break.
    QCOMPARE(sheet.close(QStringLiteral("Revu en janvier.\nÀ revoir.")), yearly);
    QCOMPARE(Project::storedTotal(rubric), QString::number(yearly));
    QCOMPARE(LoadRubricMemo(rubric), QStringLiteral("Revu en janvier.\nÀ revoir."));
    QCOMPARE(rubric == 1 ? ReadProjectFigures().ProfitTotal : ReadProjectFigures().OverheadsTotal,
             yearly);
    // The computed amounts go; the user's own lines (keys 15 and 30, 100 each) stay.
    QCOMPARE(Project::contributionsSum(), cleared ? 200.0 : contributions);
    // The project figures follow the same rule, as an int.
    QCOMPARE(ReadProjectFigures().ContributionsTotal, cleared ? 200 : int(contributions));
    Query keyTwo(QStringLiteral("Select Montant_Taux from Taux where Cle_Taux = 2"));
    keyTwo.open();
    QCOMPARE(keyTwo.number(0), 100.0);  // the ceilings are parameters, never cleared
}

void TestInputs::eachOperationCommitsOnce_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("typed amount") << "type";
    QTest::newRow("deletion and renumbering") << "delete";
    QTest::newRow("closing") << "close";
    QTest::newRow("known amount") << "known";
}

// Opening the sheet and a first typed amount happen before the counter exists, so only the
// operation under test is counted. Each of the four operations must reach the disk in exactly one
// commit.
void TestInputs::eachOperationCommitsOnce() {
    QFETCH(QString, operation);
    Project p;
    p.setLines(1, 8,
               {QStringLiteral("Impôts"), QStringLiteral("Epargne"), QStringLiteral("Divers")});
    RubricSheet sheet(1, 8);
    sheet.typeAmount(0, 1, QStringLiteral("10"));
    long commits = 0;
    {
        // The counter only counts commits made while it is alive, which is why its value is read
        // inside this block.
        DiskCounter counter;
        if (operation == QLatin1String("type"))
            sheet.typeAmount(1, 5, QStringLiteral("1500"));
        else if (operation == QLatin1String("delete"))
            sheet.deleteNature(1);
        else if (operation == QLatin1String("close"))
            sheet.close(QStringLiteral("notes"));
        else
            StoreKnownAmount(1, QStringLiteral("35000"));
        commits = counter.commits();
    }
    QCOMPARE(commits, 1L);
}

// ---------------------------------------------------------------------------------------------
// Known-amount shortcut

void TestInputs::knownAmountRefusesWhatIsNotAWholeAmount_data() {
    // Every row must be refused with the same message. These include an empty string, letters, a
    // comma or point decimal, values beyond 32-bit int, 1000000000 and a negative amount. Since
    // the next test accepts 999999999, 1000000000 is the first value refused.
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "12a";
    QTest::newRow("decimal") << "12,5";
    QTest::newRow("beyond the integer range") << "99999999999";
    QTest::newRow("decimal point") << "18500.75";
    QTest::newRow("above a line's limit") << "2147483647";
    QTest::newRow("one above the limit") << "1000000000";
    QTest::newRow("negative") << "-5";
}

void TestInputs::knownAmountRefusesWhatIsNotAWholeAmount() {
    QFETCH(QString, typed);
    Project p;
    // The line count is taken across all rubrics, so a partly written estimate line anywhere would
    // be caught.
    const int lines = Project::count(QStringLiteral("1 = 1"));
    try {
        StoreKnownAmount(1, typed);
        QFAIL("the amount must be refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), QStringLiteral("Le montant saisi est incorrect\u202f!"));
    }
    // A refused amount leaves both the stored rubric total and the profit figure at the fresh
    // project's 0.
    QCOMPARE(Project::storedTotal(1), QStringLiteral("0"));
    QCOMPARE(Project::count(QStringLiteral("1 = 1")), lines);
    QCOMPARE(ReadProjectFigures().ProfitTotal, 0);
}

void TestInputs::knownAmountStoresTheEstimatedLine_data() {
    // The estimate goes into category 8 for profit and category 7 for overheads. It is appended
    // after the existing lines, unless a line carrying the estimate name is already there. That
    // name is matched in capitals and without accents, and such a line keeps its own label.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("before");  // lines of the estimate's category
    QTest::addColumn<int>("key");             // where the estimate lands
    QTest::addColumn<QString>("label");
    QTest::newRow("profit: appended")
        << 1 << QStringList{"Impôts", "Epargne"} << 3 << "Bénéfice estimé";
    QTest::newRow("profit: empty category") << 1 << QStringList{} << 1 << "Bénéfice estimé";
    QTest::newRow("profit: placeholder in capitals found")
        << 1 << QStringList{"Impôts", "BENEFICE ESTIME", "Epargne"} << 2 << "BENEFICE ESTIME";
    QTest::newRow("overheads: appended")
        << 2 << QStringList{"Cadeaux", "Dons"} << 3 << "Frais généraux estimés";
    QTest::newRow("overheads: other spelling found")
        << 2 << QStringList{"FRAIS GENERAUX ESTIMES"} << 1 << "FRAIS GENERAUX ESTIMES";
}

void TestInputs::knownAmountStoresTheEstimatedLine() {
    QFETCH(int, kind);
    QFETCH(QStringList, before);
    QFETCH(int, key);
    QFETCH(QString, label);
    Project p;
    const int category = kind == 1 ? 8 : 7;
    p.setLines(kind, category, before);
    // Storing a second amount must rewrite the same line, not add another one. The count is
    // therefore the larger of the lines before and the estimate's key: two lines plus an appended
    // one gives 3, and a placeholder found at key 2 of 3 stays at 3.
    for (const QString& amount : {QStringLiteral("35000"), QStringLiteral("42000")}) {
        StoreKnownAmount(kind, amount);
        const QList<StoredLine> lines = Project::lines(kind, category);
        QCOMPARE(lines.size(), qMax<int>(before.size(), key));
        QCOMPARE(lines[key - 1].name, label);
        // Only the ANN and total columns hold the amount; the other periods read 0.
        QCOMPARE(lines[key - 1].amounts, (QList<int>{0, 0, 0, 0, amount.toInt(), amount.toInt()}));
        QCOMPARE(Project::storedTotal(kind), amount);
        QCOMPARE(kind == 1 ? ReadProjectFigures().ProfitTotal : ReadProjectFigures().OverheadsTotal,
                 amount.toInt());
    }
    // After both passes the rubric shows the last amount, 42000, grouped as "42 000".
    QCOMPARE(RubricTotalText(kind), "42" + NB + "000");
}

// The lines of rubric 1 are Impôts with 1000, the estimate line with 300 under MEN (3600 a year)
// and a category 9 line stored at -4600. They add up to 1000 + 3600 - 4600 = 0, and that total is
// stored.
void TestInputs::knownAmountReplacesThePeriodsAndSumsTheLines() {
    Project p;
    p.setLines(1, 8, {QStringLiteral("Impôts"), QStringLiteral("Bénéfice estimé")});
    p.setLineTotal(1, 8, 1, 1000);
    Query(QStringLiteral(
              "Update Natures set Montant_M = 300, Total_Nature = 3600 where cle_rubrique = 1 "
              "and Cle_categorie = 8 and cle_nature = 2"))
        .exec();
    p.setLines(1, 9, {QStringLiteral("Loyers encaissés")});
    p.setLineTotal(1, 9, 1, -4600);  // the lines cancel out: the total reads 0
    StoreRubricTotalFromLines(1);
    QCOMPARE(RubricTotalText(1), QStringLiteral("0"));
    // The known amount replaces the estimate line's periods: MEN goes back to 0 and ANN and the
    // total take 999999999, the highest amount a line accepts.
    StoreKnownAmount(1, QStringLiteral("999999999"));
    QCOMPARE(Project::lines(1, 8)[1].amounts, (QList<int>{0, 0, 0, 0, 999999999, 999999999}));
    // The rubric total is still the sum of all lines, not the typed amount: 1000 + 999999999 -
    // 4600 = 999996399, which needs 64-bit arithmetic in the test.
    const qint64 sum = 1000 + 999999999LL - 4600;
    QCOMPARE(Project::storedTotal(1), QString::number(sum));
    QCOMPARE(qint64(ReadProjectFigures().ProfitTotal), sum);
}

// ---------------------------------------------------------------------------------------------
// Chart and depreciation

void TestInputs::gaugePercent_data() {
    // The percentage is the progress over the maximum, truncated and held between 0 and 100. For
    // example 1 of 3 gives 33, and 12000 of 10000 gives 100. A maximum of zero or below gives 0.
    // The last row uses amounts beyond 32 bits: 3000000000 of 4000000000 gives 75.
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("percent");
    QTest::newRow("half") << qint64(5000) << qint64(10000) << 50;
    QTest::newRow("held at the maximum") << qint64(12000) << qint64(10000) << 100;
    QTest::newRow("truncated") << qint64(1) << qint64(3) << 33;
    QTest::newRow("negative progress") << qint64(-500) << qint64(10000) << 0;
    QTest::newRow("zero total") << qint64(100) << qint64(0) << 0;
    QTest::newRow("negative total") << qint64(100) << qint64(-50) << 0;
    QTest::newRow("big amounts") << qint64(3000000000LL) << qint64(4000000000LL) << 75;
}

void TestInputs::gaugePercent() {
    QFETCH(qint64, progress);
    QFETCH(qint64, maximum);
    QFETCH(int, percent);
    QCOMPARE(GaugePercent(progress, maximum), percent);
    // The Gauge widget must agree with GaugePercent, and it keeps its stored progress between 0
    // and the maximum (or 0 when the maximum is negative).
    Gauge g;
    g.setMaximum(maximum);
    g.addProgress(progress);
    QCOMPARE(g.percent(), percent);
    QVERIFY(g.progress() >= 0 && g.progress() <= qMax<qint64>(maximum, 0));
}

// Each row gives the owned or to-buy choice, price, life in years and purchase date, with the
// expected result and share sentences. Owned gives the whole annuity: 3000 over 5 years is 600,00.
// A purchase on 1 July 2018 counts the 184 days to 31 December out of 365. That is 50,41 % of the
// annuity, and 600 × 184 / 365 = 302,47.
void TestInputs::depreciation_data() {
    QTest::addColumn<bool>("toBuy");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("share");
    const QString sentence =
        QStringLiteral("Le montant de l'amortissement pour l'année est de %1.");
    const QString owned =
        QStringLiteral("Bien déjà possédé\u00a0: l'annuité de l'année est entière.");
    const QString impossible =
        QStringLiteral("Calcul impossible\u00a0: la durée de vie doit être d'au moins un an.");
    QTest::newRow("owned") << false << "3000"
                           << "5" << QDate(2018, 7, 1) << sentence.arg(Unit("600,00")) << owned;
    QTest::newRow("bought 1 July 2018")
        << true << "3000"
        << "5" << QDate(2018, 7, 1) << sentence.arg(Unit("302,47"))
        << QStringLiteral(
               "Achat le 01/07/2018\u00a0: la première année ne compte que 184 jours "
               "sur 365, soit 50,41\u00a0% de l'annuité.");
    // The helper's example: a tool kit of 6 000 € over 5 years, bought on 1 January.
    QTest::newRow("bought 1 January")
        << true << "6000"
        << "5" << QDate(2026, 1, 1) << sentence.arg(Unit("1" + NB + "200,00"))
        << QStringLiteral(
               "Achat le 01/01/2026\u00a0: la première année compte ses 365 jours, "
               "l'annuité est entière.");
    // On 31 December 2016 a single day counts out of 366: 600 / 366 = 1,64 and 1 / 366 = 0,27 %.
    QTest::newRow("bought 31 December of a leap year")
        << true << "3000"
        << "5" << QDate(2016, 12, 31) << sentence.arg(Unit("1,64"))
        << QStringLiteral(
               "Achat le 31/12/2016\u00a0: la première année ne compte qu'un jour sur "
               "366, soit 0,27\u00a0% de l'annuité.");
    QTest::newRow("grouped") << false << "1200000"
                             << "1" << QDate(2018, 7, 1)
                             << sentence.arg(Unit("1" + NB + "200" + NB + "000,00")) << owned;
    // A life of 0 cannot be computed, even when the price is 0 too. The share sentence does not
    // depend on price or life and is still given. A missing price or life gives an empty result.
    QTest::newRow("life of 0") << false << "3000"
                               << "0" << QDate(2018, 7, 1) << impossible << owned;
    QTest::newRow("nothing and 0") << true << "0"
                                   << "0" << QDate(2018, 7, 1) << impossible
                                   << QStringLiteral(
                                          "Achat le 01/07/2018\u00a0: la première année ne "
                                          "compte que 184 jours sur 365, soit 50,41\u00a0% de "
                                          "l'annuité.");
    QTest::newRow("price missing") << false << ""
                                   << "5" << QDate(2018, 7, 1) << "" << owned;
    QTest::newRow("life missing") << false << "3000"
                                  << "" << QDate(2018, 7, 1) << "" << owned;
}

void TestInputs::depreciation() {
    QFETCH(bool, toBuy);
    QFETCH(QString, price);
    QFETCH(QString, years);
    QFETCH(QDate, date);
    QFETCH(QString, result);
    QFETCH(QString, share);
    QCOMPARE(DepreciationResultText(toBuy, price, years, date), result);
    QCOMPARE(DepreciationShareText(toBuy, date), share);
    // What reaches the overheads line: whole euros.
    if (const std::optional<double> yearly =
            YearlyDepreciation(toBuy, price.toInt(), years.toInt(), date))
        QCOMPARE(DepreciationEuros(*yearly), std::llround(*yearly));
}

// ---------------------------------------------------------------------------------------------
// Windows

void TestInputs::screensTypeAmountsAndKeepTotals_data() {
    // Each row clicks a category, types one value in one column of its first row and checks the
    // stored yearly amount and the refusal message, if any. In profit category 9 the value is
    // stored negative, so 500 gives -500 and -20 under MEN gives -240. Overheads refuse a minus
    // sign, and both screens refuse cents instead of reading "12,50" as 1250.
    QTest::addColumn<int>("rubric");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("yearly");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Maison ANN 12000") << 1 << 1 << "ANN"
                                      << "12000" << 12000 << "";
    QTest::newRow("A déduire ANN 500") << 1 << 9 << "ANN"
                                       << "500" << -500 << "";
    QTest::newRow("A déduire typed with minus") << 1 << 9 << "MEN"
                                                << "-20" << -240 << "";
    QTest::newRow("Locaux MEN 250") << 2 << 1 << "MEN"
                                    << "250" << 3000 << "";
    QTest::newRow("no minus in overheads") << 2 << 1 << "MEN"
                                           << "-250" << 0 << "la valeur ne peut pas être négative.";
    QTest::newRow("cents refused, not multiplied")
        << 1 << 1 << "MEN"
        << "12,50" << 0 << "Montants en euros entiers, sans centimes";
    QTest::newRow("cents refused in overheads")
        << 2 << 1 << "ANN"
        << "18500.75" << 0 << "Montants en euros entiers, sans centimes";
}

void TestInputs::screensTypeAmountsAndKeepTotals() {
    QFETCH(int, rubric);
    QFETCH(int, category);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(int, yearly);
    QFETCH(QString, refusal);
    Project p;
    p.setLines(rubric, category, {QStringLiteral("Ligne")});
    // A line of 10 000 in another category: the rubric total is the sum of every stored line.
    const int other = category == 1 ? 2 : 1;
    p.setLines(rubric, other, {QStringLiteral("Autre")});
    p.setLineTotal(rubric, other, 1, 10000);
    StoreRubricTotalFromLines(rubric);
    std::unique_ptr<RubricScreen> screen;
    // Rubric 1 opens the profit screen and rubric 2 the overheads screen, both handled through
    // their RubricScreen base.
    if (rubric == 1)
        screen = std::make_unique<Tfrm_Benefices>();
    else
        screen = std::make_unique<Tfrm_FraisGeneraux>();
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // The category labels are indexed from 0, so category k is label k - 1.
    QTest::mouseClick(screen->categoryLabels[category - 1], Qt::LeftButton);
    QCOMPARE(screen->activeCategory(), category);
    TypeInGrid(screen->Grille, ColumnOf(column), 0, typed);
    // p.boxes keeps the text of every message box shown, so a refusal must show exactly its one
    // message and an accepted value none.
    QCOMPARE(p.boxes.messages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(screen->Grille->Cells(TotalColumn, 0), QString::number(yearly));
    QCOMPARE(Project::lines(rubric, category)[0].amounts.last(), yearly);
    QCOMPARE(screen->Edt_Tot_Categorie->text(), Unit(FormatNumber(yearly)));
    // Locaux with 250 under MEN gives 3000 for the category and 13 000 for the rubric, both
    // followed by the euro unit.
    QCOMPARE(screen->Edt_Total->text(), Unit(FormatNumber(10000 + yearly)));
    QCOMPARE(Project::storedTotal(rubric), QString::number(10000 + yearly));
    QCOMPARE(screen->LBL_Categorie->text(),
             QStringLiteral("Total ") + screen->categoryLabels[category - 1]->text());
}

// Only Maison, category 1, and category 9 keep a line, so the screen's totals come from these two.
void TestInputs::profitScreenOpensOnItsFirstCategoryAndStoresOnClose() {
    Project p;
    Query(QStringLiteral("Delete from Natures where cle_rubrique = 1")).exec();
    p.setLines(1, 1, {QStringLiteral("Loyer")});
    p.setLines(1, 9, {QStringLiteral("Salaire du conjoint")});
    Tfrm_Benefices screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(screen.activeCategory(), 1);
    QCOMPARE(screen.LBL_Categorie->text(), QStringLiteral("Total Maison"));
    QCOMPARE(screen.Grille->Cells(NameColumn, 0), QStringLiteral("Loyer"));
    // The active category label takes the active colour and the others the plain one.
    QCOMPARE(screen.categoryLabels[0]->palette().color(QPalette::WindowText), ActiveLabelColour());
    QCOMPARE(screen.categoryLabels[7]->palette().color(QPalette::WindowText), LabelColour());
    // The current category is marked, and bold alone, not only coloured.
    for (int k = 0; k < screen.categoryLabels.size(); ++k) {
        auto* label = static_cast<CategoryLabel*>(screen.categoryLabels[k]);
        QCOMPARE(label->isCurrent(), k == 0);
        QCOMPARE(label->font().bold(), k == 0);
    }
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(screen.categoryLabels[0]);
    QVERIFY(current->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(screen.categoryLabels[1])->state().checked);
    // LBL_Categorie has the same text colour as the notes label, so it does not look like a
    // category label.
    QCOMPARE(screen.LBL_Categorie->palette().color(QPalette::WindowText),
             screen.Lbl_Notes->palette().color(QPalette::WindowText));  // not a category label

    QTest::mouseClick(screen.categoryLabels[0], Qt::LeftButton);
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("ANN")), 0, QStringLiteral("12000"));
    QTest::mouseClick(screen.categoryLabels[8], Qt::LeftButton);
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("ANN")), 0, QStringLiteral("2000"));
    // 12000 in Maison and 2000 in category 9, which is stored as -2000, leave a profit of 10000.
    QCOMPARE(screen.Edt_Total->text(), Unit("10" + NB + "000"));
    QCOMPARE(screen.Edt_Tot_Categorie->text(), Unit("-2" + NB + "000"));
    QTest::keyClicks(screen.Memo1, QStringLiteral("Vacances comprises."));
    // Escape closes the screen as the close button does, and everything is stored.
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QCOMPARE(Project::storedTotal(1), QStringLiteral("10000"));
    QCOMPARE(ReadProjectFigures().ProfitTotal, 10000);
    QCOMPARE(LoadRubricMemo(1), QStringLiteral("Vacances comprises."));
    QVERIFY(p.boxes.shown.isEmpty());
}

// Category labels work without a mouse: Tab moves focus between them, Space selects one, and Alt
// with a digit selects that category from any widget. The test needs an active window so that the
// key events reach the focused widget.
void TestInputs::categoryLabelsFromTheKeyboard() {
    Project p;
    Tfrm_FraisGeneraux screen;
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Tab goes from one category to the next; Space selects it.
    screen.categoryLabels[0]->setFocus();
    QTest::keyClick(screen.categoryLabels[0], Qt::Key_Tab);
    QVERIFY(screen.categoryLabels[1]->hasFocus());
    QTest::keyClick(screen.categoryLabels[1], Qt::Key_Space);
    QCOMPARE(screen.activeCategory(), 2);
    // Alt with the category's number, from anywhere on the screen.
    screen.Memo1->setFocus();
    QTest::keyClick(screen.Memo1, Qt::Key_5, Qt::AltModifier);
    QCOMPARE(screen.activeCategory(), 5);
    QCOMPARE(screen.LBL_Categorie->text(), QStringLiteral("Total Assurances"));
    // Announced as a button that can be pressed.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(screen.categoryLabels[6]);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Divers"));
    QVERIFY(a->actionInterface());
    QVERIFY(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(screen.activeCategory(), 7);
}

// Once the first amount is stored, a trigger makes every update of Rubriques fail, as a full disk
// would.
void TestInputs::failedWriteLeavesTheLineAsStored() {
    Project p;
    p.setLines(2, 1, {QStringLiteral("Loyer")});
    RubricSheet sheet(2, 1);
    sheet.typeAmount(0, ColumnOf(QStringLiteral("MEN")), QStringLiteral("100"));
    // The disk refuses the rubric total written with the line.
    Query(
        QStringLiteral("Create trigger refus before update on Rubriques begin select raise(abort, "
                       "'database or disk is full'); end"))
        .exec();
    // A line and the rubric total are written together, so when the total fails the line change is
    // rolled back as well.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, sheet.typeAmount(0, ColumnOf(QStringLiteral("ANN")),
                                                             QStringLiteral("5000")));
    QCOMPARE(Project::lines(2, 1)[0].amounts,
             (QList<int>{100, 0, 0, 0, 0, 1200}));  // rolled back together
    // The sheet reloads what is stored instead of keeping the refused 5000.
    QCOMPARE(sheet.row(0).amounts[0], 100);         // the sheet shows what is stored
    QCOMPARE(sheet.row(0).total, 1200);
    QCOMPARE(sheet.rubricTotal(), qint64(1200));
}

// The trigger makes the closing write fail. The screen must stay open with one error box and keep
// the typed notes.
void TestInputs::failedSaveOnCloseKeepsTheScreenOpen() {
    Project p;
    Tfrm_FraisGeneraux screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.Memo1->setPlainText(QStringLiteral("Assurance à renégocier"));
    Query(
        QStringLiteral("Create trigger refus before update on Rubriques begin select raise(abort, "
                       "'database or disk is full'); end"))
        .exec();
    screen.BitBtn1->click();
    QVERIFY(screen.isVisible());
    QCOMPARE(p.boxes.shown.size(), 1);
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    QCOMPARE(screen.Memo1->toPlainText(), QStringLiteral("Assurance à renégocier"));
    // Closing again asks before anything typed is lost; "Non" keeps the screen.
    p.boxes.setNextAnswer(Dialogs::Answer::No);
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(screen.isVisible());
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Deletion);
    // Once the disk takes it again, closing stores the notes.
    Query(QStringLiteral("Drop trigger refus")).exec();
    // With the trigger dropped, the same button closes and the notes reach the rubric's memo.
    screen.BitBtn1->click();
    QVERIFY(!screen.isVisible());
    QCOMPARE(LoadRubricMemo(2), QStringLiteral("Assurance à renégocier"));
}

void TestInputs::arrowKeyLeavesTheCellAndStoresIt() {
    Project p;
    p.setLines(2, 2, {QStringLiteral("Carburant"), QStringLiteral("Assurance")});
    Tfrm_FraisGeneraux screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(2);
    // Typing ends with Down instead of Enter: the edit ends, the cursor moves to row 1, and 180
    // under MEN is stored as 2160.
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("MEN")), 0, QStringLiteral("180"),
               Qt::Key_Down);
    QVERIFY(!screen.Grille->isEditing());
    QCOMPARE(screen.Grille->currentRow(), 1);
    QCOMPARE(Project::lines(2, 2)[0].amounts.last(), 2160);
    // A cell still being edited when the category changes is stored first.
    screen.Grille->setCurrentCell(1, ColumnOf(QStringLiteral("ANN")));
    // The first key goes to the grid and the rest to the editor it opened. The cell is still being
    // edited when the category changes, so the change must store 900 first.
    QTest::keyClicks(screen.Grille, QStringLiteral("9"));
    QTest::keyClicks(screen.Grille->currentEditor(), QStringLiteral("00"));
    screen.selectCategory(3);
    QCOMPARE(Project::lines(2, 2)[1].amounts.last(), 900);
    // 2160 + 900 = 3060, with the narrow space.
    QCOMPARE(screen.Edt_Total->text(), Unit("3" + NB + "060"));
}

// Category 5 starts with three lines, the last two worth 1800 and 600.
void TestInputs::addAndDeleteThroughTheScreen() {
    Project p;
    p.setLines(
        2, 5,
        {QStringLiteral("RC Pro"), QStringLiteral("Décennale"), QStringLiteral("Multirisque")});
    p.setLineTotal(2, 5, 2, 1800);
    p.setLineTotal(2, 5, 3, 600);
    Tfrm_FraisGeneraux screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(5);

    // The handler is registered before the add button is clicked, because the name dialog is modal
    // and would otherwise wait for a user.
    ModalDriver modal;
    modal.then<TFrm_SaisieNature>([](TFrm_SaisieNature* d) {
        QTest::keyClicks(d->edt_Nature, QStringLiteral("pROTECTION juridique"));
        d->BBTN_Ok->click();
    });
    screen.BitBtn2->click();
    // The typed "pROTECTION juridique" is stored capitalised, as the fourth line with key 4.
    QCOMPARE(screen.Grille->Cells(NameColumn, 3), QStringLiteral("Protection juridique"));
    QCOMPARE(Project::names(2, 5),
             (QStringList{"1:RC Pro", "2:Décennale", "3:Multirisque", "4:Protection juridique"}));

    // The delete button only explains where to click and shows the panel of waste bins. A bin is
    // visible for each named row, rows 0 to 3, and not for row 4.
    screen.BitBtn3->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Pour supprimer une nature, cliquez sur la petite poubelle à droite."));
    QVERIFY(screen.PN_Suppression->isVisible());
    QVERIFY(screen.SB_Suppr[3]->isVisible());
    QVERIFY(!screen.SB_Suppr[4]->isVisible());

    // "No" keeps the line.
    screen.SB_Suppr[1]->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Êtes-vous sûr de vouloir supprimer la nature Décennale"));
    QVERIFY(!screen.PN_Suppression->isVisible());
    QCOMPARE(Project::lines(2, 5).size(), 4);

    screen.BitBtn3->click();
    // With Yes, Décennale and its 1800 go, and the lines after it move up one key. The category
    // keeps Multirisque's 600.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    screen.SB_Suppr[1]->click();
    QCOMPARE(Project::names(2, 5),
             (QStringList{"1:RC Pro", "2:Multirisque", "3:Protection juridique"}));
    QCOMPARE(screen.Grille->Cells(NameColumn, 1), QStringLiteral("Multirisque"));
    QCOMPARE(screen.Grille->Cells(NameColumn, 3), QString());
    QCOMPARE(screen.Edt_Total->text(), Unit(SumRubricText(2)));
    QCOMPARE(screen.Edt_Tot_Categorie->text(), Unit("600"));
    QVERIFY(!screen.PN_Suppression->isVisible());
}

// An upgraded project can hold Famille with keys 1..7 and 9.
void TestInputs::keyGapsKeepEachRowOnItsLine() {
    Project p;
    p.setLines(1, 6, {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "Pension"});
    Query(
        QStringLiteral(
            "Delete from Natures where cle_rubrique = 1 and Cle_categorie = 6 and cle_nature = 8"))
        .exec();
    Tfrm_Benefices screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(6);
    QCOMPARE(screen.Grille->Cells(NameColumn, 7), QStringLiteral("Pension"));

    // The row after the gap saves to its own line.
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("ANN")), 7, QStringLiteral("1200"));
    QCOMPARE(Project::lines(1, 6).last().key, 9);
    QCOMPARE(Project::lines(1, 6).last().amounts.last(), 1200);

    // An add fills the gap instead of overwriting the named line 9.
    ModalDriver modal;
    modal.then<TFrm_SaisieNature>([](TFrm_SaisieNature* d) {
        QTest::keyClicks(d->edt_Nature, QStringLiteral("vacances"));
        d->BBTN_Ok->click();
    });
    // The new name goes to the free key 8, while grid row 7 keeps showing Pension and the added
    // line appears in row 8. Pension's 1200 is left as it was.
    screen.BitBtn2->click();
    QCOMPARE(Project::names(1, 6), (QStringList{"1:L1", "2:L2", "3:L3", "4:L4", "5:L5", "6:L6",
                                                "7:L7", "8:Vacances", "9:Pension"}));
    QCOMPARE(Project::lines(1, 6).last().amounts.last(), 1200);
    // Row 8 now stands for key 8, so 50 under MEN is stored there as 600 a year, and Pension keeps
    // its 1200.
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("MEN")), 8, QStringLiteral("50"));
    QCOMPARE(Project::lines(1, 6)[7].amounts, (QList<int>{50, 0, 0, 0, 0, 600}));
    QCOMPARE(Project::lines(1, 6)[8].amounts.last(), 1200);

    // The waste bin of a row deletes the line that row shows.
    screen.BitBtn3->click();
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    screen.SB_Suppr[7]->click();
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Deletion);
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Êtes-vous sûr de vouloir supprimer la nature Pension"));
    QCOMPARE(Project::names(1, 6).last(), QStringLiteral("8:Vacances"));
    // Only Vacances' 600 is left in the rubric.
    QCOMPARE(Project::storedTotal(1), QStringLiteral("600"));
}

// Pressing OK with no name typed shows the refusal message, and nothing is stored or shown in the
// grid.
void TestInputs::emptyNameInTheDialogIsRefused() {
    Project p;
    p.setLines(1, 7, {QStringLiteral("Vétérinaire")});
    Tfrm_Benefices screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(7);
    ModalDriver modal;
    modal.then<TFrm_SaisieNature>([](TFrm_SaisieNature* d) { d->BBTN_Ok->click(); });
    screen.BitBtn2->click();
    QCOMPARE(p.boxes.last(), QStringLiteral("Veuillez saisir le nom de la nature."));
    QCOMPARE(Project::lines(1, 7).size(), 1);
    QCOMPARE(screen.Grille->Cells(NameColumn, 1), QString());

    // Cancel adds nothing either.
    modal.then<TFrm_SaisieNature>([](TFrm_SaisieNature* d) {
        QTest::keyClicks(d->edt_Nature, QStringLiteral("croquettes"));
        d->BBTN_Annuler->click();
    });
    screen.BitBtn2->click();
    QCOMPARE(Project::lines(1, 7).size(), 1);
}

void TestInputs::nameDialogCapitalisesTheFirstLetter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // The first letter is upper-cased and the rest lower-cased, but an accented first letter is
    // left as typed. At most 30 characters are kept, so the 34 typed here leave the first 30.
    QTest::newRow("capital then lower case") << "pEINTURE"
                                             << "Peinture";
    QTest::newRow("apostrophe") << "mAISON D'ETE"
                                << "Maison d'ete";
    QTest::newRow("accented first letter left") << "éCOLE"
                                                << "école";
    QTest::newRow("thirty characters at most") << "abcdefghijklmnopqrstuvwxyzabcdefgh"
                                               << "Abcdefghijklmnopqrstuvwxyzabcd";
}

void TestInputs::nameDialogCapitalisesTheFirstLetter() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    TFrm_SaisieNature dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Saisie d'une nouvelle nature"));
    // Each character is sent as a key event that carries its text, so accented letters take the
    // same path as typed ones.
    for (QChar c : typed)  // one key per character, accented ones included
        QTest::sendKeyEvent(QTest::Click, dialog.edt_Nature, Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    QCOMPARE(dialog.name(), name);

    // A name pasted with a line break in it: said, and the dialog stays open with it.
    DialogRecorder boxes;
    dialog.show();
    dialog.edt_Nature->setText(QStringLiteral("Loyer\ndu garage"));
    dialog.BBTN_Ok->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.last().contains(QStringLiteral("retour à la ligne")));
    dialog.edt_Nature->setText(QStringLiteral("Loyer du garage"));
    dialog.BBTN_Ok->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// 12000 in Maison and 2000 in category 9 give a profit of 10000, the chart's total.
void TestInputs::chartHoldsGaugesAtTheTotal() {
    Project p;
    Query(QStringLiteral("Delete from Natures where cle_rubrique = 1")).exec();
    p.setLines(1, 1, {QStringLiteral("Loyer")});
    p.setLines(1, 9, {QStringLiteral("Rentes")});
    Tfrm_Benefices screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(1);
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("ANN")), 0, QStringLiteral("12000"));
    screen.selectCategory(9);
    TypeInGrid(screen.Grille, ColumnOf(QStringLiteral("ANN")), 0, QStringLiteral("2000"));

    bool seen = false;
    ModalDriver modal;
    // Maison's 12000 is above the 10000 total, so its gauge is held at the maximum: progress 10000
    // and 100 %.
    modal.then<Tfrm_Graphique>([&seen](Tfrm_Graphique* chart) {
        seen = true;
        QCOMPARE(chart->windowTitle(),
                 Unit("Répartition du bénéfice d'un montant de 10" + NB + "000"));
        // The figures read as everywhere: "12 800", not "12800".
        QCOMPARE(chart->Labels[0]->text(), Unit("Maison\u00a0: 12" + NB + "000"));
        QCOMPARE(chart->Gauges[0]->maximum(), qint64(10000));
        QCOMPARE(chart->Gauges[0]->progress(), qint64(10000));
        QCOMPARE(chart->Gauges[0]->percent(), 100);
        QCOMPARE(chart->Labels[7]->text(), Unit("Divers\u00a0: 0"));
        for (int k = 0; k < Tfrm_Graphique::BarCount; ++k) QVERIFY(!chart->Gauges[k]->isHidden());
        // The deduction category has no bar, and every one of BarCount gauges is shown for profit.
        for (QLabel* l : chart->Labels) QVERIFY(!l->text().contains(QStringLiteral("déduire")));
        // Clicking the panel closes the chart, which lets the modal call return.
        chart->Panel1->click();
    });
    screen.BBTN_Graphique->click();
    QVERIFY(seen);

    Tfrm_FraisGeneraux overheads;
    overheads.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overheads));
    seen = false;
    // The overheads chart shows one bar fewer: Divers is its seventh label, and the eighth gauge
    // and label are hidden. The title ends with the unit even though no amount is checked.
    modal.then<Tfrm_Graphique>([&seen](Tfrm_Graphique* chart) {
        seen = true;
        QVERIFY(chart->windowTitle().startsWith(QStringLiteral("Répartition des frais généraux")));
        QVERIFY(chart->windowTitle().endsWith(Unit("")));
        QCOMPARE(chart->Labels[6]->text(), Unit("Divers\u00a0: 0"));
        QVERIFY(chart->Gauges[7]->isHidden());
        QVERIFY(chart->Labels[7]->isHidden());
    });
    overheads.BBTN_Graphique->click();
    QVERIFY(seen);
}

// Each row gives the kind, 1 for profit and 2 for overheads, and the question the launcher must
// ask first.
void TestInputs::launcherAsksForAKnownAmountFirst_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("question");
    QTest::newRow("profit") << 1 << "Connaissez-vous le montant du bénéfice à réaliser\u202f?";
    QTest::newRow("overheads") << 2 << "Connaissez-vous le montant de vos frais généraux\u202f?";
}

void TestInputs::launcherAsksForAKnownAmountFirst() {
    QFETCH(int, kind);
    QFETCH(QString, question);
    Project p;
    const int category = kind == 1 ? 8 : 7;
    const int linesBefore = Project::lines(kind, category).size();
    bool asked = false;
    ModalDriver modal;
    // The amount box stays hidden until the user answers yes, and then OK becomes the default
    // button.
    modal.then<Tfrm_Saisie>([&](Tfrm_Saisie* d) {
        asked = true;
        QCOMPARE(d->LBL_Infos->text(), question);
        QVERIFY(d->GB_Montant->isHidden());
        d->BBTN_ConnuOui->click();
        QVERIFY(!d->GB_Montant->isHidden());
        QVERIFY(d->BBTN_Ok->isDefault());
        // A wrong amount keeps the dialog open, with what was typed.
        for (const QString& wrong : {QString(), QStringLiteral("18500,75"),
                                     QStringLiteral("35 0a00"), QStringLiteral("2147483647")}) {
            d->Edt_Montant->clear();
            QTest::keyClicks(d->Edt_Montant, wrong);
            QCOMPARE(d->Edt_Montant->text(), wrong);
            d->BBTN_Ok->click();
            QVERIFY(d->isVisible());
        }
        d->Edt_Montant->clear();
        QTest::keyClicks(d->Edt_Montant, QStringLiteral("35000"));
        d->BBTN_Ok->click();
    });
    const QString caption = kind == 1 ? QStringLiteral("Combien je veux gagner\u202f? [DUPONT]")
                                      : QStringLiteral("Frais généraux de l'entreprise [DUPONT]");
    // When the known amount is accepted, the launcher stores it and does not open the rubric
    // screen.
    if (kind == 1)
        OpenProfitFunction(nullptr, caption);
    else
        OpenOverheadsFunction(nullptr, caption);
    QTest::qWait(100);
    QVERIFY(asked);
    QCOMPARE(modal.seen, QStringList{"Tfrm_Saisie"});  // the screen did not open
    // Each of the four wrong amounts showed the same refusal message.
    QCOMPARE(p.boxes.messages(),
             QStringList(4, QStringLiteral("Le montant saisi est incorrect\u202f!")));
    QCOMPARE(Project::storedTotal(kind), QStringLiteral("35000"));
    QCOMPARE(kind == 1 ? ReadProjectFigures().ProfitTotal : ReadProjectFigures().OverheadsTotal,
             35000);
    // On a new project the estimate is a line of its own at the end of the category.
    const QList<StoredLine> lines = Project::lines(kind, category);
    QCOMPARE(lines.size(), linesBefore + 1);
    QCOMPARE(lines.last().name, kind == 1 ? QStringLiteral("Bénéfice estimé")
                                          : QStringLiteral("Frais généraux estimés"));
    QCOMPARE(lines.last().amounts, (QList<int>{0, 0, 0, 0, 35000, 35000}));

    // Once a total is stored the screen opens straight away.
    bool opened = false;
    modal.seen.clear();
    modal.then<RubricScreen>([&](RubricScreen* s) {
        opened = true;
        QCOMPARE(s->windowTitle(), caption);
        QVERIFY(s->windowState() & Qt::WindowMaximized);
        s->BitBtn1->click();
    });
    if (kind == 1)
        OpenProfitFunction(nullptr, caption);
    else
        OpenOverheadsFunction(nullptr, caption);
    QTest::qWait(100);
    QVERIFY(!modal.seen.contains(QStringLiteral("Tfrm_Saisie")));  // not asked again
    QVERIFY(opened);
    QCOMPARE(Project::storedTotal(kind), QStringLiteral("35000"));
}

// Answering No opens the profit screen on Maison. Closing it with no amounts stores a profit of 0,
// which clears the computed contributions.
void TestInputs::launcherOpensTheScreenWhenDeclined() {
    Project p;
    Query(QStringLiteral("Update Taux set Montant_Taux = 50 where Cle_Taux > 2")).exec();
    bool opened = false;
    ModalDriver modal;
    modal.then<Tfrm_Saisie>([&](Tfrm_Saisie* d) { d->BBTN_Non->click(); });
    modal.then<RubricScreen>([&](RubricScreen* s) {
        opened = true;
        QCOMPARE(s->activeCategory(), 1);
        QCOMPARE(s->LBL_Categorie->text(), QStringLiteral("Total Maison"));
        s->BitBtn1->click();
    });
    OpenProfitFunction(nullptr, QStringLiteral("Combien je veux gagner\u202f? [DUPONT]"));
    QVERIFY(opened);
    // Closed with a profit of 0: the computed contributions go with it, the user's lines stay.
    QCOMPARE(ReadProjectFigures().ProfitTotal, 0);
    // The user's own contribution lines are all that remain of the sum, each at the 50 set above.
    QCOMPARE(Project::contributionsSum(), 100.0);
    // A kind other than 1 or 2 is answered false.
    QVERIFY(!AskKnownAmount(3));
}

// The window is made wide enough for the animated button to travel to x = 640.
void TestInputs::amortLabelAnimatesTheHelpButton() {
    Project p;
    Tfrm_FraisGeneraux screen;
    screen.resize(1500, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Records the x position and caption of the help button at each Move event. It returns false,
    // so the moves still happen.
    struct MoveRecorder : QObject {
        QList<int> lefts;
        QStringList captions;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Move) {
                lefts << static_cast<QWidget*>(o)->x();
                captions << static_cast<QPushButton*>(o)->text();
            }
            return false;
        }
    } recorder;
    screen.BBTN_AideAmort->installEventFilter(&recorder);
    const int home = screen.BBTN_AideAmort->x();

    // Category 4 (label index 3) slides the button one pixel at a time from 100 to 640, showing
    // "AIDE" during the slide. At the end it takes its full caption and returns to where it
    // started.
    QTest::mouseClick(screen.categoryLabels[3], Qt::LeftButton);
    QVERIFY(recorder.lefts.size() >= 541);
    for (int x = 100; x <= 640; ++x) QCOMPARE(recorder.lefts[x - 100], x);
    QCOMPARE(recorder.captions.first(), QStringLiteral("AIDE"));
    QCOMPARE(screen.BBTN_AideAmort->text(), QStringLiteral("Aide au calcul de l'amortissement"));
    QCOMPARE(screen.BBTN_AideAmort->x(), home);

    // Leaving for another category does not move the button, and coming back plays the slide once
    // more, starting once from 100.
    recorder.lefts.clear();
    QTest::mouseClick(screen.categoryLabels[2], Qt::LeftButton);
    QVERIFY(recorder.lefts.isEmpty());
    QTest::mouseClick(screen.categoryLabels[3], Qt::LeftButton);
    QCOMPARE(recorder.lefts.count(100), 1);
}

void TestInputs::depreciationDialogAsAUserDoes() {
    Tfrm_CalculAmort dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Calcul des amortissements"));
    // No choice is made at first: both panels are hidden, and with no line to report into the
    // report button is disabled.
    QCOMPARE(dialog.itemIndex(), -1);
    QVERIFY(dialog.PN_date->isHidden());
    QVERIFY(dialog.PN_Reste->isHidden());
    // Opened without a line to report into: said in one line, the button waits.
    QVERIFY(!dialog.BBTN_Reporter->isEnabled());
    QVERIFY(dialog.Lbl_Report->text().startsWith(QStringLiteral("Pour reporter le montant")));

    dialog.Item0->click();
    QVERIFY(dialog.PN_date->isHidden());
    QVERIFY(!dialog.PN_Reste->isHidden());
    QCOMPARE(QApplication::focusWidget(), dialog.edt_PxAchat);
    // The price field drops letters, so "3x000" reads "3000". Return moves focus to the life field
    // instead of closing the dialog.
    QTest::keyClicks(dialog.edt_PxAchat, QStringLiteral("3x000"));
    QCOMPARE(dialog.edt_PxAchat->text(), QStringLiteral("3000"));
    QTest::keyClick(dialog.edt_PxAchat, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.edt_Duree);
    QCOMPARE(dialog.Lbl_Resultat->text(), QStringLiteral("Résultat"));  // the life is still missing
    QTest::keyClicks(dialog.edt_Duree, QStringLiteral("5"));
    QTest::keyClick(dialog.edt_Duree, Qt::Key_Return);
    QVERIFY(dialog.isVisible());  // Enter moves on, it does not close
    QCOMPARE(dialog.Lbl_Resultat->text(),
             QStringLiteral("Le montant de l'amortissement pour l'année est de ") + Unit("600,00") +
                 QLatin1Char('.'));
    QVERIFY(!dialog.BBTN_Reporter->isEnabled());

    // To buy: from 1 January of this year, the date typed day, month, year.
    dialog.Item1->click();
    QVERIFY(!dialog.PN_date->isHidden());
    QCOMPARE(dialog.DateTimePicker1->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(dialog.DateTimePicker1->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(QApplication::focusWidget() == dialog.DateTimePicker1 ||
            QApplication::focusWidget()->parentWidget() == dialog.DateTimePicker1);
    QCOMPARE(dialog.Lbl_Prorata->text(),
             QStringLiteral("Achat le 01/01/%1\u00a0: la première année compte ses %2 jours, "
                            "l'annuité est entière.")
                 .arg(QDate::currentDate().year())
                 .arg(QDate::currentDate().daysInYear()));
    // The date is typed as eight digits, day, month and year. 1 July 2018 gives 184 of 365 days
    // and 302,47.
    QTest::keyClicks(dialog.DateTimePicker1, QStringLiteral("01072018"));
    QCOMPARE(dialog.DateTimePicker1->date(), QDate(2018, 7, 1));
    QCOMPARE(dialog.Lbl_Resultat->text(),
             QStringLiteral("Le montant de l'amortissement pour l'année est de ") + Unit("302,47") +
                 QLatin1Char('.'));
    QVERIFY(dialog.Lbl_Prorata->text().contains(QStringLiteral("184 jours sur 365")));

    // The impossible-life message appears once focus leaves the life field holding 0.
    dialog.edt_Duree->setFocus();
    dialog.edt_Duree->clear();
    QTest::keyClicks(dialog.edt_Duree, QStringLiteral("0"));
    dialog.edt_PxAchat->setFocus();
    QCOMPARE(
        dialog.Lbl_Resultat->text(),
        QStringLiteral("Calcul impossible\u00a0: la durée de vie doit être d'au moins un an."));
}

// The helper's example: a tool kit of 6 000 € over 5 years, bought on 1 January, reaches the line
// of the overheads grid with one click, as if typed under "ANN".
void TestInputs::depreciationReachesTheOverheadsLine() {
    // Category 4 holds Camionnette and the tool kit line, worth 300, and the stored total is
    // aligned with the lines first.
    Project p;
    p.setLines(2, 4, {QStringLiteral("Camionnette"), QStringLiteral("Caisse à outils")});
    p.setLineTotal(2, 4, 2, 300);
    StoreRubricTotalFromLines(2);
    const QString before = Project::storedTotal(2);
    Tfrm_FraisGeneraux screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectCategory(4);
    // The current cell is on row 1 so that the dialog knows which line to report into, and names
    // it between guillemets.
    screen.Grille->setCurrentCell(1, MonthColumn);
    ModalDriver modal;
    modal.then<Tfrm_CalculAmort>([](Tfrm_CalculAmort* d) {
        QVERIFY(d->Lbl_Report->text().contains(QStringLiteral("«\u00a0Caisse à outils\u00a0»")));
        d->Item1->click();
        QTest::keyClicks(d->edt_PxAchat, QStringLiteral("6000"));
        QTest::keyClick(d->edt_PxAchat, Qt::Key_Return);
        QTest::keyClicks(d->edt_Duree, QStringLiteral("5"));
        QTest::keyClick(d->edt_Duree, Qt::Key_Return);
        QCOMPARE(d->Lbl_Resultat->text(),
                 QStringLiteral("Le montant de l'amortissement pour l'année est de ") +
                     Unit("1" + NB + "200,00") + QLatin1Char('.'));
        QVERIFY(d->BBTN_Reporter->isEnabled());
        // Reporting closes the dialog and writes 1200 under ANN of row 1, as if typed. No message
        // box appears.
        d->BBTN_Reporter->click();
        QVERIFY(!d->isVisible());
    });
    screen.BBTN_AideAmort->click();
    QVERIFY(modal.finished());
    QVERIFY(p.boxes.shown.isEmpty());
    QCOMPARE(screen.Grille->Cells(YearColumn, 1), QStringLiteral("1200"));
    QCOMPARE(screen.Grille->Cells(TotalColumn, 1), QStringLiteral("1200"));
    QCOMPARE(screen.Grille->currentRow(), 1);
    QCOMPARE(Project::lines(2, 4)[1].amounts, (QList<int>{0, 0, 0, 0, 1200, 1200}));
    QCOMPARE(Project::lines(2, 4)[0].amounts.last(), 0);  // the other line stays
    // The line's 300 is replaced by 1200, so the stored total rises by 900 over its value before.
    QCOMPARE(Project::storedTotal(2), QString::number(before.toInt() - 300 + 1200));
    QCOMPARE(screen.Edt_Total->text(), Unit(FormatNumber(before.toInt() - 300 + 1200)));

    // On a row without a name, nothing can be reported: the button waits, with why.
    screen.Grille->setCurrentCell(5, MonthColumn);
    modal.then<Tfrm_CalculAmort>([](Tfrm_CalculAmort* d) {
        d->Item0->click();
        d->edt_PxAchat->setText(QStringLiteral("3000"));
        d->edt_Duree->setText(QStringLiteral("3"));
        d->CalculeAmortissement();
        QVERIFY(d->amount().has_value());
        QVERIFY(!d->BBTN_Reporter->isEnabled());
        QCOMPARE(d->Lbl_Report->text(),
                 QStringLiteral("Pour reporter le montant, choisissez d'abord une ligne nommée "
                                "dans la grille des frais."));
    });
    screen.BBTN_AideAmort->click();
    QVERIFY(modal.finished());
    QCOMPARE(Project::lines(2, 4).size(), 2);
}

// The grid starts with 9 rows and a text cell filled in both columns. After preparation it has 6
// rows, widths of 450 and 75, and emptied cells; the decimal column shows "0" and the text column
// is empty.
void TestInputs::recapGridPreset() {
    Grid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("Libellé"), 100, false),
                     GridColumn::decimal(QStringLiteral("Valeur"), 60, 2, false)});
    grid.setRowCount(9);
    grid.setCells(0, 8, QStringLiteral("reste"));
    grid.setCells(1, 0, QStringLiteral("12,5"));
    PrepareRecapGrid(&grid);
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.columnWidth(0), 450);
    QCOMPARE(grid.columnWidth(1), 75);
    QCOMPARE(grid.Cells(1, 0), QStringLiteral("0"));  // emptied: reads its default
    QCOMPARE(grid.Cells(0, 5), QString());
    QCOMPARE(grid.headerColour(0), CurrentPalette().gridHeader.back);
    QCOMPARE(grid.headerColour(1), CurrentPalette().gridHeader.back);
    // The Original look gives the headers a fixed grey. The Calm look is set again afterwards so
    // the next tests see it.
    SetCurrentLook(Look::Original);
    PrepareRecapGrid(&grid);
    QCOMPARE(grid.headerColour(1), QColor(204, 204, 204));
    SetCurrentLook(Look::Calm);
}

// The help folder is pointed at the application's path, where the page for rubric 2, category 1
// cannot be found.
void TestInputs::missingHelpPageIsReportedAndTheGridFilled() {
    Project p;
    p.setLines(2, 1, {QStringLiteral("Loyer du local")});
    HelpFolderOverride help(p.app.path());
    {
        Tfrm_FraisGeneraux screen;
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.shown[0].first, Dialogs::Kind::Error);
        QVERIFY2(p.boxes.last().contains(QStringLiteral("21.rtf")), qPrintable(p.boxes.last()));
        QCOMPARE(screen.Grille->Cells(NameColumn, 0), QStringLiteral("Loyer du local"));
        QVERIFY(screen.RE_Expl->toPlainText().isEmpty());
    }
}

// The test class is declared in this file with Q_OBJECT, so its moc output must be included here.
VELMO_TEST_MAIN(TestInputs)
#include "test_inputs.moc"
