/*
 * Tests the billing figures end to end on a fresh project per test. It covers the productive-time
 * grid and its totals, the coefficients and rates of the two billing cases, supplies and margin,
 * the hourly-rate sentences, the synthesis page and the main window's refresh. Inputs are written
 * straight into the project's tables by the SQL helpers below. Then either the computing functions
 * are called or the screens are driven with keys and clicks, and results are compared as the
 * French locale writes them. DiskCounter shows when a step writes nothing; ModalDriver works the
 * screens the main window opens modally.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

#include "billing/BillingWidgets.h"
#include "billing/Coefficients.h"
#include "billing/HourlyRates.h"
#include "billing/Supplies.h"
#include "billing/Synthesis.h"
#include "billing/TimeTotals.h"
#include "billing/UF_Achat.h"
#include "billing/UF_Coefficients.h"
#include "billing/UF_SaisieMargeBen.h"
#include "billing/UF_Synthese.h"
#include "billing/UF_TauxHoraire.h"
#include "billing/UF_temps.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "inputs/Rubrics.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/RichText.h"
#include "shell/Amounts.h"
#include "shell/Projects.h"
#include "shell/UF_Principal.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

namespace {

// "45 000" as the French locale writes it: a narrow no-break space between digits.
QString G(const char* text) {
    // A space between two digits becomes U+202F. "66 665 €" gives 66, U+202F, 665, and the space
    // before € stays as it is.
    static const QRegularExpression grouping(QStringLiteral("(?<=\\d) (?=\\d)"));
    return QString::fromUtf8(text).replace(grouping, QString(QChar(0x202F)));
}

QString G(const QString& text) {
    // Goes through UTF-8 to reuse the const char* overload.
    return G(text.toUtf8().constData());
}

QStringList G(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << G(t.toUtf8().constData());
    return out;
}

// "45 000 €", "86,00 %", "1 400 h" as the screens write them: a no-break space before the unit.
QString U(const QString& text) {
    // Runs G first. Then a space between a digit and €, % or h becomes U+00A0, when the unit ends
    // the word. "1 400 h" gives 1, U+202F, 400, U+00A0, h, while "2 heures" keeps its space.
    static const QRegularExpression unit(QStringLiteral("(?<=\\d) (?=[€%h](\\W|$))"));
    return G(text).replace(unit, QString(QChar(0x00A0)));
}

QStringList U(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << U(t);
    return out;
}

void Exec(const QString& sql) {
    Query(sql).exec();
}

QString Stored(const QString& sql) {
    Query q(sql);
    q.open();
    // Returns the first column of the first row as SQL text takes it, with a point for decimals
    // ("42.86"). Returns "none" when no row matches, so an absent coefficient compares unlike any
    // number.
    return q.eof() ? QStringLiteral("none") : FloatToSqlText(q.number(0));
}

QString StoredCoefficientText(CoefficientSlot slot) {
    return Stored(QStringLiteral("Select Valeur from Coefficient where Cas = %1 and Cle_Coeff = %2")
                      .arg(slot.billingCase)
                      .arg(slot.key));
}

// Every row of table Coefficient, to show that nothing moved.
QStringList CoefficientRows() {
    QStringList rows;
    // Ordered by case and key, so two snapshots compare equal only when no row was added, removed
    // or changed.
    Query q(QStringLiteral("Select Cas, Cle_Coeff, Valeur from Coefficient order by 1, 2"));
    for (q.open(); !q.eof(); q.next())
        rows << QStringLiteral("%1,%2=%3").arg(q.text(0), q.text(1), q.text(2));
    return rows;
}

void SetCoefficient(CoefficientSlot slot, const QVariant& value) {
    // Delete then insert keeps at most one row per slot. An invalid QVariant stops after the
    // delete, leaving the slot never stored.
    Exec(QStringLiteral("Delete from Coefficient where Cas = %1 and Cle_Coeff = %2")
             .arg(slot.billingCase)
             .arg(slot.key));
    if (value.isValid())
        Exec(QStringLiteral("Insert into Coefficient (Cas, Cle_Coeff, Valeur) values (%1, %2, %3)")
                 .arg(slot.billingCase)
                 .arg(slot.key)
                 .arg(value.toString()));
}

void SetOverheads(int overheads) {
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 2")
             .arg(overheads));
}

void SetTimeCounts(const QList<int>& typed) {  // weeks, holidays, days, public, unproductive, hours
    // The typed counts go to these keys in order. Keys 3, 5, 8 and 10 are derived, as the expected
    // counts in timeTotals_data show.
    const int keys[] = {1, 2, 4, 6, 7, 9};
    for (int i = 0; i < typed.size(); ++i)
        Exec(QStringLiteral("Update Temps set Nb_Temps = %1 where Cle_temps = %2")
                 .arg(typed[i])
                 .arg(keys[i]));
}

QList<int> StoredCounts() {
    QList<int> counts;
    Query q(QStringLiteral("Select Nb_Temps from Temps order by Cle_temps"));
    for (q.open(); !q.eof(); q.next()) counts << q.integer(0);
    return counts;
}

// The stored totals of a project as the screens would have left them.
void SetTotals(int profit, int overheads, int contributions) {
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
             .arg(profit));
    SetOverheads(overheads);
    // Every rate row above key 2 is zeroed, then key 6 alone receives the contributions amount.
    Exec(QStringLiteral("Update Taux set Montant_Taux = 0 where Cle_Taux > 2"));
    Exec(QStringLiteral("Update Taux set Montant_Taux = %1 where Cle_Taux = 6").arg(contributions));
}

// The figures the project now holds.
ProjectFigures Figures() {
    return ReadProjectFigures();
}

// The inputs of the coefficients: overheads, time totals, hours, margin, supplies.
struct BillingInputs {
    // The defaults are the worked example. 18 000 of overheads + 9 692 of management pay + 32 307
    // of productive pay give the 59 999 turnover to achieve, over 1 400 hours.
    int profit = 30000;
    int overheads = 18000;
    int managementPay = 9692;
    int productivePay = 32307;
    int hours = 1400;
    double marginOnCost = -1;  // -1: never stored
    int supplies = 10000;
    double coefficient = 1.3;

    // Writes the pay totals and the hours as stored results, without running the time computation,
    // so a test can set them apart from the grid.
    void store() const {
        Exec(QStringLiteral("Update Rubriques set Total_Rubrique = %1 where cle_rubrique = 1")
                 .arg(profit));
        SetOverheads(overheads);
        Exec(QStringLiteral("Update Total_Temps set Valeur = %1 where cle_temps = 3")
                 .arg(productivePay));
        Exec(QStringLiteral("Update Total_Temps set Valeur = %1 where cle_temps = 4")
                 .arg(managementPay));
        Exec(QStringLiteral("Update Temps set Nb_Temps = %1 where Cle_temps = 10").arg(hours));
        // A negative margin removes the row, so whatever applies to a margin never stored applies.
        SetCoefficient(Slot::MarginOnCost, marginOnCost < 0 ? QVariant() : QVariant(marginOnCost));
        SetCoefficient(Slot::Supplies, supplies);
        SetCoefficient(Slot::SuppliesCoefficient, coefficient);
    }
};

// The worked example of the coefficients, with the profit and contributions behind it.
BillingInputs WorkedExample() {
    // Contributions come only from SetTotals; store() then writes profit and overheads again with
    // the same values.
    SetTotals(30000, 18000, 12000);
    BillingInputs in;
    in.store();
    return in;
}

template <typename T = QWidget>
T* Child(QObject* parent, const QString& name) {
    // qFatal ends the whole run on a missing child, so a renamed widget fails at once instead of
    // through a null pointer.
    T* c = parent->findChild<T*>(name);
    if (!c) qFatal("missing child %s", qPrintable(name));
    return c;
}

QString LabelText(QObject* w, const char* name) {
    return Child<QLabel>(w, QString::fromLatin1(name))->text();
}

// The lines of a memo as it holds them (no-break spaces kept).
QStringList Lines(const QTextEdit* memo) {
    // toPlainText would turn no-break spaces into plain ones. The raw text keeps them and
    // separates paragraphs with U+2029.
    return memo->document()->toRawText().split(QChar::ParagraphSeparator);
}

// Clicks a choice on its caption, as a user does.
void ClickChoice(QAbstractButton* choice) {
    // Clicks 10 pixels in and halfway down, where the indicator and caption are, rather than at
    // the widget's centre.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(10, choice->height() / 2));
}

// Types into a field (replacing its text) and leaves it as a user does.
void TypeField(QLineEdit* field, const QString& text) {
    // Selecting all first makes the typing replace the text. Tab moves the focus away so the
    // field's leave handling runs, and processEvents lets what it queued run too.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// The figures of the cases as the coefficient screen writes them.
QStringList Case1Texts(const Case1Figures& f) {
    // The order matches the case1 column of coefficients_data.
    return {CentsText(f.baseRate),           FormatNumber(f.coefficient, 2),
            PercentText(f.percent, 2),       CentsText(f.rateBeforeMargin),
            PercentText(f.marginOnSales, 0), CentsText(f.rateWithMargin),
            EurosText(f.annualTurnover)};
}

QStringList Case3Texts(const Case3Figures& f) {
    // The order matches the case3 column of coefficients_data.
    return {FormatNumber(f.suppliesCoefficientBeforeMargin, 2),
            PercentText(f.suppliesPercent, 2),
            EurosText(f.suppliesTurnover),
            EurosText(f.labourTurnover),
            FormatNumber(f.labourCoefficientShown, 3),
            PercentText(f.labourPercent, 2),
            CentsText(f.rateBeforeMargin),
            EurosText(f.suppliesSales),
            EurosText(f.labourSales),
            EurosText(f.totalSales),
            CentsText(f.rateWithMargin),
            EurosText(f.annualTurnover)};
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestBilling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Productive time
    void timeTotals_data();
    void timeTotals();
    void timeTotalsWithoutProject();
    void typedCounts_data();
    void typedCounts();
    void timeScreen();

    // Coefficients
    void coefficients_data();
    void coefficients();
    void divisionByZeroStoresNothing_data();
    void divisionByZeroStoresNothing();
    void storedAsShown();
    void suppliesThatAreNotWholeLeaveCase1Stored();
    void missingResaleCoefficientIsOne();
    void coefficientScreenShowsAndStoresBothCases();
    void coefficientScreenRefusesAnEmptyTimeGrid();
    void helpPagesExplainTheCases_data();
    void helpPagesExplainTheCases();

    // Supplies and margin
    void suppliesFormulas_data();
    void suppliesFormulas();
    void tradeShareFollowsTheTotals();
    void marginStoredOnCost_data();
    void marginStoredOnCost();
    void marginOfZeroStaysZero();
    void suppliesDialogAsAUserDoes();
    void suppliesDialogRefusesBadFigures_data();
    void suppliesDialogRefusesBadFigures();
    void suppliesOfZeroForgetNoChoice();
    void marginDialog_data();
    void marginDialog();

    // Hourly rates
    void hourlyRateSentences_data();
    void hourlyRateSentences();
    void hourlyRateScreen();

    // Synthesis
    void synthesisPageBytes();
    void synthesisWithoutSuppliesHasTwoTables();
    void synthesisWindowWritesShowsAndPrints();
    void synthesisRefusesAnEmptyTimeGrid();

    // Refresh
    void refreshWritesOnlyWhatChanged();
    void refreshReportsWhatItCannotCompute();
    void everyScreenFeedsTheOthers();
    void readOnlyProjectIsShownAsStored();

    // A rate is never wrong without a word; a figure has one value everywhere
    void noRateFromWhatCannotBill_data();
    void noRateFromWhatCannotBill();
    void yearTotalsNeverWrap();
    void sameFigureOnEveryScreen_data();
    void sameFigureOnEveryScreen();

private:
    // Created anew by init() for every test and destroyed by cleanup(), so each test starts on its
    // own project folder.
    std::unique_ptr<ProjectFixture> project_;
    // Points into project_; it is cleared before project_ is reset, so it never outlives the
    // recorder.
    DialogRecorder* boxes_ = nullptr;
};

void TestBilling::initTestCase() {
    // Done once for the run, before init() opens the first project.
    RegisterCountingVfs();
}

void TestBilling::init() {
    project_ = std::make_unique<ProjectFixture>();
    boxes_ = &project_->boxes;
}

void TestBilling::cleanup() {
    // Clears any print-dialog runner a test set, since its lambda can hold references to that
    // test's locals.
    Tfrm_Synthese::SetPrintDialogRunner({});
    boxes_ = nullptr;
    project_.reset();
}

// ---------------------------------------------------------------------------------------------
// Productive time

void TestBilling::timeTotals_data() {
    QTest::addColumn<QList<int>>("typed");    // weeks, holidays, days, public, unproductive, hours
    QTest::addColumn<QList<int>>("counts");   // the ten stored counts
    QTest::addColumn<QStringList>("totals");  // Total_Temps 1 to 4 as stored
    QTest::addColumn<QStringList>("texts");   // TimeTotalText 1 to 4
    // 52 − 5 = 47 weeks, × 5 = 235 days, − 10 − 25 = 200 productive days, × 7 = 1 400 hours. 200
    // of the year's 52 × 5 = 260 days is 76.923 %. Of the 42 000 of profit and contributions, ×
    // 0.76923 = 32 307.7 is stored as 32 307, and × 0.23077 = 9 692.3 as 9 692.
    QTest::newRow("worked example")
        << QList<int>{52, 5, 5, 10, 25, 7} << QList<int>{52, 5, 47, 5, 235, 10, 25, 200, 7, 1400}
        << QStringList{"76.9230769230769", "23.0769230769231", "32307", "9692"}
        << QStringList{"76,92 %", "23,08 %", "32307", "9692"};
    // The stored counts keep what the grid holds at 0; the pay overshoots.
    QTest::newRow("more days off than workable days")
        << QList<int>{52, 50, 5, 10, 25, 7} << QList<int>{52, 50, 2, 5, 10, 10, 25, -25, 7, -175}
        << QStringList{"-9.61538461538462", "109.615384615385", "-4038", "46038"}
        << QStringList{"-9,62 %", "109,62 %", "-4038", "46038"};
    // No week: the derived counts run negative (0 − 10 − 25 = −35 days, × 7 = −245 h), while the
    // productive share and both pays stay 0.
    QTest::newRow("no week in the year")
        << QList<int>{0, 0, 5, 10, 25, 7} << QList<int>{0, 0, 0, 5, 0, 10, 25, -35, 7, -245}
        << QStringList{"0", "100", "0", "0"} << QStringList{"0,00 %", "100,00 %", "0", "0"};
    // No day in the week: every derived count is 0 and the unproductive share is 100 %.
    QTest::newRow("no day in the week")
        << QList<int>{52, 5, 0, 0, 0, 8} << QList<int>{52, 5, 47, 0, 0, 0, 0, 0, 8, 0}
        << QStringList{"0", "100", "0", "0"} << QStringList{"0,00 %", "100,00 %", "0", "0"};
    // Holidays count against the whole year, not the weeks worked.
    QTest::newRow("holidays lower the share")
        << QList<int>{52, 6, 5, 0, 0, 7} << QList<int>{52, 6, 46, 5, 230, 0, 0, 230, 7, 1610}
        << QStringList{"88.4615384615385", "11.5384615384615", "37153", "4846"}
        << QStringList{"88,46 %", "11,54 %", "37153", "4846"};
}

void TestBilling::timeTotals() {
    QFETCH(QList<int>, typed);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, texts);
    // Profit 30 000 and contributions 12 000 make the 42 000 split between the two pays; the
    // overheads take no part in it.
    SetTotals(30000, 0, 12000);
    SetTimeCounts(typed);
    RecomputeTimeTotals(30000, 12000);
    QCOMPARE(StoredCounts(), counts);
    for (int key = 1; key <= 4; ++key) {
        QCOMPARE(
            Stored(QStringLiteral("Select Valeur from Total_Temps where cle_temps = %1").arg(key)),
            totals[key - 1]);
        QCOMPARE(TimeTotalText(key), texts[key - 1]);
    }
    // The productive-hours item reads the last of the ten stored counts.
    QCOMPARE(TimeItemText(ProductiveHoursKey), QString::number(counts.last()));

    // A second run finds everything in place and writes nothing.
    DiskCounter counter;
    RecomputeTimeTotals(30000, 12000);
    QCOMPARE(counter.syncs(), 0L);
}

void TestBilling::timeTotalsWithoutProject() {
    // Written to the first project, which is then closed.
    SetTimeCounts({52, 5, 5, 10, 25, 8});
    ProjectDatabase().disconnect();
    ClearCurrentProject();
    // With no project these calls must not throw, and the hours read as 0.
    RecomputeTimeTotals(30000, 12000);
    QCOMPARE(TimeItemText(ProductiveHoursKey), QStringLiteral("0"));
    RecomputeCoefficients(Figures());
    RecomputeSupplies(Figures());
    // The new project starts from the skeleton, so it shows the skeleton's 1 400 hours, not the
    // 8-hour day written above.
    project_->app.openNewProject(QStringLiteral("AUTRE"));
    QCOMPARE(TimeItemText(ProductiveHoursKey), QStringLiteral("1400"));
}

void TestBilling::typedCounts_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: taken
    QTest::addColumn<int>("hours");        // productive hours after it
    // The row is the key minus one. 51 weeks: 51 − 5 = 46, × 5 = 230 days, − 35 = 195, × 7 = 1 365
    // hours.
    QTest::newRow("weeks in the year") << 0 << "51"
                                       << "" << 1365;
    // A refused count leaves the worked 1 400 hours in place.
    QTest::newRow("53 weeks")
        << 0 << "53"
        << "Nombre de semaines de l'année\u00a0: la valeur doit être comprise "
           "entre 0 et 52."
        << 1400;
    QTest::newRow("holidays beyond the year")
        << 1 << "60"
        << "Nombre de semaines prises pour les vacances\u00a0: la valeur doit être comprise entre "
           "0 et "
           "52."
        << 1400;
    QTest::newRow("eight days a week")
        << 3 << "8"
        << "Nombre de jours pouvant être travaillés dans la semaine\u00a0: la valeur doit être "
           "comprise entre 0 et 7."
        << 1400;
    QTest::newRow("more days than the year holds")
        << 6 << "367"
        << "Nombre de jours improductifs et de formation dans l'année\u00a0: la valeur doit être "
           "comprise entre 0 et 366."
        << 1400;
    QTest::newRow("25 hours a day")
        << 8 << "25"
        << "Nombre d'heures par jour\u00a0: la valeur doit être comprise "
           "entre 0 et 24."
        << 1400;
    QTest::newRow("decimals") << 8 << "7,5"
                              << "Nombre d'heures par jour\u00a0: saisissez un nombre entier, sans "
                                 "décimales."
                              << 1400;
    QTest::newRow("letters")
        << 5 << "1O"
        << "Nombre de jours fériés et ponts dans l'année\u00a0: «\u00a01O\u00a0» n'est pas "
           "un nombre."
        << 1400;
    QTest::newRow("two separators")
        << 5 << "1.2,3"
        << "Nombre de jours fériés et ponts dans l'année\u00a0: «\u00a01.2,3\u00a0» "
           "contient plus d'un séparateur décimal."
        << 1400;
    // Row 2 holds key 3, the weeks left after holidays, which the grid derives.
    QTest::newRow("derived row") << 2 << "40"
                                 << "Ce nombre est calculé\u00a0: il ne peut pas être saisi."
                                 << 1400;
    // An emptied cell is 0, stored as the grid computed it.
    QTest::newRow("emptied") << 5 << ""
                             << "" << 1470;
}

void TestBilling::typedCounts() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, hours);
    SetTotals(30000, 0, 12000);
    // typeCount either stores the count and the totals it moves, or throws a VelmoError and stores
    // nothing; the two branches check one each.
    TimeSheet sheet(Figures());
    const QList<int> before = StoredCounts();
    // The productive share and productive pay before typing, to tell whether the totals moved.
    const QStringList totals{TimeTotalText(1), TimeTotalText(3)};
    try {
        sheet.typeCount(row, typed);
        QVERIFY2(message.isEmpty(), "the count must be refused");
        QCOMPARE(StoredCounts().at(row), GroupedTextToInt(typed));
        QVERIFY(QStringList({TimeTotalText(1), TimeTotalText(3)}) != totals);
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(StoredCounts(), before);
        QCOMPARE(QStringList({TimeTotalText(1), TimeTotalText(3)}), totals);
    }
    // Checked on both paths: the sheet and the stored figure agree on the hours after an accepted
    // or a refused count.
    QCOMPARE(sheet.count(ProductiveHoursKey - 1), hours);
    QCOMPARE(QueryProductiveHours(), hours);
}

void TestBilling::timeScreen() {
    SetTotals(30000, 0, 12000);
    Tfrm_Temps screen;
    QVERIFY(screen.prepared());
    screen.show();
    // Keys go to the focused window, so the screen must be active before anything is typed.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    Grid* grid = screen.Grille;
    QCOMPARE(grid->Cells(0, 9), QStringLiteral("Nombre d'heures productives dans l'année"));
    // The opening grid is the fresh project's: 200 days of 7 hours.
    QCOMPARE(grid->displayText(1, 9), G("1 400"));
    QCOMPARE(grid->Cells(2, 9), QStringLiteral("HEURES"));
    // Typed counts on the typed ground, worked-out ones on the results' ground and in bold.
    QCOMPARE(grid->cellColour(1, 0), CurrentPalette().typedCell.back);
    QVERIFY(!grid->cellBold(1, 0));
    QCOMPARE(grid->cellColour(1, 2), CurrentPalette().computedCell.back);
    QVERIFY(grid->cellBold(1, 2));
    QVERIFY(grid->cellColour(1, 2) != grid->cellColour(1, 0));
    // The help says where the time goes.
    QVERIFY(screen.RE_Expl->toPlainText().startsWith(QStringLiteral("Temps productif")));
    QVERIFY(screen.RE_Expl->toPlainText().contains(QStringLiteral("intempéries")));
    QVERIFY(!grid->editCell(1, 9));  // derived
    QVERIFY(!grid->editCell(0, 0));  // caption

    // Row 8, column 1 is the hours per day: 200 days × 8 = 1 600 hours, stored at once and with no
    // message.
    TypeInGrid(grid, 1, 8, QStringLiteral("8"));
    QCOMPARE(grid->displayText(1, 9), G("1 600"));
    QCOMPARE(QueryProductiveHours(), 1600);
    QVERIFY(boxes_->shown.isEmpty());

    // 60 weeks is refused with a box, and the cell shows the former 52 again.
    TypeInGrid(grid, 1, 0, QStringLiteral("60"));
    QCOMPARE(
        boxes_->last(),
        QStringLiteral(
            "Nombre de semaines de l'année\u00a0: la valeur doit être comprise entre 0 et 52."));
    QCOMPARE(grid->displayText(1, 0), QStringLiteral("52"));
    QCOMPARE(StoredCounts().first(), 52);

    // More days off than the year holds: no productive hours shown, the stored count negative.
    TypeInGrid(grid, 1, 6, QStringLiteral("250"));
    // With 250 unproductive days, 235 − 10 − 250 = −25 days remain. The screen leaves the hours
    // blank while −25 × 8 = −200 is stored.
    QCOMPARE(grid->displayText(1, 7), QStringLiteral("-25"));
    QCOMPARE(grid->displayText(1, 9), QString());
    QCOMPARE(QueryProductiveHours(), -200);
    // Back to 25, so that 1 600 hours hold again when the screen closes.
    TypeInGrid(grid, 1, 6, QStringLiteral("25"));

    // The four totals stay as they were at opening; F12 shows them.
    QVERIFY(screen.Panel2->isHidden());
    QTest::keyClick(&screen, Qt::Key_F12);
    QVERIFY(screen.Panel2->isVisible());
    QCOMPARE(screen.Edt_TpsProd->text(), QStringLiteral("76,92 %"));
    QCOMPARE(screen.edt_RemTpsProd->text(), U("32 307 €"));
    QCOMPARE(screen.Edt_RemTpsDir->text(), U("9 692 €"));
    QCOMPARE(screen.Edt_TpsImprod->accessibleName(),
             QStringLiteral("Coefficient de temps improductif"));

    // Closing through Panel1 leaves the 1 600 hours in the project's figures.
    screen.Panel1->click();
    QCOMPARE(Figures().ProductiveHours, 1600);
}

// ---------------------------------------------------------------------------------------------
// Coefficients

void TestBilling::coefficients_data() {
    QTest::addColumn<int>("overheads");
    QTest::addColumn<int>("managementPay");
    QTest::addColumn<int>("hours");
    QTest::addColumn<double>("marginOnCost");  // -1: never stored
    QTest::addColumn<int>("supplies");
    QTest::addColumn<double>("coefficient");
    // base, coefficient, %, rate before margin, margin, rate with margin, turnover
    QTest::addColumn<QStringList>("case1");
    // supplies coefficient and %, supplies turnover, left on labour, labour coefficient and %,
    // rate before margin, sales of supplies, of labour, total, rate with margin, turnover
    QTest::addColumn<QStringList>("case3");
    QTest::addColumn<QStringList>("stored");  // (1,1) (1,2) (1,3) (3,3) (3,4) (3,5)

    // Case 1: 32 307 / 1 400 = 23.08; 59 999 / 32 307 = 1.86, so 86 %; 59 999 / 1 400 = 42.86; at
    // 10 % of the price, / 0.9 = 47.62, and 59 999 / 0.9 = 66 665. Case 3: 1.3 × 0.9 = 1.17, so 10
    // 000 of supplies sell for 11 700. 69 999 − 11 700 = 58 299 is left on labour: / 32 307 =
    // 1.805, / 1 400 = 41.64, / 0.9 = 46.27. Turnover 69 999 / 0.9 = 77 776.
    QTest::newRow("worked example")
        << 18000 << 9692 << 1400 << -1.0 << 10000 << 1.3
        << QStringList{"23,08 €", "1,86", "86,00 %", "42,86 €", "10 %", "47,62 €", "66 665 €"}
        << QStringList{"1,17",    "17,00 %",  "11 700 €", "58 299 €", "1,805",   "80,50 %",
                       "41,64 €", "11 700 €", "58 299 €", "69 999 €", "46,27 €", "77 776 €"}
        << QStringList{"42.86", "11.11", "47.62", "41.64", "11.11", "46.27"};
    // Margin 0: each rate with margin equals the one before it, and the supplies coefficient keeps
    // its full 1.3.
    QTest::newRow("margin 0") << 18000 << 9692 << 1400 << 0.0 << 10000 << 1.3
                              << QStringList{"23,08 €", "1,86",    "86,00 %", "42,86 €",
                                             "0 %",     "42,86 €", "59 999 €"}
                              << QStringList{"1,30",     "30,00 %",  "13 000 €", "56 999 €",
                                             "1,764",    "76,40 %",  "40,71 €",  "13 000 €",
                                             "56 999 €", "69 999 €", "40,71 €",  "69 999 €"}
                              << QStringList{"42.86", "0", "42.86", "40.71", "0", "40.71"};
    // 9 900 % on cost is 99 % of the price. 42.856 × 100 gives 4 285.64, from the unrounded rate.
    // 1.3 × 0.01 = 0.013 shows as 0,01, that is −99 %.
    QTest::newRow("margin 99 % of the price")
        << 18000 << 9692 << 1400 << 9900.0 << 10000 << 1.3
        << QStringList{"23,08 €", "1,86", "86,00 %", "42,86 €", "99 %", "4 285,64 €", "5 999 900 €"}
        << QStringList{"0,01",    "-99,00 %", "130 €",    "69 869 €", "2,163",      "116,30 %",
                       "49,91 €", "130 €",    "69 869 €", "69 999 €", "4 991,00 €", "6 999 900 €"}
        << QStringList{"42.86", "9900", "4285.64", "49.91", "9900", "4991"};
    // 40 hours: 32 307 / 40 = 807.68 and 59 999 / 40 = 1 499.98, grouped in the shown text but not
    // in the stored one.
    QTest::newRow("rates above 1 000")
        << 18000 << 9692 << 40 << 11.11 << 10000 << 1.3
        << QStringList{"807,68 €", "1,86",       "86,00 %", "1 499,98 €",
                       "10 %",     "1 666,62 €", "66 665 €"}
        << QStringList{"1,17",       "17,00 %",  "11 700 €", "58 299 €", "1,805",      "80,50 %",
                       "1 457,47 €", "11 700 €", "58 299 €", "69 999 €", "1 619,39 €", "77 776 €"}
        << QStringList{"1499.98", "11.11", "1666.62", "1457.47", "11.11", "1619.39"};
    // The turnover does not exceed the productive pay: coefficient 1, rates still computed.
    QTest::newRow("no overheads")
        << 0 << 0 << 1400 << 11.11 << 0 << 1.0
        << QStringList{"23,08 €", "1,00", "0,00 %", "23,08 €", "10 %", "25,64 €", "35 896 €"}
        << QStringList{"0,90",    "-10,00 %", "0 €",      "32 307 €", "1,000",   "0,00 %",
                       "23,08 €", "0 €",      "32 307 €", "32 307 €", "25,64 €", "35 896 €"}
        << QStringList{"23.08", "11.11", "25.64", "23.08", "11.11", "25.64"};
    // A labour coefficient under 1 shows as 1,000; the rate uses it as it is.
    QTest::newRow("supplies carry the overheads")
        << 18000 << 9692 << 1400 << 11.11 << 100000 << 1.5
        << QStringList{"23,08 €", "1,86", "86,00 %", "42,86 €", "10 %", "47,62 €", "66 665 €"}
        << QStringList{"1,35",    "35,00 %",   "135 001 €", "24 998 €",  "1,000",   "0,00 %",
                       "17,86 €", "135 001 €", "24 998 €",  "159 999 €", "19,84 €", "177 775 €"}
        << QStringList{"42.86", "11.11", "47.62", "17.86", "11.11", "19.84"};
}

void TestBilling::coefficients() {
    QFETCH(int, overheads);
    QFETCH(int, managementPay);
    QFETCH(int, hours);
    QFETCH(double, marginOnCost);
    QFETCH(int, supplies);
    QFETCH(double, coefficient);
    QFETCH(QStringList, case1);
    QFETCH(QStringList, case3);
    QFETCH(QStringList, stored);
    BillingInputs in;
    in.overheads = overheads;
    in.managementPay = managementPay;
    in.hours = hours;
    in.marginOnCost = marginOnCost;
    in.supplies = supplies;
    in.coefficient = coefficient;
    in.store();

    // LoadBillingBase reads the stored inputs; the case functions compute from it without storing.
    // RecomputeCoefficients then writes the six values checked below.
    const BillingBase base = LoadBillingBase(Figures());
    const Case1Figures c1 = ComputeCase1(base);
    QCOMPARE(Case1Texts(c1), U(case1));
    const Case3Figures c3 = ComputeCase3(base, supplies, coefficient);
    QCOMPARE(Case3Texts(c3), U(case3));
    // Both cases start from the same base rate.
    QCOMPARE(c3.baseRate, c1.baseRate);

    RecomputeCoefficients(Figures());
    const QStringList after{StoredCoefficientText(Slot::Case1RateBeforeMargin),
                            StoredCoefficientText(Slot::MarginOnCost),
                            StoredCoefficientText(Slot::Case1RateWithMargin),
                            StoredCoefficientText(Slot::Case3RateBeforeMargin),
                            StoredCoefficientText(Slot::Case3MarginOnCost),
                            StoredCoefficientText(Slot::Case3RateWithMargin)};
    QCOMPARE(after, stored);
    const BillingFigures billing = LoadBillingFigures(Figures());
    QCOMPARE(billing.RateHours, double(hours));
    // The turnover to achieve is the sum of the three stored totals, 59 999 in the worked example.
    QCOMPARE(billing.TurnoverToAchieve, double(overheads + in.managementPay + in.productivePay));
    const QString shown = FormatNumber(c3.labourCoefficientShown, 3);
    // The billing figure follows the labour coefficient as shown, except that one shown as 1,000
    // is used as computed, as in the row where supplies carry the overheads.
    QCOMPARE(FormatNumber(billing.LabourCoefficient, 3),
             shown == QStringLiteral("1,000") ? FormatNumber(c3.labourCoefficient, 3) : shown);
    // The refresh neither stores the supplies nor the case.
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QString::number(supplies));
    // RecomputeCoefficients writes no current case, so the fresh project still reads 0.
    QCOMPARE(CurrentBillingCase(), 0);
}

void TestBilling::divisionByZeroStoresNothing_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("productivePay");
    QTest::addColumn<int>("managementPay");
    QTest::addColumn<QString>("message");
    QTest::newRow("no productive hours")
        << 0 << 32307 << 9692
        << "Le temps productif de l'année est de 0 h\u00a0: les taux horaires ne peuvent pas être "
           "calculés. Revoyez la grille du temps productif (semaines, jours et heures "
           "travaillés).";
    // These pays are what the time grid stores for −175 hours, as in the second row of
    // timeTotals_data.
    QTest::newRow("negative productive hours")
        << -175 << -4038 << 46038
        << "Le temps productif de l'année est de -175 h\u00a0: les taux horaires ne peuvent pas "
           "être "
           "calculés. Revoyez la grille du temps productif (semaines, jours et heures "
           "travaillés).";
    QTest::newRow("no pay for productive time")
        << 1400 << 0 << 500
        << "La rémunération du temps productif est de 0 euros\u00a0: les taux horaires ne peuvent "
           "pas "
           "être calculés. Saisissez d'abord le bénéfice que vous voulez gagner.";
}

void TestBilling::divisionByZeroStoresNothing() {
    QFETCH(int, hours);
    QFETCH(int, productivePay);
    QFETCH(int, managementPay);
    QFETCH(QString, message);
    BillingInputs in;
    in.hours = hours;
    in.productivePay = productivePay;
    in.managementPay = managementPay;
    in.marginOnCost = 11.11;
    in.store();
    // Seeded so the comparison below shows that neither refusal overwrote a stored rate.
    SetCoefficient(Slot::Case1RateBeforeMargin, 40.5);
    const QStringList before = CoefficientRows();
    // Both the refresh and the billing figures must refuse these inputs with the same message.
    for (const auto& compute : {std::function<void()>([] { RecomputeCoefficients(Figures()); }),
                                std::function<void()>([] { LoadBillingFigures(Figures()); })}) {
        try {
            compute();
            QFAIL("the division by zero must be refused");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), message);
        }
    }
    QCOMPARE(CoefficientRows(), before);

    // The coefficient screen does not open on it, and the synthesis neither.
    Tfrm_Coefficients screen;
    // The screen refuses at creation with the same message and writes nothing.
    QVERIFY(!screen.prepared());
    QCOMPARE(screen.creationError(), message);
    QCOMPARE(CoefficientRows(), before);
    // The synthesis reads the same figures and must throw too.
    try {
        SynthesisPageLines();
        QFAIL("the synthesis must refuse it too");
    } catch (const VelmoError&) {
    }
}

void TestBilling::storedAsShown() {
    // A figure is stored as the screen shows it, grouping and all.
    StoreCoefficient(Slot::Case1RateBeforeMargin, RoundAsShown(1234.555, 2));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), QStringLiteral("1234.56"));
    QCOMPARE(FormatNumber(StoredCoefficientValue(Slot::Case1RateBeforeMargin), 2), G("1 234,56"));
    const CoefficientSlot unknown{7, 1};
    StoreCoefficient(unknown, 12345);  // a missing row is inserted
    QCOMPARE(StoredCoefficientText(unknown), QStringLiteral("12345"));
    // An equal value is not written again.
    DiskCounter counter;
    {
        Transaction t;
        // Storing the equal value in a committed transaction makes no sync: equal values are not
        // written again.
        StoreCoefficient(Slot::Case1RateBeforeMargin, 1234.56);
        t.commit();
    }
    QCOMPARE(counter.syncs(), 0L);
    // CoefficientText uses the decimal comma but no grouping.
    QCOMPARE(CoefficientText(Slot::Case1RateBeforeMargin), QStringLiteral("1234,56"));
}

void TestBilling::suppliesThatAreNotWholeLeaveCase1Stored() {
    BillingInputs in;
    in.marginOnCost = 11.11;
    in.store();
    // 10 000.5 of supplies is not a whole amount. The message quotes it, case 1 is still computed
    // and stored (42.86), and case 3 keeps the seeded 12.
    SetCoefficient(Slot::Supplies, 10000.5);
    SetCoefficient(Slot::Case3RateBeforeMargin, 12);
    QVERIFY(RecomputeCoefficients(Figures()).contains(QStringLiteral("10000,5")));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), QStringLiteral("42.86"));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateBeforeMargin), QStringLiteral("12"));
    // The same through the amounts refresh: said, case 1 stored all the same.
    SetCoefficient(Slot::Case1RateBeforeMargin, 40);
    QVERIFY(RefreshAmounts().problem.contains(QStringLiteral("10000,5")));
    QVERIFY(StoredCoefficientText(Slot::Case1RateBeforeMargin) != QStringLiteral("40"));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateBeforeMargin), QStringLiteral("12"));
}

void TestBilling::missingResaleCoefficientIsOne() {
    WorkedExample();
    SetCoefficient(Slot::SuppliesCoefficient, QVariant());
    RecomputeCoefficients(Figures());
    const BillingBase base = LoadBillingBase(Figures());
    // With the coefficient row gone, case 3 is computed as with a coefficient of 1.
    QCOMPARE(StoredCoefficientValue(Slot::Case3RateBeforeMargin),
             ComputeCase3(base, 10000, 1).rateBeforeMargin);
    // One reading everywhere: the rate sentences and the synthesis read 1 as well.
    const RateExplanation e = ExplainRates(CaseWithSupplies, Figures());
    QCOMPARE(ExplainedFigureText(e.figures.at(3)), QStringLiteral("1,000"));
    QCOMPARE(CaseSuppliesCoefficient(CaseWithSupplies), 1.0);
    const QString page = SynthesisPageLines().join(QLatin1Char('\n'));
    QVERIFY(
        page.contains(QStringLiteral("fourniture avec marge bénéficiaire\u00a0: </td>\n"
                                     "<td><div align=\"right\">1,00</div></td>")));
    // A coefficient taken as 0 would give 0 × 0.9 − 1 = −100 %.
    QVERIFY(!page.contains(QStringLiteral("-100,00")));
    // The coefficient screen stores it as 1, so that quotes resell supplies at their cost.
    Tfrm_Coefficients screen;
    screen.Lbl_Cas3Click();
    // 1 × 0.9 before margin shows as 0,90.
    QCOMPARE(LabelText(&screen, "Lbl_TotCoeffFourniture"), QStringLiteral("0,90"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesCoefficient), QStringLiteral("1"));
}

void TestBilling::coefficientScreenShowsAndStoresBothCases() {
    WorkedExample();
    // Sets every case-0 row to 3, among them the stored case, which the screen must not open on.
    Exec(QStringLiteral("Update Coefficient set Valeur = 3 where Cas = 0"));
    Tfrm_Coefficients screen;
    QVERIFY2(screen.prepared(), qPrintable(screen.creationError()));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Opens on case 1, whatever case is stored, and stores its figures.
    QCOMPARE(screen.CasEnCours, 1);
    QVERIFY(screen.PN_Fournitures->isHidden());
    QCOMPARE(LabelText(&screen, "Lbl_TxArtisan"), U("23,08 €"));
    QCOMPARE(LabelText(&screen, "Label12"), QStringLiteral("1,86"));
    QCOMPARE(LabelText(&screen, "Lbl_Nb_Pourcent_MO"), U("86,00 %"));
    QCOMPARE(LabelText(&screen, "Lbl_TauxHoraireFact"), U("42,86 €"));
    QCOMPARE(LabelText(&screen, "Lbl_MargeBen"), U("10 %"));
    QCOMPARE(LabelText(&screen, "Lbl_TxHoraireFactHT"), U("47,62 €"));
    QCOMPARE(LabelText(&screen, "Lbl_CAAnnuelHT"), U("66 665 €"));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), QStringLiteral("42.86"));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateWithMargin), QStringLiteral("47.62"));
    QCOMPARE(screen.Lbl_Cas1->palette().color(QPalette::WindowText), ActiveLabelColour());
    QVERIFY(screen.RE->toPlainText().startsWith(QStringLiteral("Facturation sans fournitures")));
    QVERIFY(screen.Grille->isHidden());
    // The hidden grid already holds the worked turnover, 59 999.
    QCOMPARE(screen.Grille->displayText(1, 4), G("59 999"));

    // Case 3 at the worked example: 1,17 and 17 % on supplies, then 1,805 and 80,50 % on labour,
    // as traced in coefficients_data.
    QTest::mouseClick(screen.Lbl_Cas3, Qt::LeftButton);
    QCOMPARE(screen.CasEnCours, 3);
    QVERIFY(screen.PN_Fournitures->isVisible());
    QVERIFY(screen.LBL_TotFourniture->isHidden());
    QCOMPARE(LabelText(&screen, "Lbl_TotCoeffFourniture"), QStringLiteral("1,17"));
    QCOMPARE(LabelText(&screen, "Lbl_PourcentTotCoeffFourniture"), U("17,00 %"));
    QCOMPARE(LabelText(&screen, "Label12"), QStringLiteral("1,805"));
    QCOMPARE(LabelText(&screen, "Lbl_Nb_Pourcent_MO"), U("80,50 %"));
    QCOMPARE(LabelText(&screen, "Lbl_TauxHoraireFact"), U("41,64 €"));
    QCOMPARE(LabelText(&screen, "Lbl_TxHoraireFactHT"), U("46,27 €"));
    QCOMPARE(LabelText(&screen, "Lbl_CAAnnuelHT"), U("77 776 €"));
    QVERIFY(screen.RE->toPlainText().startsWith(QStringLiteral("Facturation avec fournitures")));
    QVERIFY(screen.Label9->isHidden() && screen.PN_Marchandises->isHidden());
    QTest::keyClick(&screen, Qt::Key_F12);
    QVERIFY(screen.Label9->isVisible() && screen.PN_Marchandises->isVisible());
    QCOMPARE(LabelText(&screen, "Label9"), U("11 700 €"));
    QCOMPARE(LabelText(&screen, "Label10"), U("58 299 €"));
    QCOMPARE(LabelText(&screen, "LBL_TotFourniture"), U("10 000 €"));
    QCOMPARE(LabelText(&screen, "Lbl_Total"), U("69 999 €"));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateBeforeMargin), QStringLiteral("41.64"));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateWithMargin), QStringLiteral("46.27"));
    // The resale coefficient stays stored as typed, 1.3, beside the case 3 rates.
    QCOMPARE(StoredCoefficientText(Slot::SuppliesCoefficient), QStringLiteral("1.3"));

    // Back to case 1 from the keyboard, then case 3 again: closing stores the case on show.
    screen.Lbl_Cas1->setFocus();
    QTest::keyClick(screen.Lbl_Cas1, Qt::Key_Space);
    QCOMPARE(screen.CasEnCours, 1);
    QVERIFY(screen.PN_Fournitures->isHidden());
    // Back on case 1 the supplies detail is emptied, not only hidden.
    QCOMPARE(LabelText(&screen, "Label9"), QString());
    screen.Lbl_Cas3->setFocus();
    QTest::keyClick(screen.Lbl_Cas3, Qt::Key_Return);
    // Closing through Panel1 stores the case on show, 3.
    screen.Panel1->click();
    QCOMPARE(CurrentBillingCase(), 3);
    QVERIFY(boxes_->shown.isEmpty());
}

void TestBilling::coefficientScreenRefusesAnEmptyTimeGrid() {
    // Zero in every time total is a grid never filled in.
    Exec(QStringLiteral("Update Total_Temps set Valeur = 0"));
    const QStringList before = CoefficientRows();
    Tfrm_Coefficients screen;
    // exec() comes back Rejected with no ModalDriver running, so the screen ends itself after its
    // message rather than wait for a user.
    QCOMPARE(screen.exec(), int(QDialog::Rejected));
    QCOMPARE(boxes_->last(), QStringLiteral("Vous devez d'abord saisir la grille de temps\u202f!"));
    QCOMPARE(CoefficientRows(), before);
}

void TestBilling::helpPagesExplainTheCases_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("case 1") << "Cas1.rtf"
                            << "Facturation sans fournitures";
    QTest::newRow("case 3") << "Cas3.rtf"
                            << "Facturation avec fournitures";
}

void TestBilling::helpPagesExplainTheCases() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    const QByteArray rtf = ReadFile(QDir(HelpFolder()).filePath(file));
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(std::all_of(rtf.cbegin(), rtf.cend(), [](char c) { return uchar(c) < 0x80; }));
    QCOMPARE(rtf.count('{'), rtf.count('}'));
    QTextDocument doc;
    LoadRtf(&doc, rtf);
    const QString text = doc.toPlainText();
    // The first paragraph is the title itself, compared whole rather than by prefix.
    QCOMPARE(doc.firstBlock().text(), title);
    for (const char* heading : {"Ce que recouvre ce cas", "Quand le choisir",
                                "Comment le taux est construit", "Un exemple"})
        QVERIFY2(text.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(text.contains(QStringLiteral("€")));
}

// ---------------------------------------------------------------------------------------------
// Supplies and margin

void TestBilling::suppliesFormulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("result");  // empty: refused
    // Profit 30 000, overheads 18 000 and contributions 12 000 give a cost of 60 000. A 23.08 %
    // discount gives 1 / (1 − 0.2308) = 1.30; 100 % would divide by zero.
    QTest::newRow("coefficient from 23,08 %") << "coefficient"
                                              << "23,08"
                                              << "1,30";
    QTest::newRow("coefficient without discount") << "coefficient"
                                                  << "0"
                                                  << "1,00";
    QTest::newRow("coefficient of a 100 % discount") << "coefficient"
                                                     << "100"
                                                     << "";
    // 1 − 1 / 1.3 = 0.2308, shown with no decimals as 23.
    QTest::newRow("discount from 1,3") << "discount"
                                       << "1,3"
                                       << "23";
    QTest::newRow("discount from 0") << "discount"
                                     << "0"
                                     << "0";
    // At a 10 % margin, supplies S at 12 % of sales T need 0.9 T = 60 000 + 0.12 T. So T = 60 000
    // / 0.78 = 76 923 and S = 9 231. At 12.5 %: 60 000 / 0.775 × 0.125 = 9 677.
    QTest::newRow("supplies from 12 %") << "supplies"
                                        << "12"
                                        << "9 231";
    QTest::newRow("supplies from 12,5 %") << "supplies"
                                          << "12.5"
                                          << "9 677";
    // At 90 % the share uses all the room the margin leaves, 0.9 − 0.9 = 0; 95 % goes past it.
    QTest::newRow("share leaving no room") << "supplies"
                                           << "90"
                                           << "";
    QTest::newRow("share beyond the room") << "supplies"
                                           << "95"
                                           << "";
    // The reverse: (60 000 + 9 231) / 0.9 = 76 923, of which 9 231 is 12,00 %.
    QTest::newRow("share from 9 231") << "share"
                                      << "9 231"
                                      << "12,00";
}

void TestBilling::suppliesFormulas() {
    QFETCH(QString, formula);
    QFETCH(QString, argument);
    QFETCH(QString, result);
    ProjectFigures figures;
    figures.ProfitTotal = 30000;
    figures.OverheadsTotal = 18000;
    figures.ContributionsTotal = 12000;
    figures.MarginOnSales = 10;
    // GroupedTextToFloat reads "9 231" with its space and "12.5" with a point.
    const double value = GroupedTextToFloat(argument);
    QString got;
    try {
        if (formula == QLatin1String("coefficient"))
            got = FormatNumber(CoefficientFromDiscount(value), 2);
        else if (formula == QLatin1String("discount"))
            got = FormatNumber(DiscountFromCoefficient(value), 0);
        else if (formula == QLatin1String("supplies"))
            got = FormatNumber(SuppliesFromTradeShare(value, figures), 0);
        else
            got = FormatNumber(TradeShareFromSupplies(value, figures), 2);
        QVERIFY2(!result.isEmpty(), qPrintable(got));
    } catch (const VelmoError& e) {
        QVERIFY2(result.isEmpty(), qPrintable(e.message()));
        return;
    }
    // A row with an empty result expects a refusal, and the catch returns before this comparison.
    QCOMPARE(got, G(result.toUtf8().constData()));
}

void TestBilling::tradeShareFollowsTheTotals() {
    SetTotals(30000, 18000, 12000);
    SetCoefficient(Slot::SuppliesMode, 2);
    SetCoefficient(Slot::TradeShare, 12);
    RecomputeSupplies(Figures());
    // 12 % at the worked totals gives the 9 231 of suppliesFormulas_data.
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("9231"));
    QCOMPARE(Figures().SuppliesTotal, 9231);

    SetOverheads(24000);
    RecomputeSupplies(Figures());
    // Overheads of 24 000 raise the cost to 66 000: 66 000 / 0.78 × 0.12 = 10 154.
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("10154"));

    // A margin that leaves the share no room is refused; the amount stays.
    ProjectFigures tight = Figures();
    // At 89 % the room is 100 − 89 = 11 %, under the 12 % share. The share is refused, and the
    // message quotes that bound.
    tight.MarginOnSales = 89;
    try {
        RecomputeSupplies(tight);
        QFAIL("the share must be refused");
    } catch (const VelmoError& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral("Avec une marge bénéficiaire de 89 % du chiffre d'affaires, des "
                           "fournitures à 12,00 % du chiffre d'affaires ne laissent rien pour "
                           "couvrir vos frais et votre rémunération\u00a0: le pourcentage doit "
                           "rester inférieur à 11 %."));
    }
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("10154"));
    QCOMPARE(Figures().SuppliesTotal, 10154);

    // The same through the amounts refresh: reported, the rest of the panel shown.
    SetCoefficient(Slot::MarginOnCost, MarginOnSalesToCost(89));
    const AmountTexts t = RefreshAmounts();
    QVERIFY(t.problem.startsWith(QStringLiteral("Avec une marge bénéficiaire de 89 %")));
    QCOMPARE(t.margeBen, QStringLiteral("89\u00a0%"));
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("10154"));
    // The refusal must not leave a transaction open.
    QVERIFY(!ProjectDatabase().inTransaction());

    // An amount typed by the user (mode 1) is left alone.
    SetCoefficient(Slot::SuppliesMode, 1);
    SetCoefficient(Slot::MarginOnCost, 11.11);
    RefreshAmounts();
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("10154"));
}

void TestBilling::marginStoredOnCost_data() {
    QTest::addColumn<int>("onSales");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("backOnSales");
    // On cost = on sales / (100 − on sales) × 100: 10 gives 11.11, 15 gives 17.65, 33 gives 49.25,
    // 99 gives 9 900. Each converts back to the whole percentage on sales.
    QTest::newRow("10 %") << 10 << "11.11" << 10;
    QTest::newRow("15 %") << 15 << "17.65" << 15;
    QTest::newRow("33 %") << 33 << "49.25" << 33;
    QTest::newRow("0 %") << 0 << "0" << 0;
    QTest::newRow("99 %") << 99 << "9900" << 99;
}

void TestBilling::marginStoredOnCost() {
    QFETCH(int, onSales);
    QFETCH(QString, stored);
    QFETCH(int, backOnSales);
    const double onCost = StoreMarginOnSales(onSales);
    QCOMPARE(StoredCoefficientText(Slot::MarginOnCost), stored);
    QCOMPARE(FloatToSqlText(onCost), stored);
    QCOMPARE(Figures().MarginOnSales, backOnSales);
}

void TestBilling::marginOfZeroStaysZero() {
    SetTotals(30000, 18000, 12000);
    StoreMarginOnSales(0);
    AmountTexts t = RefreshAmounts();
    QCOMPARE(t.margeBen, QStringLiteral("0\u00a0%"));
    QCOMPARE(Figures().MarginOnCost, 0.0);
    QCOMPARE(StoredCoefficientText(Slot::MarginOnCost), QStringLiteral("0"));
    // A margin of 0 leaves the rate with margin equal to the one before it.
    QCOMPARE(StoredCoefficientText(Slot::Case1RateWithMargin),
             StoredCoefficientText(Slot::Case1RateBeforeMargin));
    QVERIFY(t.problem.isEmpty());

    // Only a margin never stored takes 10 % of the price.
    SetCoefficient(Slot::MarginOnCost, QVariant());
    t = RefreshAmounts();
    QCOMPARE(t.margeBen, QStringLiteral("10\u00a0%"));
    QCOMPARE(StoredCoefficientText(Slot::MarginOnCost), QStringLiteral("11.11"));
}

void TestBilling::suppliesDialogAsAUserDoes() {
    SetTotals(30000, 18000, 12000);
    {
        Tfrm_Achat dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // A new project shows only the choice of mode.
        QVERIFY(dialog.PN_Pourcentage->isHidden());
        QVERIFY(dialog.PN_Montant->isHidden());
        ClickChoice(dialog.Item0);
        QVERIFY(dialog.PN_Montant->isVisible());
        QVERIFY(dialog.PN_Pourcentage->isHidden());
        QVERIFY(dialog.edt_MontantHT->isEnabled());
        // 10 000 at a 23.08 % discount: a coefficient of 1 / 0.7692 = 1,30 and a turnover of 13
        // 000.
        TypeField(dialog.edt_MontantHT, QStringLiteral("10000"));
        TypeField(dialog.edt_Pourcentage, QStringLiteral("23,08"));
        QCOMPARE(dialog.edt_MontantHT->text(), G("10 000"));
        QCOMPARE(dialog.edt_Coefficient->text(), QStringLiteral("1,30"));
        QCOMPARE(dialog.edt_CAHT->text(), G("13 000"));
        QVERIFY(boxes_->shown.isEmpty());
        // Closing stores mode 1, the amount, the coefficient and the turnover, as read below.
        dialog.BBTN_Fermer->click();
    }
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("10000"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesCoefficient), QStringLiteral("1.3"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesMode), QStringLiteral("1"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesTurnover), QStringLiteral("13000"));
    QCOMPARE(Figures().SuppliesTotal, 10000);

    {
        Tfrm_Achat dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(dialog.Item0->isChecked());
        // The discount is worked back from the stored 1.3: 1 − 1 / 1.3 = 23 % with no decimals.
        QCOMPARE(dialog.edt_Pourcentage->text(), QStringLiteral("23"));
        QCOMPARE(dialog.edt_Coefficient->text(), QStringLiteral("1,30"));
        QCOMPARE(dialog.edt_CAHT->text(), G("13 000"));
        // By the share of turnover: the share comes from the amount, the amount from the share.
        ClickChoice(dialog.Item1);
        QVERIFY(dialog.PN_Pourcentage->isVisible());
        QVERIFY(!dialog.edt_MontantHT->isEnabled());
        // 10 000 among (60 000 + 10 000) / 0.9 = 77 778 of sales is 12,86 %.
        QCOMPARE(dialog.edt_PourcentageProfession->text(), QStringLiteral("12,86"));
        TypeField(dialog.edt_PourcentageProfession, QStringLiteral("12"));
        QCOMPARE(dialog.edt_PourcentageProfession->text(), QStringLiteral("12,00"));
        // Typing 12 gives the 9 231 of suppliesFormulas_data, and 9 231 × 1.3 = 12 000 of
        // turnover.
        QCOMPARE(dialog.edt_MontantHT->text(), G("9 231"));
        QCOMPARE(dialog.edt_CAHT->text(), G("12 000"));
        // Escape closes the dialog and still stores what it shows, as the reads below check.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("9231"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesMode), QStringLiteral("2"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesTurnover), QStringLiteral("12000"));
    QCOMPARE(StoredCoefficientText(Slot::TradeShare), QStringLiteral("12"));
    QCOMPARE(Figures().SuppliesTotal, 9231);
    QVERIFY(boxes_->shown.isEmpty());
}

void TestBilling::suppliesDialogRefusesBadFigures_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in the amount") << 1 << "edt_MontantHT"
                                           << "12a"
                                           << "Montant de vos fournitures HT pour l'année\u00a0: "
                                              "«\u00a012a\u00a0» n'est pas un nombre.";
    QTest::newRow("cents in the amount") << 1 << "edt_MontantHT"
                                         << "12,50"
                                         << "Montant de vos fournitures HT pour l'année\u00a0: "
                                            "saisissez un montant en euros entiers, "
                                            "sans centimes.";
    QTest::newRow("discount of 100 %") << 1 << "edt_Pourcentage"
                                       << "100"
                                       << "Pourcentage moyen de remise auprès de vos "
                                          "fournisseurs\u00a0: la valeur doit être comprise "
                                          "entre 0,00 et 99,99.";
    QTest::newRow("two separators in the discount")
        << 1 << "edt_Pourcentage"
        << "2,3.5"
        << "Pourcentage moyen de remise auprès de vos fournisseurs\u00a0: «\u00a02,3.5\u00a0» "
           "contient plus "
           "d'un séparateur décimal.";
    QTest::newRow("negative discount") << 1 << "edt_Pourcentage"
                                       << "-5"
                                       << "Pourcentage moyen de remise auprès de vos "
                                          "fournisseurs\u00a0: la valeur ne peut pas être "
                                          "négative.";
    QTest::newRow("share leaving no room")
        << 2 << "edt_PourcentageProfession"
        << "90"
        << "Avec une marge bénéficiaire de 10 % du chiffre d'affaires, des fournitures à 90,00 % "
           "du chiffre d'affaires ne laissent rien pour couvrir vos frais et votre "
           "rémunération\u00a0: "
           "le pourcentage doit rester inférieur à 90 %.";
    QTest::newRow("letters in the share") << 2 << "edt_PourcentageProfession"
                                          << "douze"
                                          << "Pourcentage en usage dans la profession\u00a0: "
                                             "«\u00a0douze\u00a0» n'est pas un nombre.";
}

void TestBilling::suppliesDialogRefusesBadFigures() {
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SetTotals(30000, 18000, 12000);
    // Stored figures that agree with the mode: 10 000 and 13 000 for an amount, 9 231 and 12 000
    // for a 12 % share.
    SetCoefficient(Slot::SuppliesMode, mode);
    SetCoefficient(Slot::TradeShare, 12);
    SetCoefficient(Slot::Supplies, mode == 1 ? 10000 : 9231);
    SetCoefficient(Slot::SuppliesCoefficient, 1.3);
    SetCoefficient(Slot::SuppliesTurnover, mode == 1 ? 13000 : 12000);
    const QStringList before = CoefficientRows();
    Tfrm_Achat dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* edit = Child<QLineEdit>(&dialog, field);
    const QString shown = edit->text();
    const QStringList figures{dialog.edt_MontantHT->text(), dialog.edt_Coefficient->text(),
                              dialog.edt_CAHT->text()};
    TypeField(edit, typed);
    // Exactly one message, of the error kind, and the field and the three figures as they were.
    QCOMPARE(boxes_->messages(), QStringList{message});
    QCOMPARE(boxes_->shown.first().first, Dialogs::Kind::Error);
    QCOMPARE(edit->text(), shown);
    QCOMPARE((QStringList{dialog.edt_MontantHT->text(), dialog.edt_Coefficient->text(),
                          dialog.edt_CAHT->text()}),
             figures);
    dialog.BBTN_Fermer->click();
    QVERIFY(!dialog.isVisible());
    // Closing after a refusal stores nothing.
    QCOMPARE(CoefficientRows(), before);
}

void TestBilling::suppliesOfZeroForgetNoChoice() {
    SetTotals(30000, 18000, 12000);
    SetCoefficient(Slot::SuppliesMode, 2);
    SetCoefficient(Slot::TradeShare, 12);
    SetCoefficient(Slot::Supplies, 9231);
    SetCoefficient(Slot::SuppliesCoefficient, 1.3);
    {
        Tfrm_Achat dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        TypeField(dialog.edt_PourcentageProfession, QStringLiteral("0"));
        // A share of 0 gives 0 of supplies, stored with a coefficient of 1.
        QCOMPARE(dialog.edt_MontantHT->text(), QStringLiteral("0"));
        dialog.BBTN_Fermer->click();
    }
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("0"));
    QCOMPARE(StoredCoefficientText(Slot::SuppliesCoefficient), QStringLiteral("1"));
    // The refresh does not bring the former amount back from the former share.
    RecomputeSupplies(Figures());
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("0"));

    // Mode 2 with a 12 % share is stored again, before mode 1 with an amount of 0 is chosen.
    SetCoefficient(Slot::TradeShare, 12);
    SetCoefficient(Slot::Supplies, 9231);
    {
        Tfrm_Achat dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        ClickChoice(dialog.Item0);
        TypeField(dialog.edt_MontantHT, QStringLiteral("0"));
        dialog.BBTN_Fermer->click();
    }
    QCOMPARE(StoredCoefficientText(Slot::SuppliesMode), QStringLiteral("1"));
    RecomputeSupplies(Figures());
    QCOMPARE(StoredCoefficientText(Slot::Supplies), QStringLiteral("0"));
    QCOMPARE(Figures().SuppliesTotal, 0);
    QVERIFY(boxes_->shown.isEmpty());
}

void TestBilling::marginDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: taken, the dialog closes
    QTest::addColumn<QString>("stored");
    QTest::newRow("15 %") << "15"
                          << ""
                          << "17.65";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "0";
    QTest::newRow("100 %")
        << "100"
        << "Pourcentage de marge bénéficiaire\u00a0: la valeur doit être comprise "
           "entre 0 et 99."
        << "11.11";
    QTest::newRow("decimals")
        << "12,5"
        << "Pourcentage de marge bénéficiaire\u00a0: saisissez un pourcentage "
           "entier, sans décimales."
        << "11.11";
    QTest::newRow("letters")
        << "dix"
        << "Pourcentage de marge bénéficiaire\u00a0: «\u00a0dix\u00a0» n'est pas un nombre."
        << "11.11";
}

void TestBilling::marginDialog() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Tfrm_saisiemargeben dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.edt_PourcentageProfession);
    // The field opens focused with the stored 10 selected, so the keys typed next replace it.
    QCOMPARE(dialog.edt_PourcentageProfession->selectedText(), QStringLiteral("10"));
    QCOMPARE(dialog.Lbl_SurDebourse->text(),
             U("Soit une marge de 11,11 % du prix de revient (déboursé)."));
    // Delete empties the field, which counts as a margin of 0.
    if (typed.isEmpty())
        QTest::keyClick(dialog.edt_PourcentageProfession, Qt::Key_Delete);
    else
        QTest::keyClicks(dialog.edt_PourcentageProfession, typed);
    QTest::keyClick(dialog.edt_PourcentageProfession, Qt::Key_Return);
    if (message.isEmpty()) {
        QVERIFY(!dialog.isVisible());
        QVERIFY(boxes_->shown.isEmpty());
    } else {
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes_->messages(), QStringList{message});
        // A refused entry puts back the 10 the field opened with. Closing then stores 10 % of the
        // price again, as 11.11 on cost.
        QCOMPARE(dialog.edt_PourcentageProfession->text(), QStringLiteral("10"));
        dialog.BBTN_Fermer->click();
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(StoredCoefficientText(Slot::MarginOnCost), stored);
    // The stored margin on cost converts back to the percentage on sales that the figures report.
    QCOMPARE(Figures().MarginOnSales, MarginOnCostToSales(TextToFloat(CommaToPoint(stored))));
}

// ---------------------------------------------------------------------------------------------
// Hourly rates

void TestBilling::hourlyRateSentences_data() {
    QTest::addColumn<int>("billingCase");
    QTest::addColumn<QStringList>("rates");  // before margin, margin, with margin
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QStringList>("figures");
    const QString hours =
        QStringLiteral("Si vous facturez dans l'année un nombre d'heures de travail égal à ");
    const QString rate = QStringLiteral("à un taux horaire de ");
    const QString turnover = QStringLiteral("vous réaliserez un chiffre d'affaires de ");
    const QString contributions = QStringLiteral("de payer vos cotisations sociales qui sont de ");
    const QString profit =
        QStringLiteral("de couvrir vos besoins personnels par un bénéfice souhaité de ");
    const QString contingencies = QStringLiteral("et de réaliser un bénéfice avant aléas de ");
    const QString resold = QStringLiteral("Si vous revendez des fournitures achetées ");
    const QString coefficient = QStringLiteral("avec un coefficient de ");
    const QString overheads3 = QStringLiteral("de couvrir l'ensemble de vos frais généraux de ");
    // Case 1 at the worked example: 66 665 − 18 000 − 12 000 − 30 000 leaves 6 665 before
    // contingencies.
    QTest::newRow("case 1") << 1 << QStringList{"42,86 €", "10 %", "47,62 €"}
                            << QStringList{hours,
                                           rate,
                                           turnover,
                                           QStringLiteral("ce qui permettra de couvrir l'ensemble "
                                                          "de vos frais généraux de "),
                                           contributions,
                                           profit,
                                           contingencies}
                            << QStringList{"1 400 h",  "47,62 €",  "66 665 €", "18 000 €",
                                           "12 000 €", "30 000 €", "6 665 €"};
    // Case 3 also pays the 10 000 of supplies: 77 776 − 10 000 − 18 000 − 12 000 − 30 000 = 7 776.
    QTest::newRow("case 3")
        << 3 << QStringList{"41,64 €", "10 %", "46,27 €"}
        << QStringList{hours,
                       rate,
                       resold,
                       coefficient,
                       turnover,
                       QStringLiteral("ce qui vous permettra de payer vos fournitures "),
                       overheads3,
                       contributions,
                       profit,
                       contingencies}
        << QStringList{"1 400 h",  "46,27 €",  "10 000 €", "1,300",    "77 776 €",
                       "10 000 €", "18 000 €", "12 000 €", "30 000 €", "7 776 €"};
    const QString overheads24 =
        QStringLiteral("ce qui vous permettra de couvrir l'ensemble de vos frais généraux de ");
    // Cases 2 and 4 read the rows seeded in hourlyRateSentences, and end on the profit with no
    // contingencies sentence.
    QTest::newRow("case 2 of older data")
        << 2 << QStringList{"40,00 €", "10 %", "44,44 €"}
        << QStringList{hours,    rate,        resold,        coefficient,
                       turnover, overheads24, contributions, QStringLiteral("et ") + profit}
        << QStringList{"1 400 h",  "40,00 €",  "5 000 €",  "1,250",
                       "64 999 €", "18 000 €", "12 000 €", "30 000 €"};
    QTest::newRow("case 4 of older data")
        << 4 << QStringList{"38,50 €", "10 %", "42,78 €"}
        << QStringList{hours,
                       rate,
                       QStringLiteral("qui intégre des fournitures non facturables achetées "),
                       turnover,
                       overheads24,
                       contributions,
                       QStringLiteral("et ") + profit}
        << QStringList{"1 400 h",  "38,50 €",  "2 000 €", "61 999 €",
                       "18 000 €", "12 000 €", "30 000 €"};
    // An unknown case shows no rate, no sentence and no figure.
    QTest::newRow("unknown case") << 5 << QStringList{"", "", ""} << QStringList() << QStringList();
}

void TestBilling::hourlyRateSentences() {
    QFETCH(int, billingCase);
    QFETCH(QStringList, rates);
    QFETCH(QStringList, fragments);
    QFETCH(QStringList, figures);
    WorkedExample();
    // Seeds rates for all four cases; the rows of cases 2 and 4 serve only the older-data rows.
    for (const auto& [cas, key, value] :
         std::initializer_list<std::tuple<int, int, double>>{{1, 1, 42.86},
                                                             {1, 3, 47.62},
                                                             {3, 3, 41.64},
                                                             {3, 5, 46.27},
                                                             {2, 1, 5000},
                                                             {2, 2, 1.25},
                                                             {2, 3, 40},
                                                             {2, 5, 44.44},
                                                             {4, 1, 2000},
                                                             {4, 2, 38.5},
                                                             {4, 4, 42.78}})
        SetCoefficient({cas, key}, value);
    const RateExplanation e = ExplainRates(billingCase, Figures());
    if (e.shownCase != 0)
        QCOMPARE((QStringList{CentsText(e.rateBeforeMargin), PercentText(e.marginOnSales, 0),
                              CentsText(e.rateWithMargin)}),
                 U(rates));
    else
        QCOMPARE(rates, (QStringList{"", "", ""}));
    QStringList expected;
    // Each fragment is expected with three trailing spaces.
    for (const QString& f : fragments) expected << f + QStringLiteral("   ");
    QCOMPARE(e.fragments, expected);
    QStringList shown;
    for (const ExplainedFigure& f : e.figures) shown << ExplainedFigureText(f);
    QCOMPARE(shown, U(figures));
    // Only cases 1 and 3 start with a blank line.
    QCOMPARE(e.leadingBlank, billingCase == 1 || billingCase == 3);
}

void TestBilling::hourlyRateScreen() {
    WorkedExample();
    // 47.6 is stored with one decimal, to show that the screen writes it with two.
    SetCoefficient(Slot::Case1RateWithMargin, 47.6);
    SetCoefficient(Slot::Case3RateWithMargin, 46.27);
    Exec(QStringLiteral("Update Coefficient set Valeur = 3 where Cas = 0"));
    Tfrm_TauxHoraire screen;
    QVERIFY2(screen.prepared(), qPrintable(screen.creationError()));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(screen.CasEnCours, 3);
    QCOMPARE(screen.Lbl_Cas3->palette().color(QPalette::WindowText), ActiveLabelColour());
    QCOMPARE(screen.Lbl_Cas1->palette().color(QPalette::WindowText), LabelColour());
    const QStringList lines = Lines(screen.Memo1);
    // Case 3: a blank line, then ten sentences.
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.first(), QString());
    QCOMPARE(Lines(screen.Memo2).at(5), U("77 776 €"));
    QVERIFY(screen.Memo3->toPlainText().isEmpty());
    QCOMPARE(screen.Lbl_TxHoraireFactHT->text(), U("46,27 €"));

    QTest::mouseClick(screen.Lbl_Cas1, Qt::LeftButton);
    // Case 1: a blank line, then seven sentences.
    QCOMPARE(Lines(screen.Memo1).size(), 8);
    // Stored with two decimals, shown with two as on every other screen.
    QCOMPARE(Lines(screen.Memo2).at(2), U("47,60 €"));
    QCOMPARE(screen.LBL_MargeBen->text(), U("10 %"));
    // Viewing case 1 does not change the stored case.
    QCOMPARE(CurrentBillingCase(), 3);

    QVERIFY(screen.Grille->isHidden());
    QTest::keyClick(&screen, Qt::Key_F12);
    QVERIFY(screen.Grille->isVisible());
    QCOMPARE(screen.Grille->Cells(0, 3), QStringLiteral("   Rémunération du temps productif"));
    QCOMPARE(screen.Grille->displayText(1, 3), G("32 307"));
    // The sentences refuse typing.
    QTest::keyClicks(screen.Memo1, QStringLiteral("abc"));
    QCOMPARE(Lines(screen.Memo1).size(), 8);
}

// ---------------------------------------------------------------------------------------------
// Synthesis

namespace {

// The figures of the worked example as the synthesis receives them, with `supplies` shown.
struct SynthesisValues {
    ProjectFigures figures;
    BillingFigures billing;
    explicit SynthesisValues(int supplies) {
        WorkedExample();
        Exec(QStringLiteral("Update Temps set Nb_Temps = 1400 where cle_temps = 10"));
        figures = Figures();
        billing = LoadBillingFigures(figures);
        // Set after the billing figures are loaded, so only the supplies on the page vary.
        figures.SuppliesTotal = supplies;
    }
    QStringList page() const { return SynthesisPageLines(figures, billing); }
};

// Builds one expected five-cell row: a blank cell, the label, the figure aligned right, the unit
// and a blank cell.
void ExpectRow(QByteArray& page, const QByteArray& label, const QByteArray& value,
               const QByteArray& suffix = {}) {
    page += "<tr>\n<td>&nbsp;</td>\n<td>" + label + "</td>\n<td><div align=\"right\">" + value +
            "</div></td>\n<td>" + suffix + "</td>\n<td>&nbsp;</td>\n</tr>\n";
}

}  // namespace

void TestBilling::synthesisPageBytes() {
    // 10 000 of supplies, so all three tables appear.
    const SynthesisValues values(10000);
    // The expected page is Latin-1 bytes, as its meta tag declares. Grouping is byte 0xA0, the
    // Latin-1 no-break space, and the euro is an HTML entity, since Latin-1 has no euro sign.
    QByteArray page =
        "<html><head><title>Synth&egrave;se des param&egrave;tres de facturation</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>\n"
        "<body bgcolor=\"#FFCC99\"><p align=\"center\"> <b>Synth&egrave;se des param&egrave;tres "
        "de facturation</b></p>\n"
        "<table width=\"100%\" border=\"0\">\n";
    ExpectRow(page,
              "B\xe9n\xe9"
              "fice\xa0: ",
              "30\xa0"
              "000",
              " &#8364;");
    ExpectRow(page, "Frais g\xe9n\xe9raux\xa0: ",
              "18\xa0"
              "000",
              " &#8364;");
    ExpectRow(page, "Cotisations sociales du chef d'entreprise\xa0: ",
              "12\xa0"
              "000",
              " &#8364;");
    ExpectRow(page,
              "Nombre d'heures travaill\xe9"
              "es dans l'ann\xe9"
              "e\xa0: ",
              "1\xa0"
              "400",
              " h");
    ExpectRow(page,
              "Montant HT des fournitures pour l'ann\xe9"
              "e\xa0: ",
              "10\xa0"
              "000",
              " &#8364;");
    page +=
        "</table>\n<p align=\"center\"><b>Facturation sans fournitures</b></p>\n"
        "<table width=\"100%\" border=\"0\">\n";
    const QByteArray labourCoefficient =
        "Coefficient de frais g\xe9n\xe9raux sur la main d'oeuvre avant marge b\xe9n\xe9"
        "ficiaire\xa0: ";
    const QByteArray labourPercent =
        "Pourcentage de frais g\xe9n\xe9raux sur la main d'oeuvre avant marge b\xe9n\xe9"
        "ficiaire\xa0: ";
    const QByteArray marginOnCost =
        "Pourcentage de marge b\xe9n\xe9"
        "ficiaire sur le d\xe9"
        "bours\xe9\xa0: ";
    const QByteArray marginOnSales =
        "Pourcentage de marge b\xe9n\xe9"
        "ficiaire sur le chiffre d'affaires\xa0: ";
    const QByteArray turnover =
        "Chiffre d'affaires \xe0 r\xe9"
        "aliser sur la p\xe9riode\xa0: ";
    // The case 1 rows follow the worked example of coefficients_data.
    ExpectRow(page, "Taux horaire de base artisan\xa0: ", "23,08", " &#8364;/h");
    ExpectRow(page, labourCoefficient, "1,86");
    ExpectRow(page, labourPercent, "86,00", " %");
    ExpectRow(page, marginOnCost, "11,11", " %");
    ExpectRow(page, marginOnSales, "10", " %");
    ExpectRow(page, "Taux horaire de facturation HT\xa0: ", "47,62", " &#8364;/h");
    ExpectRow(page, turnover,
              "66\xa0"
              "665",
              " &#8364;");
    page +=
        "</table>\n<p align=\"center\"><b>Facturation avec fournitures</b></p>\n"
        "<table width=\"100%\" border=\"0\">\n";
    ExpectRow(page, "Taux horaire de base artisan\xa0: ", "23,08", " &#8364;/h");
    // 23,00 % is the discount worked back from 1.3, shown with two decimals.
    ExpectRow(page, "Pourcentage moyen de remise fournisseur\xa0: ", "23,00", " %");
    ExpectRow(page,
              "Coefficient de frais g\xe9n\xe9raux sur la fourniture avec marge "
              "b\xe9n\xe9"
              "ficiaire\xa0: ",
              "1,30");
    ExpectRow(page,
              "Coefficient de frais g\xe9n\xe9raux sur la fourniture avant marge "
              "b\xe9n\xe9"
              "ficiaire\xa0: ",
              "1,17");
    ExpectRow(page,
              "Pourcentage de frais g\xe9n\xe9raux sur la fourniture avant marge "
              "b\xe9n\xe9"
              "ficiaire\xa0: ",
              "17,00", " %");
    ExpectRow(page, labourCoefficient, "1,805");
    ExpectRow(page, labourPercent, "80,50", " %");
    ExpectRow(page, marginOnCost, "11,11", " %");
    ExpectRow(page, marginOnSales, "10", " %");
    ExpectRow(page, "Taux horaire de facturation HT\xa0: ", "46,27", " &#8364;/h");
    ExpectRow(page, turnover,
              "77\xa0"
              "776",
              " &#8364;");
    page += "</table>\n<p>&nbsp;</p></body></html>\n";

    const QByteArray written = SynthesisPageBytes(values.page());
    // Compared line by line, so a failure names the first line that differs.
    const QList<QByteArray> got = written.split('\n'), want = page.split('\n');
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) QCOMPARE(got[i], want[i]);
    // The project of those figures gives the same page.
    QCOMPARE(SynthesisPageBytes(SynthesisPageLines()), written);
}

void TestBilling::synthesisWithoutSuppliesHasTwoTables() {
    // No supplies and negative supplies both leave out the third table.
    for (int supplies : {0, -500}) {
        const QString page = SynthesisValues(supplies).page().join(QLatin1Char('\n'));
        QCOMPARE(page.count(QStringLiteral("<table ")), 2);
        QVERIFY(!page.contains(QStringLiteral("Facturation avec fournitures")));
        QVERIFY(page.endsWith(QStringLiteral("</table>\n<p>&nbsp;</p></body></html>")));
    }
}

void TestBilling::synthesisWindowWritesShowsAndPrints() {
    WorkedExample();
    {
        Tfrm_Synthese window;
        QVERIFY2(window.prepared(), qPrintable(window.creationError()));
        // Opening writes the page into the program's folder, byte for byte what SynthesisPageBytes
        // makes.
        QCOMPARE(ReadFile(SynthesisPagePath()), SynthesisPageBytes(SynthesisPageLines()));
        QCOMPARE(SynthesisPagePath(), QDir(VelmoFolder()).filePath(QStringLiteral("Synthese.htm")));
        const QString shown = window.WebBrowser1->document()->toRawText();
        QVERIFY(shown.contains(QStringLiteral("Synthèse des paramètres de facturation")));
        QVERIFY(shown.contains(QStringLiteral("Facturation avec fournitures")));
        QVERIFY(shown.contains(QStringLiteral("77\u00a0776")));

        // "Imprimer": the print dialog, here answered with a PDF file.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("synthese.pdf"));
        int asked = 0;
        // The first print is cancelled and must write nothing; the second goes to a PDF file.
        Tfrm_Synthese::SetPrintDialogRunner([&](QPrinter& printer, QWidget*) {
            ++asked;
            if (asked == 1) return false;  // cancelled
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        window.BitBtn2->click();
        QVERIFY(!QFile::exists(pdf));
        window.BitBtn2->click();
        QCOMPARE(asked, 2);
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));
        QVERIFY(boxes_->shown.isEmpty());
    }

    // A page that cannot be written is reported; the window still shows it.
    QFile::remove(SynthesisPagePath());
    // A folder in place of the page makes the write fail: one message, and the window still shows
    // the page.
    QVERIFY(QDir().mkpath(SynthesisPagePath()));
    Tfrm_Synthese window;
    QVERIFY(window.prepared());
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY(boxes_->last().startsWith(QStringLiteral("La page de synthèse")));
    QVERIFY(window.WebBrowser1->document()->toRawText().contains(QStringLiteral("Facturation")));
}

void TestBilling::synthesisRefusesAnEmptyTimeGrid() {
    SetTotals(30000, 18000, 12000);
    Tfrm_Synthese window;
    // exec() returns Rejected unaided: the window reports 0 productive hours and closes.
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QVERIFY(boxes_->last().startsWith(QStringLiteral("Le temps productif de l'année est de 0 h")));
}

// ---------------------------------------------------------------------------------------------
// The amounts refresh

void TestBilling::refreshWritesOnlyWhatChanged() {
    SetTotals(30000, 18000, 12000);
    // Mode 2: the supplies follow the 12 % share, so a change of totals moves them.
    SetCoefficient(Slot::SuppliesMode, 2);
    SetCoefficient(Slot::TradeShare, 12);
    SetCoefficient(Slot::SuppliesCoefficient, 1.3);
    // A first refresh settles the supplies, the time totals and the rates.
    RefreshAmounts();
    const QStringList rows = CoefficientRows();
    {
        DiskCounter counter;
        // The second refresh finds everything in place: no sync and no commit.
        const AmountTexts t = RefreshAmounts();
        QVERIFY(t.problem.isEmpty());
        QCOMPARE(counter.syncs(), 0L);
        QCOMPARE(counter.commits(), 0L);
    }
    QCOMPARE(CoefficientRows(), rows);

    // New overheads: one commit carries the supplies, the time totals and the rates.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 24000 where cle_rubrique = 2"));
    // The case 1 rate and the supplies before the change; the new overheads must move both.
    const QString rate = StoredCoefficientText(Slot::Case1RateBeforeMargin);
    const QString supplies = StoredCoefficientText(Slot::Supplies);
    DiskCounter counter;
    RefreshAmounts();
    QCOMPARE(counter.commits(), 1L);
    QVERIFY(counter.syncs() > 0);
    QVERIFY(StoredCoefficientText(Slot::Case1RateBeforeMargin) != rate);
    QVERIFY(StoredCoefficientText(Slot::Supplies) != supplies);
}

void TestBilling::refreshReportsWhatItCannotCompute() {
    SetTotals(30000, 18000, 12000);
    // Zero hours a day and zero stored productive hours leave the rates impossible to compute.
    SetTimeCounts({52, 5, 5, 10, 25, 0});  // no hour in a day
    Exec(QStringLiteral("Update Temps set Nb_Temps = 0 where Cle_temps = 10"));
    const QStringList before = CoefficientRows();
    Tfrm_Principal w;
    // FormCreate runs the refresh once, which reports through a single warning.
    w.FormCreate();
    QCOMPARE(boxes_->shown.size(), 1);
    QCOMPARE(boxes_->shown.first().first, Dialogs::Kind::Warning);
    QVERIFY(boxes_->last().startsWith(QStringLiteral("Le temps productif de l'année est de 0 h")));
    // The panel shows what could be computed; the time totals are stored, the rates untouched.
    QCOMPARE(LabelText(&w, "LBL_Temps"), U("0 h"));
    QCOMPARE(LabelText(&w, "LBL_FraisGeneraux"), U("18 000 €"));
    QVERIFY(TimeTotalText(3) != QStringLiteral("0"));
    QCOMPARE(CoefficientRows(), before);
    QVERIFY(!ProjectDatabase().inTransaction());
}

void TestBilling::everyScreenFeedsTheOthers() {
    SetTotals(30000, 18000, 12000);
    Tfrm_Principal w;
    // FormCreate refreshes once; on the fresh project there is nothing to report.
    w.FormCreate();
    QVERIFY(boxes_->shown.isEmpty());
    // The case 1 rate the refresh should store: turnover over hours, formatted to two decimals,
    // grouping removed, read back and written as SQL text. It is the figure as shown, then stored.
    auto rateBefore = [] {
        return FloatToSqlText(TextToFloat(
            FormatNumber(LoadCostRecap(Figures()).turnover / double(QueryProductiveHours()), 2)
                .remove(QChar(0x202F))));
    };
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), rateBefore());

    // Time: eight hours a day.
    {
        ModalDriver modal;
        // The queued step runs inside the screen's modal loop once the screen is active;
        // finished() shows that it did.
        modal.then<Tfrm_Temps>([](Tfrm_Temps* d) {
            // 200 days × 8 = 1 600 hours.
            TypeInGrid(d->Grille, 1, HoursPerDayKey - 1, QStringLiteral("8"));
            d->Panel1->click();
        });
        // LanceFonction opens the screen modally and returns once it closes.
        w.LanceFonction(Function::ProductiveTime);
        QVERIFY(modal.finished());
    }
    QCOMPARE(LabelText(&w, "LBL_Temps"), U("1 600 h"));
    QCOMPARE(LoadBillingFigures(Figures()).RateHours, 1600.0);
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), rateBefore());

    // Margin: 20 % of the price.
    {
        ModalDriver modal;
        modal.then<Tfrm_saisiemargeben>([](Tfrm_saisiemargeben* d) {
            QTest::keyClicks(d->edt_PourcentageProfession, QStringLiteral("20"));
            d->BBTN_Fermer->click();
        });
        w.LanceFonction(Function::Margin);
        QVERIFY(modal.finished());
    }
    QCOMPARE(LabelText(&w, "LBL_MargeBen"), U("20 %"));
    // 20 % of the price is 20 / 80 = 25 % on cost, stored for case 3 as well.
    QCOMPARE(StoredCoefficientText(Slot::MarginOnCost), QStringLiteral("25"));
    QCOMPARE(StoredCoefficientText(Slot::Case3MarginOnCost), QStringLiteral("25"));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateWithMargin),
             FloatToSqlText(ComputeCase1(LoadBillingBase(Figures())).rateWithMargin));

    // Supplies: 10 000 euros at a 20 % discount.
    {
        ModalDriver modal;
        // A 20 % discount is a coefficient of 1 / 0.8 = 1.25, the figure case 3 is checked
        // against.
        modal.then<Tfrm_Achat>([](Tfrm_Achat* d) {
            ClickChoice(d->Item0);
            TypeField(d->edt_MontantHT, QStringLiteral("10000"));
            TypeField(d->edt_Pourcentage, QStringLiteral("20"));
            d->BBTN_Fermer->click();
        });
        w.LanceFonction(Function::Supplies);
        QVERIFY(modal.finished());
    }
    QCOMPARE(LabelText(&w, "LBL_Fournitures"), U("10 000 €"));
    QCOMPARE(
        StoredCoefficientText(Slot::Case3RateBeforeMargin),
        FloatToSqlText(ComputeCase3(LoadBillingBase(Figures()), 10000, 1.25).rateBeforeMargin));

    // Coefficients: case 3 chosen.
    {
        ModalDriver modal;
        modal.then<Tfrm_Coefficients>([](Tfrm_Coefficients* d) {
            QTest::mouseClick(d->Lbl_Cas3, Qt::LeftButton);
            d->Panel1->click();
        });
        w.LanceFonction(Function::Coefficients);
        QVERIFY(modal.finished());
    }
    QCOMPARE(CurrentBillingCase(), 3);

    // Hourly rates and synthesis show the stored case 3 figures.
    QString rate;
    {
        ModalDriver modal;
        modal.then<Tfrm_TauxHoraire>([&](Tfrm_TauxHoraire* d) {
            QCOMPARE(d->CasEnCours, 3);
            rate = Lines(d->Memo2).at(2);
            QCOMPARE(Lines(d->Memo2).at(1), U("1 600 h"));
            QCOMPARE(Lines(d->Memo2).at(3), U("10 000 €"));
        });
        w.LanceFonction(Function::HourlyRates);
        QVERIFY(modal.finished());
    }
    QCOMPARE(rate, CentsText(CaseRateWithMargin(CaseWithSupplies)));
    {
        ModalDriver modal;
        modal.then<Tfrm_Synthese>([&](Tfrm_Synthese* d) {
            const QString page = d->WebBrowser1->document()->toRawText();
            QVERIFY(page.contains(QStringLiteral("1\u00a0600")));
            QVERIFY(page.contains(QStringLiteral("Facturation avec fournitures")));
            // 25,00 is the margin on cost.
            QVERIFY(page.contains(QStringLiteral("25,00")));
        });
        w.LanceFonction(Function::Synthesis);
        QVERIFY(modal.finished());
    }
    QVERIFY(QFile::exists(SynthesisPagePath()));

    // Overheads changed elsewhere: the rates follow at the next refresh.
    const QString before = CoefficientText(Slot::Case1RateBeforeMargin);
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 24000 where cle_rubrique = 2"));
    // The refresh takes up overheads changed outside the screens.
    w.LanceFonction(Function::Refresh);
    QCOMPARE(LabelText(&w, "LBL_FraisGeneraux"), U("24 000 €"));
    QVERIFY(CoefficientText(Slot::Case1RateBeforeMargin) != before);
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin), rateBefore());
    QVERIFY(boxes_->shown.isEmpty());
}

void TestBilling::readOnlyProjectIsShownAsStored() {
    WorkedExample();
    SetCoefficient(Slot::Case1RateBeforeMargin, 40);  // not yet refreshed
    const QString file = ProjectDatabase().fileName();
    // Disconnects before locking, so the project opens again on a file it cannot write.
    ProjectDatabase().disconnect();
    UnwritableFile locked(file);
    if (!locked.made()) QSKIP("this system lets the test write any file");
    // Declared after locked, so it is destroyed first: the database closes before the file is made
    // writable again.
    struct Disconnect {
        ~Disconnect() { ProjectDatabase().disconnect(); }
    } disconnect;
    LoadCurrentProject();
    // Opening on an unwritable file gives a read-only connection.
    QVERIFY(ProjectDatabase().readOnly());
    const QStringList rows = CoefficientRows();

    {
        Tfrm_Temps screen;
        QVERIFY2(screen.prepared(), qPrintable(screen.creationError()));
    }
    {
        // The figures are computed and shown; nothing is stored.
        Tfrm_Coefficients screen;
        QVERIFY2(screen.prepared(), qPrintable(screen.creationError()));
        QCOMPARE(LabelText(&screen, "Lbl_TauxHoraireFact"), U("42,86 €"));
        // Choosing case 3 and closing would store the rates and the case on a writable project.
        screen.Lbl_Cas3Click();
        screen.Panel1->click();
    }
    QCOMPARE(CoefficientRows(), rows);
    QVERIFY(boxes_->shown.isEmpty());

    // A change cannot be stored: said, the dialog stays open, then closes when the user agrees.
    Tfrm_saisiemargeben dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(dialog.edt_PourcentageProfession, QStringLiteral("20"));
    dialog.BBTN_Fermer->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY(boxes_->last().contains(QStringLiteral("lecture seule")));
    // The second close is answered Yes; the dialog closes and nothing is stored.
    boxes_->setNextAnswer(Dialogs::Answer::Yes);
    dialog.BBTN_Fermer->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(boxes_->shown.last().first, Dialogs::Kind::Deletion);
    QCOMPARE(CoefficientRows(), rows);
}

// ---------------------------------------------------------------------------------------------
// A rate is never wrong without a word; a figure has one value everywhere

void TestBilling::noRateFromWhatCannotBill_data() {
    QTest::addColumn<int>("profit");
    QTest::addColumn<int>("supplies");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<QString>("problem");  // the start of what the refresh says; empty: nothing
    QTest::addColumn<bool>("case1Stored");
    // 120 000 of supplies at a coefficient of 2 exceed the turnover: only case 3 is refused, and
    // case 1 is stored.
    QTest::newRow("supplies resold beyond the turnover")
        << 30000 << 120000 << 2.0 << "Les fournitures revendues (120 000 euros d'achats" << true;
    // The lists alone would give a rate of their own: no profit, no rate.
    QTest::newRow("no profit") << 0 << 10000 << 1.3 << "" << false;
    QTest::newRow("negative profit")
        << -1500 << 10000 << 1.3 << "Le bénéfice que vous voulez gagner est négatif" << false;
}

void TestBilling::noRateFromWhatCannotBill() {
    QFETCH(int, profit);
    QFETCH(int, supplies);
    QFETCH(double, coefficient);
    QFETCH(QString, problem);
    QFETCH(bool, case1Stored);
    SetTotals(profit, 18000, 0);
    // SetTotals zeroed the other contribution rows, so this 3 000 row holds them all.
    Exec(
        QStringLiteral("Insert into Taux (Cle_Taux,Nom_Taux,Montant_Taux) values (15,'Madelin',"
                       "3000)"));
    SetCoefficient(Slot::Supplies, supplies);
    SetCoefficient(Slot::SuppliesCoefficient, coefficient);
    for (const CoefficientSlot slot : {Slot::Case1RateBeforeMargin, Slot::Case1RateWithMargin,
                                       Slot::Case3RateBeforeMargin, Slot::Case3RateWithMargin})
        SetCoefficient(slot, 40);  // as a former refresh left them
    const AmountTexts t = RefreshAmounts();
    // Grouping is normalised on both sides, since the message writes 120 000 with the locale's
    // spacing.
    QVERIFY2(problem.isEmpty() ? t.problem.isEmpty() : G(t.problem).startsWith(G(problem)),
             qPrintable(t.problem));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateBeforeMargin), QStringLiteral("40"));
    QCOMPARE(StoredCoefficientText(Slot::Case3RateWithMargin), QStringLiteral("40"));
    QCOMPARE(StoredCoefficientText(Slot::Case1RateBeforeMargin) != QStringLiteral("40"),
             case1Stored);
    QVERIFY(!ProjectDatabase().inTransaction());
    // The screen part applies only when case 1 was computed.
    if (!case1Stored) return;
    // The coefficient screen says so on case 3 and stays on case 1, whose figures it stores.
    Tfrm_Coefficients screen;
    QVERIFY2(screen.prepared(), qPrintable(screen.creationError()));
    boxes_->clear();
    QTest::mouseClick(screen.Lbl_Cas3, Qt::LeftButton);
    QCOMPARE(boxes_->shown.size(), 1);
    QVERIFY(G(boxes_->last()).startsWith(G(problem)));
    QCOMPARE(screen.CasEnCours, 1);
    QVERIFY(screen.PN_Fournitures->isHidden());
    screen.Panel1->click();
    QCOMPARE(CurrentBillingCase(), 1);
    QCOMPARE(StoredCoefficientText(Slot::Case3RateWithMargin), QStringLiteral("40"));
}

void TestBilling::yearTotalsNeverWrap() {
    // Everything is zeroed so the overheads total is the sum of the lines typed below.
    SetTotals(0, 0, 0);
    // Replaces the lines of overheads category 1 with three lines, keys 1 to 3.
    Exec(QStringLiteral("Delete from Natures where cle_rubrique = 2 and cle_categorie = 1"));
    for (int key = 1; key <= 3; ++key)
        Exec(QStringLiteral("Insert into Natures (cle_rubrique,cle_categorie,cle_nature,nom_nature)"
                            " values (2,1,%1,'Ligne %1')")
                 .arg(key));
    RubricSheet sheet(OverheadsRubric, 1);
    // 999 999 999 on one line is taken; a second line would bring the total to 1 999 999 998, past
    // the limit.
    sheet.typeAmount(0, YearColumn, QStringLiteral("999999999"));
    try {
        sheet.typeAmount(1, YearColumn, QStringLiteral("999999999"));
        QFAIL("a total beyond what the computations accept must be refused");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(),
                 G("Avec ce montant, le total des frais généraux serait de "
                   "1 999 999 998 euros\u00a0: Velmo calcule jusqu'à 999 999 999 euros par "
                   "an. Le montant n'est pas enregistré."));
    }
    // The refused amount leaves the total at the first line's.
    QCOMPARE(sheet.rubricTotal(), qint64(999999999));
    QCOMPARE(Figures().OverheadsTotal, qint64(999999999));

    // Sums of totals each within the limit stay whole figures.
    TimeCounts counts{};
    const int typed[] = {52, 5, 0, 5, 0, 10, 25, 0, 7, 0};
    for (int i = 0; i < TimeItemCount; ++i) counts[i] = typed[i];
    // Ten counts with the derived ones at 0, which DeriveTimeCounts fills in, and two totals of
    // 999 999 999 to split.
    const TimeShares s = ComputeTimeShares(DeriveTimeCounts(counts, false), 999999999, 999999999);
    QVERIFY(s.productivePay > 0 && s.managementPay > 0);
    // The two pays sum to one euro less than 1 999 999 998, as each share is cut to whole euros.
    // The worked example likewise keeps 41 999 of 42 000.
    QCOMPARE(s.productivePay + s.managementPay, qint64(1999999998) - 1);
    SetTotals(999999999, 999999999, 0);
    SetTimeCounts({52, 5, 5, 10, 25, 7});
    RecomputeTimeTotals(999999999, 999999999);
    QCOMPARE(LoadTimeShares().productivePay, s.productivePay);

    // A total stored beyond the limit by another program is refused, not computed.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 3000000000 where cle_rubrique = 2"));
    QVERIFY_THROWS_EXCEPTION(VelmoError, LoadBillingBase(Figures()));
    QVERIFY(RefreshAmounts().problem.startsWith(QStringLiteral("Le total des frais généraux")));
}

namespace {
// The figure of a synthesis row, the `n`th with that caption.
QString SynthesisFigure(const QStringList& lines, const QString& caption, int n = 1) {
    // Looks for the nth line that is exactly the caption's cell; the figure is on the next line,
    // stripped of its right-aligned wrapper. "(absent)" makes a missing row fail with a readable
    // value.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == QStringLiteral("<td>") + caption + QStringLiteral("</td>") && --n == 0)
            return QString(lines[i + 1])
                .remove(QStringLiteral("<td><div align=\"right\">"))
                .remove(QStringLiteral("</div></td>"));
    return QStringLiteral("(absent)");
}
}  // namespace

void TestBilling::sameFigureOnEveryScreen_data() {
    QTest::addColumn<double>("marginOnCost");
    QTest::addColumn<int>("supplies");
    QTest::addColumn<double>("coefficient");
    QTest::newRow("worked example") << 11.11 << 10000 << 1.3;
    // 1,125 before margin: shown 1,13, so 13,00 %, on every screen.
    QTest::newRow("coefficient at a tie") << 0.0 << 10000 << 1.125;
    // 25 % on cost is 20 % of the price.
    QTest::newRow("margin 20 % of the price") << 25.0 << 15000 << 1.4;
}

void TestBilling::sameFigureOnEveryScreen() {
    QFETCH(double, marginOnCost);
    QFETCH(int, supplies);
    QFETCH(double, coefficient);
    BillingInputs in;
    in.marginOnCost = marginOnCost;
    in.supplies = supplies;
    in.coefficient = coefficient;
    in.store();
    // Case 3 becomes the stored case, so the hourly-rate screen opens on it.
    SetCoefficient(Slot::CurrentCase, CaseWithSupplies);
    // Recomputed with case 3 current before any screen opens, so every screen starts from the same
    // stored rates.
    RecomputeCoefficients(Figures());

    Tfrm_Coefficients coefficients;
    QVERIFY2(coefficients.prepared(), qPrintable(coefficients.creationError()));
    const QString turnover1 = LabelText(&coefficients, "Lbl_CAAnnuelHT");
    const QString rate1 = LabelText(&coefficients, "Lbl_TxHoraireFactHT");
    // Case 1 is read first, as the screen opens on it, then case 3.
    coefficients.Lbl_Cas3Click();
    const QString turnover3 = LabelText(&coefficients, "Lbl_CAAnnuelHT");
    const QString rate3 = LabelText(&coefficients, "Lbl_TxHoraireFactHT");
    const QString suppliesPercent = LabelText(&coefficients, "Lbl_PourcentTotCoeffFourniture");
    const QString labour = LabelText(&coefficients, "Label12");
    coefficients.Panel1->click();

    Tfrm_TauxHoraire rates;
    QVERIFY2(rates.prepared(), qPrintable(rates.creationError()));
    QCOMPARE(rates.Lbl_TxHoraireFactHT->text(), rate3);
    QCOMPARE(Lines(rates.Memo2).at(5), turnover3);
    QTest::mouseClick(rates.Lbl_Cas1, Qt::LeftButton);
    QCOMPARE(rates.Lbl_TxHoraireFactHT->text(), rate1);
    QCOMPARE(Lines(rates.Memo2).at(3), turnover1);

    const QStringList page = SynthesisPageLines();
    const QString turnover = QStringLiteral("Chiffre d'affaires à réaliser sur la période\u00a0: ");
    const QString rate = QStringLiteral("Taux horaire de facturation HT\u00a0: ");
    // The page keeps its figures without their unit; the screens write it after them.
    const auto euros = [](const QString& figure) { return figure + QStringLiteral("\u00a0€"); };
    // The first row with a caption is in the case 1 table, the second in the case 3 table.
    QCOMPARE(euros(SynthesisFigure(page, rate, 1)), rate1);
    QCOMPARE(euros(SynthesisFigure(page, turnover, 1)), turnover1);
    QCOMPARE(euros(SynthesisFigure(page, rate, 2)), rate3);
    QCOMPARE(euros(SynthesisFigure(page, turnover, 2)), turnover3);
    QCOMPARE(SynthesisFigure(page,
                             QStringLiteral("Pourcentage de frais généraux sur la fourniture avant "
                                            "marge bénéficiaire\u00a0: ")) +
                 QStringLiteral("\u00a0%"),
             suppliesPercent);
    QCOMPARE(SynthesisFigure(page,
                             QStringLiteral("Coefficient de frais généraux sur la main "
                                            "d'oeuvre avant marge bénéficiaire\u00a0: "),
                             2),
             labour);
}

VELMO_TEST_MAIN(TestBilling)
#include "test_billing.moc"
