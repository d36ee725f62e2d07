/*
 * Drives the quote module through its sheet model, its pricing functions and its Qt windows,
 * against a fresh project database in each test, and checks the stored rows, the figures and the
 * dialog messages. Each test builds a QuoteProject fixture and creates headers with CreateQuote.
 * It then types lines through QuoteSheet or the window grid and reads the results back with SQL
 * through the fixture's helpers. Modal dialogs are answered by ModalDriver callbacks queued before
 * the click that opens them, and message boxes are captured in the fixture's boxes. DiskCounter
 * objects count commits across a block, so tests can require one write per user operation.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "platform/Grid.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "quotes/QuotesLauncher.h"
#include "quotes/UF_Devis.h"
#include "quotes/UF_ListeDevis.h"
#include "quotes/UF_NouveauDevis.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"
#include "test_quote_fixture.h"

namespace {

const QString NB = QString(QChar(0x202F));  // thousands separator of the French locale
// The two billing case labels, compared exactly. Tests match caseText against Case3 to choose
// which header texts and coefficients to check.
const QString Case1 = QStringLiteral("Prestation de services sans fournitures");
const QString Case3 = QStringLiteral("Prestation de services avec fournitures");

// The quote tests' project, with what these tests read back of it.
struct QuoteProject : QuoteFixture {
    // Builds a header input with the first name Jean. The defaults give case 3, VAT 20, margin 20
    // and subcontracting 10, which are the figures of the worked example.
    static QuoteHeaderInput input(const QString& nom, const QString& caseText = Case3,
                                  const QString& vat = QStringLiteral("20"),
                                  const QString& margin = QStringLiteral("20"),
                                  const QString& st = QStringLiteral("10")) {
        return {nom, QStringLiteral("Jean"), caseText, vat, margin, st};
    }
    // Creates a quote with the default figures and returns the number CreateQuote gives it.
    // Numbers run 1, 2, 3 in order of creation, as later tests assert.
    static int create(const QString& nom, const QString& caseText = Case3) {
        return CreateQuote(input(nom, caseText));
    }
    // The lines of the worked example, typed into each category.
    static void typeExample(QuoteSheet& sheet) {
        // Indexed by category number. Index 0 pads the array because the loop starts at
        // QuoteSupplies, which stores as category 1. Labour's 11 counts hours, not euros.
        const int costs[] = {0, 1000, 400, 160, 11};
        for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
            sheet.selectView(c);
            // Nature first, then cost, in row 0 of each view, so each stored line carries its
            // nature.
            sheet.typeCell(0, 0, QStringLiteral("Ligne %1").arg(c));
            sheet.typeCell(0, 1, QString::number(costs[c]));
        }
    }
    // Every stored quote and line, to check that nothing moved.
    static QString dump() {
        QStringList out;
        // Header columns come first, one line per quote ordered by number. Tests that hold a
        // single quote drop that first line with split('\n').mid(1), so they compare the lines
        // alone.
        Query h(QStringLiteral("Select * from Devis order by num"));
        for (h.open(); !h.eof(); h.next()) {
            QStringList f;
            for (int i = 0; i < h.fieldCount(); ++i) f << h.text(i);
            out << f.join(QLatin1Char('|'));
        }
        // Line columns are listed explicitly and sorted by quote, category and position, so two
        // dumps compare line for line.
        Query l(
            QStringLiteral("Select Num, Categorie, Ordre, Libelle, Debourse, PV from "
                           "Detail_Devis order by Num, Categorie, Ordre"));
        for (l.open(); !l.eof(); l.next()) {
            QStringList f;
            for (int i = 0; i < l.fieldCount(); ++i) f << l.text(i);
            out << f.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    static QStringList clients() {
        QStringList out;
        // Entries read "num:Nom", so deletion tests see both the renumbering and which client
        // moved.
        Query q(QStringLiteral("Select num, Nom from Devis order by num"));
        for (q.open(); !q.eof(); q.next())
            out << QStringLiteral("%1:%2").arg(q.integer(0)).arg(q.text(1));
        return out;
    }
    static double storedPrice(int num, int category, int ordre) {
        // Ordre is the stored position, one more than the grid row: a cost typed in row 3 reads
        // back with ordre 4.
        Query q(QStringLiteral(
            "Select PV from Detail_Devis where Num = :N and Categorie = :C and Ordre = :O"));
        q.bind(QStringLiteral("N"), num)
            .bind(QStringLiteral("C"), category)
            .bind(QStringLiteral("O"), ordre);
        q.open();
        // -1 marks a missing line; none of the prices these tests expect is negative.
        return q.eof() ? -1 : q.number(0);
    }
    static int lineCount() {
        // Counts the lines of every quote, so a result of 0 means no quote holds any line.
        Query q(QStringLiteral("Select Count(*) from Detail_Devis"));
        q.open();
        return q.integer(0);
    }
};

// A number text of a row to 12 significant digits ("440", "482.5"); empty stays empty.
QString Figure(const QString& text) {
    // Format 'g' with 12 digits drops trailing zeros, so a price parsed as 1200.0 compares as
    // "1200" and 482.5 keeps its one decimal.
    return text.isEmpty() ? text : QString::number(text.toDouble(), 'g', 12);
}

// Reads one column top to bottom, then trims the trailing empty cells. The compared list therefore
// ends at the last filled row, whatever the grid's row count, while empty rows in between stay in
// the list.
QStringList GridColumnTexts(const Grid* grid, int col) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) out << grid->displayText(col, r);
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

}  // namespace

// Each slot with a _data partner runs once per row of that table, and QFETCH reads the row's
// columns by name.
class TestQuotes : public QObject {
    Q_OBJECT
private slots:
    // The counting file system is registered once, before any test, ahead of every DiskCounter
    // that reads commits.
    void initTestCase() { RegisterCountingVfs(); }

    void workedExample_data();
    void workedExample();
    void sellingPriceRule_data();
    void sellingPriceRule();
    void lineEditingRules();
    void clearedCostHoldsNothing_data();
    void clearedCostHoldsNothing();
    void damagedLinesAreRefused_data();
    void damagedLinesAreRefused();
    void noRateWithoutProfit();
    void summaryWithOnlyLabour();
    void noLineWithoutHeader();
    void headerChecks_data();
    void headerChecks();
    void refusedEditLeavesQuoteUnchanged();
    void headerEditReprices();
    void clientNamesVerbatim();
    void notes();
    void deletionRenumbers_data();
    void deletionRenumbers();
    void browsing_data();
    void browsing();
    void openingNumber_data();
    void openingNumber();
    void oneCommitPerOperation_data();
    void oneCommitPerOperation();

    void headerDialogOnCreation();
    void newQuoteProposesTheLastVat_data();
    void newQuoteProposesTheLastVat();
    void headerDialogRefusesBeforeWriting_data();
    void headerDialogRefusesBeforeWriting();
    void editDialogPreselection_data();
    void editDialogPreselection();
    void quoteListNewestFirst();
    void windowWithoutQuotes();
    void windowWorkedExample();
    void windowLifecycle();
    void windowDeletion();
    void windowRefusedHeaderEdit();
    void windowNotesSavedOnClose();
    void windowDeleteLine();
    void windowRefusesDamagedQuote();
    void gridOffersARowAfterTheLast();
    void launcherOpensTheWindow();
};

// Both rows use the same typed costs, 1000, 400, 160 and 11 hours, and differ only in case.
// Summary entries are nature|cost|price, with an empty entry for each separator row; the closing
// rows have no cost. Case 1: supplies 1000 at cost, subcontracting 440, site costs 160, labour 11
// × 30 = 330. That gives 1930 before margin, a margin of 1930 × 0.25 = 482.5, 2412.5 excluding
// VAT, VAT of 482.5, and a total of 2895.
void TestQuotes::workedExample_data() {
    QTest::addColumn<QString>("caseText");
    QTest::addColumn<double>("coeffFourniture");
    QTest::addColumn<QStringList>("summary");
    QTest::addColumn<QString>("total");
    // Case 3: supplies 1000 × 1.2 = 1200, subcontracting 400 × 1.1 = 440, site costs at cost,
    // labour 11 × 40 = 440. That gives 2240 before margin, a margin of 2240 × 0.25 = 560, 2800
    // excluding VAT, VAT of 560, and 3360 with VAT.
    QTest::newRow("case 3")
        << Case3 << 1.5
        << QStringList{"  FOURNITURES DE CHANTIER|1000|1200",   "", "  SOUS TRAITANCE|400|440",  "",
                       "  FRAIS DE CHANTIER|160|160",           "", "  MAIN D'OEUVRE|440|440",   "",
                       "  PRIX AVANT MARGE BÉNÉFICIAIRE||2240", "", "  MARGE BÉNÉFICIAIRE||560", "",
                       "  MONTANT DU DEVIS HT||2800",           "", "  MONTANT DE LA TVA||560"}
        << QStringLiteral("3") + NB + QStringLiteral("360");
    // Case 1 at 30 an hour: supplies at cost before margin, labour 11 × 30.
    QTest::newRow("case 1") << Case1 << 1.25 << QStringList{"  FOURNITURES DE CHANTIER|1000|1000",
                                                            "",
                                                            "  SOUS TRAITANCE|400|440",
                                                            "",
                                                            "  FRAIS DE CHANTIER|160|160",
                                                            "",
                                                            "  MAIN D'OEUVRE|330|330",
                                                            "",
                                                            "  PRIX AVANT MARGE BÉNÉFICIAIRE||1930",
                                                            "",
                                                            "  MARGE BÉNÉFICIAIRE||482.5",
                                                            "",
                                                            "  MONTANT DU DEVIS HT||2412.5",
                                                            "",
                                                            "  MONTANT DE LA TVA||482.5"}
                            << QStringLiteral("2") + NB + QStringLiteral("895");
}

// Checks the chain from the typed header figures to the summary. The header stores the margin as a
// markup on cost, QuotePricing turns the percentages into multipliers, HeaderTexts formats them
// with French commas, and the sheet's summary view totals the typed lines.
void TestQuotes::workedExample() {
    QFETCH(QString, caseText);
    QFETCH(double, coeffFourniture);
    QFETCH(QStringList, summary);
    QFETCH(QString, total);
    QuoteProject p;
    // A fresh fixture holds no quote, so the first one gets number 1.
    const int num = QuoteProject::create(QStringLiteral("MARTIN"), caseText);
    QCOMPARE(num, 1);

    const QuoteHeader h = *LoadQuoteHeader(num);
    QCOMPARE(h.txtva, 20.0);
    // A margin of 20 % of sales is stored as a markup on cost: 20 / (100 − 20) × 100 = 25, which
    // gives the multiplier 1.25.
    QCOMPARE(h.margeben, 25.0);
    QCOMPARE(h.margeST, 10.0);
    const QuotePricing pr = QuotePricing::of(h);
    QCOMPARE(pr.margeBenCalcul, 1.25);
    QCOMPARE(pr.margeBen, 20);
    QCOMPARE(pr.tva, 1.2);
    QCOMPARE(pr.st, 1.1);
    // The case 3 coefficient 1.5 is the before-margin 1.2 times 1.25. In case 1 it equals the
    // margin multiplier alone, because supplies are priced at cost before the margin.
    QCOMPARE(pr.coeffFourniture, coeffFourniture);

    const QuoteHeaderTexts t = HeaderTexts(h);
    QCOMPARE(t.client, QStringLiteral("MARTIN Jean"));
    QCOMPARE(t.cas, caseText);
    QCOMPARE(t.margin, QStringLiteral("20 %"));
    QCOMPARE(t.vat, QStringLiteral("20,00 %"));
    QCOMPARE(t.st, QStringLiteral("10,00 %"));
    // Rates and the before-margin coefficient are checked only in case 3: 40 × 1.25 = 50 and 1.2 ×
    // 1.25 = 1.5.
    if (caseText == Case3) {
        QCOMPARE(t.rateBeforeMargin, QStringLiteral("40,00"));
        QCOMPARE(t.rate, QStringLiteral("50,00"));
        QCOMPARE(t.coeff, QStringLiteral("1,50"));
        QCOMPARE(t.coeffBeforeMargin, QStringLiteral("1,20"));
    } else {
        QCOMPARE(t.coeff, QStringLiteral("1,25"));
    }

    QuoteSheet sheet(num);
    QuoteProject::typeExample(sheet);
    // Labour costs are hours, so the labour view reports the 11 hours besides its total.
    sheet.selectView(QuoteLabour);
    QCOMPARE(sheet.categoryHours(), 11.0);
    sheet.selectView(QuoteSummary);
    QStringList shown;
    // Separator rows, which have an empty nature, become empty entries and keep the alternation
    // that the expected list spells out.
    for (const QuoteRow& r : sheet.rows())
        shown << (r.nature.isEmpty() ? QString()
                                     : r.nature + "|" + Figure(r.amount) + "|" + Figure(r.price));
    while (shown.last().isEmpty()) shown.removeLast();
    QCOMPARE(shown, summary);
    // Compared through FormatNumber, which groups the thousands with the narrow no-break space:
    // 2800 + 560 shows as 3 360.
    QCOMPARE(FormatNumber(sheet.quoteTotalWithVat()), total);
}

void TestQuotes::sellingPriceRule_data() {
    QTest::addColumn<QString>("caseText");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<double>("price");
    // Margin 20 % of sales (25 % of cost), subcontracting 10 %.
    QTest::newRow("case 3 supplies") << Case3 << 1 << "1000" << 1200.0;
    QTest::newRow("case 3 subcontracting") << Case3 << 2 << "400" << 440.0;
    QTest::newRow("case 3 site costs") << Case3 << 3 << "160" << 160.0;
    // Case 3 labour at 40 an hour before margin: 11 × 40 = 440.
    QTest::newRow("case 3 labour") << Case3 << 4 << "11" << 440.0;
    QTest::newRow("case 1 supplies") << Case1 << 1 << "1000" << 1000.0;
    QTest::newRow("case 1 subcontracting") << Case1 << 2 << "400" << 440.0;
    QTest::newRow("case 1 site costs") << Case1 << 3 << "160" << 160.0;
    // Case 1 labour at 30 an hour: 11 × 30 = 330.
    QTest::newRow("case 1 labour") << Case1 << 4 << "11" << 330.0;
    // A cost typed with a space between the thousands is accepted: 12500 × 1.2 = 15000.
    QTest::newRow("grouped cost") << Case3 << 1 << "12 500" << 15000.0;
}

// Types one cost into row 3 of a category view. It then checks three prices: the one shown, the
// one stored at ordre 4, and the one RepriceQuoteLines recomputes from the stored header.
void TestQuotes::sellingPriceRule() {
    QFETCH(QString, caseText);
    QFETCH(int, category);
    QFETCH(QString, cost);
    QFETCH(double, price);
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"), caseText);
    QuoteSheet sheet(num);
    sheet.selectView(category);
    sheet.typeCell(3, 1, cost);
    QCOMPARE(sheet.rows()[3].price.toDouble(), price);
    QCOMPARE(QuoteProject::storedPrice(num, category, 4), price);
    // Repricing from the stored header gives the same figure to the last bit.
    RepriceQuoteLines(num);
    QCOMPARE(QuoteProject::storedPrice(num, category, 4), price);
}

// Takes the subcontracting view through the rules for storing, clearing and refusing a line. It
// then checks how stored positions map onto rows and how site-cost prices show.
void TestQuotes::lineEditingRules() {
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteSheet sheet(num);
    sheet.selectView(QuoteSubcontracting);

    // A nature alone stores nothing.
    sheet.typeCell(0, 0, QStringLiteral("Plomberie"));
    QCOMPARE(QuoteProject::lineCount(), 0);
    // An amount stores the category: the row with a nature and no amount goes with 0.
    sheet.typeCell(2, 1, QStringLiteral("100"));
    // Once another row of the category gets an amount, row 0 is stored as a zero line.
    // "1|2|1|Plomberie|0|0" reads as quote 1, category 2, position 1. Row 2 stores 100 at 100 ×
    // 1.1 = 110.
    QCOMPARE(QuoteProject::dump().split('\n').mid(1),
             (QStringList{"1|2|1|Plomberie|0|0", "1|2|3||100|110"}));
    QCOMPARE(sheet.categoryTotal(), 110.0);

    // Clearing an amount empties the price; the row, blank now, holds nothing any more.
    sheet.typeCell(2, 1, QString());
    QCOMPARE(sheet.rows()[2].price, QString());
    QCOMPARE(QuoteProject::dump().split('\n').mid(1), QStringList{"1|2|1|Plomberie|0|0"});
    QCOMPARE(sheet.categoryTotal(), 0.0);

    // A decimal or a sign is refused with the field named; nothing stored.
    const QString before = QuoteProject::dump();
    // Each refusal must name the field in its message prefix and leave both the database and row
    // 4's amount untouched.
    for (const QString& bad :
         {QStringLiteral("12,5"), QStringLiteral("-3"), QStringLiteral("abc")}) {
        try {
            sheet.typeCell(4, 1, bad);
            // Reached only if typeCell returns without throwing.
            QFAIL("accepted");
        } catch (const VelmoError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Déboursé\u00a0: ")),
                     qPrintable(e.message()));
        }
        QCOMPARE(QuoteProject::dump(), before);
        QCOMPARE(sheet.rows()[4].amount, QString());
    }

    // A line stored with Ordre 5 shows in row 4, the rows above it empty.
    Query ins(QStringLiteral(
        "Insert into Detail_Devis (Num,Categorie,Ordre,Libelle,Debourse,PV) values (1,1,5,'Sable',"
        "10,12)"));
    // Written straight to the table, bypassing the sheet, to see where a freshly selected view
    // places it.
    ins.exec();
    // Selecting the view reads the category again, which is how the inserted line appears.
    sheet.selectView(QuoteSupplies);
    QCOMPARE(sheet.rows()[4].nature, QStringLiteral("Sable"));
    QVERIFY(sheet.rows()[3].blank());

    // Site costs show no price until a row is edited.
    sheet.selectView(QuoteSiteCosts);
    sheet.typeCell(0, 1, QStringLiteral("75"));
    QCOMPARE(sheet.rows()[0].price.toDouble(), 75.0);
    // Reselecting reads the category again. The reloaded site-cost row carries no price text,
    // while the total still counts 75.
    sheet.selectView(QuoteSiteCosts);
    QCOMPARE(sheet.rows()[0].price, QString());
    QCOMPARE(sheet.categoryTotal(), 75.0);
}

// Each row types costs into row 0 of supplies, one after the other. The stored column lists the
// lines left afterwards, as the dump shows them without its header line.
void TestQuotes::clearedCostHoldsNothing_data() {
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QStringList>(
        "typed");  // costs typed one after the other; "-" clears the nature
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("emptied") << "" << QStringList{"500", ""} << QStringList();
    QTest::newRow("zero") << "" << QStringList{"500", "0"} << QStringList();
    // A named row whose cost goes to empty or to zero stays as a zero line and keeps its nature.
    QTest::newRow("emptied, nature kept")
        << "Receveur" << QStringList{"500", ""} << QStringList{"1|1|1|Receveur|0|0"};
    QTest::newRow("zero, nature kept")
        << "Receveur" << QStringList{"500", "0"} << QStringList{"1|1|1|Receveur|0|0"};
    QTest::newRow("emptied, then the nature")
        << "Receveur" << QStringList{"500", "", "-"} << QStringList();
    // A new cost after clearing is priced again: 80 × 1.2 = 96.
    QTest::newRow("typed again") << "" << QStringList{"500", "", "80"}
                                 << QStringList{"1|1|1||80|96"};
}

// A row that shows nothing holds nothing: the stored line, the totals and the printed quote
// follow a cost taken away, in the transaction of the edit.
void TestQuotes::clearedCostHoldsNothing() {
    QFETCH(QString, nature);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteSheet sheet(num);
    if (!nature.isEmpty()) sheet.typeCell(0, 0, nature);
    // Only the last step's commit count is checked, because each loop pass starts its own counter.
    long lastCommits = 0;
    for (const QString& t : typed) {
        // Built inside the loop so that its commits count that one edit alone.
        DiskCounter counter;
        if (t == QLatin1String("-"))
            sheet.typeCell(0, 0, QString());
        else
            sheet.typeCell(0, 1, t);
        lastCommits = counter.commits();
    }
    QCOMPARE(lastCommits, 1L);
    // An empty expectation maps to an empty list, which matches mid(1) on a dump that holds only
    // the header line.
    QCOMPARE(QuoteProject::dump().split('\n').mid(1), stored.isEmpty() ? QStringList() : stored);
    double total = 0;
    // Section 5 of a dumped line is PV, the stored price, so the expected total sums the prices of
    // the lines left.
    for (const QString& line : stored) total += line.section(QLatin1Char('|'), 5).toDouble();
    QCOMPARE(sheet.categoryTotal(), total);
    QCOMPARE(LoadQuoteTotals(num).price, total);
    // The printed report has four rows when no line is left and one more when a line stays.
    QCOMPARE(BuildQuoteReport(num).rows.size(), stored.isEmpty() ? 4 : 5);
    // Every stored line shows in a row of the view, where "Supprimer une ligne" reaches it.
    QuoteSheet again(num);
    for (const QString& line : stored)
        QVERIFY(!again.rows()[line.section(QLatin1Char('|'), 2, 2).toInt() - 1].blank());
}

// Each row inserts raw lines for quote 1 that the grid cannot hold. Positions must run from 1 to
// 200, so 0, 201 and a huge position are refused. So are category 7 and two lines at one position,
// each message ending with the same sentence.
void TestQuotes::damagedLinesAreRefused_data() {
    QTest::addColumn<QString>("lines");  // values of Detail_Devis rows for quote 1
    QTest::addColumn<QString>("message");
    const QString tail = QStringLiteral(
        " Il ne peut être ni modifié ni imprimé\u202f; vous pouvez le supprimer "
        "(«\u00a0Supprimer\u00a0»).");
    QTest::newRow("far position") << "(1,1,2147483647,'Sable',10,12)"
                                  << "Le devis n° 1 est endommagé\u00a0: une ligne de "
                                     "«\u00a0Fournitures\u00a0» est rangée à la position "
                                     "«\u00a02147483647\u00a0», hors de la grille (1 à 200)." +
                                         tail;
    QTest::newRow("position 0")
        << "(1,4,0,'Pose',3,120)"
        << "Le devis n° 1 est endommagé\u00a0: une ligne de «\u00a0Main d'oeuvre\u00a0» "
           "est rangée à la position «\u00a00\u00a0», hors de la grille (1 à 200)." +
               tail;
    QTest::newRow("position 201") << "(1,2,201,'',10,11)"
                                  << "Le devis n° 1 est endommagé\u00a0: une ligne de "
                                     "«\u00a0Sous-traitance\u00a0» est rangée à la position "
                                     "«\u00a0201\u00a0», hors de la grille (1 à 200)." +
                                         tail;
    QTest::newRow("no such category") << "(1,7,1,'X',10,10)"
                                      << "Le devis n° 1 est endommagé\u00a0: une de ses lignes est "
                                         "rangée dans une catégorie qui n'existe pas (7)." +
                                             tail;
    // Two lines sharing category 3, position 2. This message names the position without the
    // quotation marks the other cases use.
    QTest::newRow("two in one place") << "(1,3,2,'Benne',100,100),(1,3,2,'Benne bis',50,50)"
                                      << "Le devis n° 1 est endommagé\u00a0: deux lignes de "
                                         "«\u00a0Frais chantier\u00a0» occupent la position "
                                         "2." +
                                             tail;
}

// Lines the grid cannot show are said to be damage, never loaded nor charged unseen; the quote
// can still be left or deleted.
void TestQuotes::damagedLinesAreRefused() {
    QFETCH(QString, lines);
    QFETCH(QString, message);
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteProject::create(QStringLiteral("DURAND"));
    // Inserted raw so that the damage reaches the table without passing the sheet's checks.
    Query(QStringLiteral("Insert into Detail_Devis (Num,Categorie,Ordre,Libelle,Debourse,PV) "
                         "values ") +
          lines)
        .exec();
    QCOMPARE(QuoteLinesDamage(1), message);
    // Quote 2 has no bad line, so the check applies to one quote at a time.
    QCOMPARE(QuoteLinesDamage(2), QString());
    QuoteSheet sheet(1);
    QCOMPARE(sheet.damage(), message);
    // A damaged quote still loads within the 200 positions, whatever Ordre its bad line has.
    QVERIFY(sheet.rows().size() <= QuoteMaxLines);
    for (int v = QuoteSupplies; v <= QuoteLabour; ++v) {
        sheet.selectView(v);
        // Every category view offers only the base grid rows, none grown for the far position.
        QCOMPARE(sheet.rowsOffered(), QuoteGridRows);
        try {
            sheet.typeCell(0, 1, QStringLiteral("5"));
            QFAIL("a damaged quote took a line");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), message);
        }
    }
    try {
        BuildQuoteReport(1);
        QFAIL("a damaged quote was printed");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
    }
    // Moving to quote 2 clears the damage. Moving back and deleting is still allowed: it removes
    // the bad lines with their header and renumbers DURAND to 1.
    sheet.showNext();
    QCOMPARE(sheet.damage(), QString());
    sheet.showPrevious();
    sheet.deleteShown();
    QCOMPARE(QuoteProject::clients(), QStringList{"1:DURAND"});
    QCOMPARE(QuoteProject::lineCount(), 0);
}

// Without a profit there is no rate: no header is written, and the window says so before its
// dialog opens.
void TestQuotes::noRateWithoutProfit() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    // The profit is set to zero after one quote exists, so creating and revising are both checked
    // against the same stored state.
    QuoteProject::setProfit(0);
    const QString before = QuoteProject::dump();
    const QString message = QStringLiteral("Vous devez d'abord saisir votre bénéfice\u202f!");
    try {
        CreateQuote(QuoteProject::input(QStringLiteral("DURAND")));
        QFAIL("a quote without profit");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY_THROWS_EXCEPTION(
        VelmoError, ReviseQuoteHeader(1, QuoteProject::input(QStringLiteral("MARTIN")), QString()));
    QCOMPARE(QuoteProject::dump(), before);

    // The window opens on quote 1 so that Modifier has a quote to edit. Both buttons must fail
    // with an error box.
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    ModalDriver modal;
    for (QPushButton* b : {window.Bbtn_Nouveau, window.BBTN_Modifier}) {
        p.boxes.clear();
        b->click();
        QCOMPARE(p.boxes.messages(), QStringList{message});
        QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    }
    // ModalDriver saw no dialog, so the error came before the header dialog could open.
    QVERIFY(modal.seen.isEmpty());
    QCOMPARE(QuoteProject::dump(), before);
}

// Empty categories are left out of the summary. With only 10 labour hours at 40, the first row is
// labour at 400, and the closing rows follow from row 2.
void TestQuotes::summaryWithOnlyLabour() {
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteSheet sheet(num);
    sheet.selectView(QuoteLabour);
    sheet.typeCell(1, 1, QStringLiteral("10"));
    sheet.selectView(QuoteSummary);
    const QVector<QuoteRow> rows = sheet.rows();
    QCOMPARE(rows[0].nature, QStringLiteral("  MAIN D'OEUVRE"));
    QCOMPARE(rows[0].amount.toDouble(), 400.0);
    QCOMPARE(rows[0].price.toDouble(), 400.0);
    QCOMPARE(rows[2].nature, QStringLiteral("  PRIX AVANT MARGE BÉNÉFICIAIRE"));

    // An empty quote: the four closing rows at 0 from row 0.
    QuoteSheet none(0);
    none.selectView(QuoteSummary);
    QCOMPARE(none.rows()[0].nature, QStringLiteral("  PRIX AVANT MARGE BÉNÉFICIAIRE"));
    // Row 6 is the fourth closing row, because separators take the odd rows.
    QCOMPARE(none.rows()[6].nature, QStringLiteral("  MONTANT DE LA TVA"));
    QCOMPARE(none.rows()[6].price.toDouble(), 0.0);
}

// Numbers 0 and 2 have no header in a project that holds only quote 1. Typing a cost under either
// must throw NoHeaderLinesMessage and store nothing.
void TestQuotes::noLineWithoutHeader() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    for (int num : {0, 2}) {
        QuoteSheet sheet(num);
        sheet.selectView(QuoteSupplies);
        try {
            sheet.typeCell(0, 1, QStringLiteral("100"));
            QFAIL("a line without header was accepted");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), NoHeaderLinesMessage);
        }
        QCOMPARE(QuoteProject::lineCount(), 0);
    }
    // The header deleted while its quote is shown: the edit is refused and the view restored.
    QuoteSheet sheet(1);
    sheet.typeCell(0, 1, QStringLiteral("100"));
    DeleteQuote(1);
    QVERIFY_THROWS_EXCEPTION(VelmoError, sheet.typeCell(1, 1, QStringLiteral("200")));
    QCOMPARE(QuoteProject::lineCount(), 0);
    // The refused cost is not left behind in row 1 of the view.
    QCOMPARE(sheet.rows()[1].amount, QString());
}

// Each row breaks one field of an otherwise valid input and names the field the error must carry.
// st is 0, so only the broken field fails.
void TestQuotes::headerChecks_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("caseText");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("st");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // Whitespace alone counts as no name.
    QTest::newRow("no name") << "  " << Case3 << "20"
                             << "20"
                             << "0" << int(QuoteField::Nom)
                             << "Vous devez au moins saisir le nom de votre client, merci";
    // 39 characters, one more than the 38 the message allows.
    QTest::newRow("name too long")
        << QString(39, 'A') << Case3 << "20"
        << "20"
        << "0" << int(QuoteField::Nom) << "Nom\u00a0: 38 caractères au plus.";
    QTest::newRow("no case") << "MARTIN"
                             << ""
                             << "20"
                             << "20"
                             << "0" << int(QuoteField::Cas)
                             << "Cas de facturation\u00a0: choisissez «\u00a0" + Case1 +
                                    "\u00a0» ou «\u00a0" + Case3 + "\u00a0».";
    // The case must match one of the two labels exactly; a typed abbreviation is refused.
    QTest::newRow("typed case") << "MARTIN"
                                << "cas 3"
                                << "20"
                                << "20"
                                << "0" << int(QuoteField::Cas)
                                << "Cas de facturation\u00a0: choisissez «\u00a0" + Case1 +
                                       "\u00a0» ou «\u00a0" + Case3 + "\u00a0».";
    QTest::newRow("two separators")
        << "MARTIN" << Case3 << "5,5,5"
        << "20"
        << "0" << int(QuoteField::Tva)
        << "Taux TVA\u00a0: «\u00a05,5,5\u00a0» contient plus d'un séparateur "
           "décimal.";
    QTest::newRow("vat over 100") << "MARTIN" << Case3 << "120"
                                  << "20"
                                  << "0" << int(QuoteField::Tva)
                                  << "Taux TVA\u00a0: la valeur doit être comprise entre 0,00 et "
                                     "100,00.";
    // From 100 up, the markup on cost, margin / (100 − margin), has no finite positive value, so
    // 100 and 150 are both refused.
    QTest::newRow("margin 100")
        << "MARTIN" << Case3 << "20"
        << "100"
        << "0" << int(QuoteField::Marge)
        << "Marge bénéficiaire\u00a0: elle se compte sur le prix de vente et "
           "doit rester inférieure à 100 %.";
    QTest::newRow("margin 150")
        << "MARTIN" << Case3 << "20"
        << "150"
        << "0" << int(QuoteField::Marge)
        << "Marge bénéficiaire\u00a0: elle se compte sur le prix de vente et "
           "doit rester inférieure à 100 %.";
    // Two dots count as two decimal separators, just as two commas do for VAT.
    QTest::newRow("subcontracting text")
        << "MARTIN" << Case3 << "20"
        << "20"
        << "1.2.3" << int(QuoteField::ST)
        << "Pourcentage appliqué sur la sous-traitance\u00a0: «\u00a0"
           "1.2.3\u00a0» contient plus d'un séparateur décimal.";
}

// Each broken input must be refused twice: by CreateQuote, with the expected field and message,
// and by ReviseQuoteHeader on quote 1. The dump must be unchanged after both.
void TestQuotes::headerChecks() {
    QFETCH(QString, nom);
    QFETCH(QString, caseText);
    QFETCH(QString, vat);
    QFETCH(QString, margin);
    QFETCH(QString, st);
    QFETCH(int, field);
    QFETCH(QString, message);
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    const QString before = QuoteProject::dump();
    // The first name is left empty; the data rows show that an empty first name alone raises no
    // error.
    const QuoteHeaderInput in{nom, QString(), caseText, vat, margin, st};
    try {
        CreateQuote(in);
        QFAIL("accepted");
    } catch (const QuoteHeaderError& e) {
        QCOMPARE(int(e.field), field);
        QCOMPARE(e.message(), message);
    }
    QVERIFY_THROWS_EXCEPTION(QuoteHeaderError, ReviseQuoteHeader(1, in, QStringLiteral("x")));
    QCOMPARE(QuoteProject::dump(), before);
}

// A trigger aborts every UPDATE on Detail_Devis, so the revision cannot reprice the lines. The
// header rename to DURAND in the same revision must not survive either.
void TestQuotes::refusedEditLeavesQuoteUnchanged() {
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteSheet sheet(num);
    QuoteProject::typeExample(sheet);
    const QString before = QuoteProject::dump();

    // A database that refuses the write: the header and its lines stay as they were.
    ProjectDatabase().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Detail_Devis BEGIN SELECT RAISE(ABORT, "
        "'refusé'); END"));
    // A changed case 3 coefficient makes the revision reprice every line, which forces an update
    // of Detail_Devis and hits the trigger.
    QuoteProject::setCoefficient(3, 2, 2.0);
    QVERIFY_THROWS_EXCEPTION(
        VelmoError,
        ReviseQuoteHeader(num, QuoteProject::input(QStringLiteral("DURAND")), QString()));
    QCOMPARE(QuoteProject::dump(), before);
    // Editing a quote that is not stored writes nothing.
    ProjectDatabase().execute(QStringLiteral("DROP TRIGGER refuse"));
    // Quote 7 does not exist; the revision throws instead of writing a header.
    QVERIFY_THROWS_EXCEPTION(
        VelmoError, ReviseQuoteHeader(7, QuoteProject::input(QStringLiteral("X")), QString()));
    QCOMPARE(QuoteProject::dump(), before);
}

// Each ReviseQuoteHeader recomputes every stored price from the current coefficients and the new
// header figures, as the prices read back after each call show.
void TestQuotes::headerEditReprices() {
    QuoteProject p;
    const int num = QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteSheet sheet(num);
    QuoteProject::typeExample(sheet);

    // Case 3 after the supplies coefficient and the rate changed: every line follows.
    QuoteProject::setCoefficient(3, 2, 2.0);
    QuoteProject::setCoefficient(3, 3, 45);
    ReviseQuoteHeader(num, QuoteProject::input(QStringLiteral("MARTIN")), QString());
    // Matches 1000 × 2.0 / 1.25 = 1600 for supplies and 11 hours × 45 = 495 for labour.
    QCOMPARE(QuoteProject::storedPrice(num, 1, 1), 1600.0);
    QCOMPARE(QuoteProject::storedPrice(num, 4, 1), 495.0);

    // Margin 0 and VAT 5.5: multipliers 1 and 1.055.
    ReviseQuoteHeader(num,
                      QuoteProject::input(QStringLiteral("MARTIN"), Case3, QStringLiteral("5.5"),
                                          QStringLiteral("0"), QStringLiteral("0")),
                      QString());
    const QuoteHeader h = *LoadQuoteHeader(num);
    QCOMPARE(h.txtva, 5.5);
    QCOMPARE(h.margeben, 0.0);
    const QuotePricing pr = QuotePricing::of(h);
    QCOMPARE(pr.margeBenCalcul, 1.0);
    QCOMPARE(pr.tva, 1.055);
    // With margin multiplier 1, supplies come to 1000 × 2.0 = 2000. A subcontracting percentage of
    // 0 leaves 400 at cost.
    QCOMPARE(QuoteProject::storedPrice(num, 1, 1), 2000.0);
    QCOMPARE(QuoteProject::storedPrice(num, 2, 1), 400.0);
    // show loads the sheet again, so the summary is built from the repriced lines. Row 10 is the
    // margin row, 0 when the margin is 0.
    sheet.show(num);
    sheet.selectView(QuoteSummary);
    QCOMPARE(sheet.rows()[10].nature, QStringLiteral("  MARGE BÉNÉFICIAIRE"));
    QCOMPARE(sheet.rows()[10].price.toDouble(), 0.0);

    // Case 1: supplies at cost, labour at the case 1 rate.
    ReviseQuoteHeader(num, QuoteProject::input(QStringLiteral("MARTIN"), Case1), QString());
    QCOMPARE(QuoteProject::storedPrice(num, 1, 1), 1000.0);
    // 11 × 30 = 330: the case 1 rate is unchanged by the case 3 coefficient edits.
    QCOMPARE(QuoteProject::storedPrice(num, 4, 1), 330.0);
}

// Apostrophes, double quotes, a semicolon and SQL comment markers must come back unchanged through
// the header, the quote list and a line's nature.
void TestQuotes::clientNamesVerbatim() {
    QuoteProject p;
    const QString nom = QStringLiteral("L'Atelier d'Éloïse; \"DROP\" --");
    const QString prenom = QStringLiteral("Zoé');--");
    CreateQuote(
        {nom, prenom, Case3, QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("0")});
    const QuoteHeader h = *LoadQuoteHeader(1);
    QCOMPARE(h.nom, nom);
    QCOMPARE(h.prenom, prenom);
    QCOMPARE(ListQuotes().value(0).nom, nom);
    QuoteSheet sheet(1);
    // The nature is typed before the cost, so the line is stored with it. Selecting the view
    // afterwards reads it back from the database.
    sheet.typeCell(0, 0, nom);
    sheet.typeCell(0, 1, QStringLiteral("5"));
    sheet.selectView(QuoteSupplies);
    QCOMPARE(sheet.rows()[0].nature, nom);
}

// Notes are stored with CRLF line ends and a trailing CRLF, and NotesForDisplay turns them back
// into the text as typed.
void TestQuotes::notes() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    QVERIFY(SaveQuoteNotes(1, QStringLiteral("Accès par la cour\nClé chez le voisin")));
    QCOMPARE(LoadQuoteHeader(1)->memo,
             QStringLiteral("Accès par la cour\r\nClé chez le voisin\r\n"));
    QCOMPARE(NotesForDisplay(LoadQuoteHeader(1)->memo),
             QStringLiteral("Accès par la cour\nClé chez le voisin"));
    // The same notes again write nothing; a quote that is not stored takes none.
    DiskCounter counter;
    QVERIFY(SaveQuoteNotes(1, QStringLiteral("Accès par la cour\nClé chez le voisin")));
    // False reports that no such quote exists. The counter shows that neither call wrote anything.
    QVERIFY(!SaveQuoteNotes(2, QStringLiteral("perdu")));
    QCOMPARE(counter.commits(), 0L);
}

// Three quotes, A, B and C. Deleting one renumbers the quotes after it down by one, which closes
// the gap.
void TestQuotes::deletionRenumbers_data() {
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 1 << QStringList{"1:B", "2:C"};
    QTest::newRow("middle") << 2 << QStringList{"1:A", "2:C"};
    QTest::newRow("last") << 3 << QStringList{"1:A", "2:B"};
}

void TestQuotes::deletionRenumbers() {
    QFETCH(int, deleted);
    QFETCH(QStringList, left);
    QuoteProject p;
    // Each quote gets one line whose nature is its client name and whose cost is num × 100. A line
    // left under the wrong number would show another client's name.
    for (const char* n : {"A", "B", "C"}) {
        const int num = QuoteProject::create(QString::fromLatin1(n));
        QuoteSheet sheet(num);
        sheet.typeCell(0, 0, QString::fromLatin1(n));
        sheet.typeCell(0, 1, QString::number(num * 100));
    }
    DeleteQuote(deleted);
    QCOMPARE(QuoteProject::clients(), left);
    // The lines followed their header.
    for (int num = 1; num <= 2; ++num) {
        QuoteSheet sheet(num);
        QCOMPARE(sheet.rows()[0].nature, sheet.header().nom);
    }
    // Two lines are left, because the deleted quote's line went with it.
    QCOMPARE(QuoteProject::lineCount(), 2);
    // The next number follows the last renumbered quote: 3, not 4.
    QCOMPARE(QuoteProject::create(QStringLiteral("D")), 3);
}

// Columns: quotes created (A, B, C), the number shown first, the move, the number shown after it,
// the view after it (4 for labour, 1 for supplies) and the clients left. Deleting with nothing
// shown deletes nothing and keeps the labour view.
void TestQuotes::browsing_data() {
    QTest::addColumn<int>("quotes");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("view");  // from the labour view
    QTest::addColumn<QStringList>("left");
    const QStringList abc{"1:A", "2:B", "3:C"};
    QTest::newRow("previous") << 3 << 2 << "previous" << 1 << 4 << abc;
    QTest::newRow("previous on the first") << 3 << 1 << "previous" << 1 << 4 << abc;
    QTest::newRow("previous without quotes") << 0 << 0 << "previous" << 0 << 1 << QStringList();
    QTest::newRow("next") << 3 << 1 << "next" << 2 << 4 << abc;
    QTest::newRow("next on the last") << 3 << 3 << "next" << 3 << 1 << abc;
    QTest::newRow("delete the middle") << 3 << 2 << "delete" << 2 << 4 << QStringList{"1:A", "2:C"};
    // Deleting the last quote shows the one before it, on the supplies view.
    QTest::newRow("delete the last") << 3 << 3 << "delete" << 2 << 1 << QStringList{"1:A", "2:B"};
    // Deleting the first quote leaves number 0 shown, even though B and C remain as 1 and 2.
    QTest::newRow("delete the first") << 3 << 1 << "delete" << 0 << 1 << QStringList{"1:B", "2:C"};
    QTest::newRow("delete with none shown") << 3 << 0 << "delete" << 0 << 4 << abc;
}

// Previous, next and deletion move the sheet as the window shows it, without a window; a move
// that finds no quote where it looks turns to the supplies view.
void TestQuotes::browsing() {
    QFETCH(int, quotes);
    QFETCH(int, shown);
    QFETCH(QString, operation);
    QFETCH(int, after);
    QFETCH(int, view);
    QFETCH(QStringList, left);
    QuoteProject p;
    for (int i = 0; i < quotes; ++i) QuoteProject::create(QString(QChar('A' + i)));
    QuoteSheet sheet(shown);
    sheet.selectView(QuoteLabour);
    if (operation == QLatin1String("previous"))
        sheet.showPrevious();
    else if (operation == QLatin1String("next"))
        sheet.showNext();
    else
        sheet.deleteShown();
    // A shown number of 0 means no header, which hasHeader confirms.
    QCOMPARE(sheet.number(), after);
    QCOMPARE(sheet.hasHeader(), after != 0);
    QCOMPARE(sheet.view(), view);
    QCOMPARE(QuoteProject::clients(), left);
}

// The stored last-quote setting picks the opening quote among five. A number above the last falls
// back to the last; an empty, non-numeric or zero setting opens none.
void TestQuotes::openingNumber_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("shown");
    QTest::newRow("stored") << "3" << 3;
    QTest::newRow("beyond the last") << "7" << 5;
    QTest::newRow("missing") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("zero") << "0" << 0;
}

void TestQuotes::openingNumber() {
    QFETCH(QString, setting);
    QFETCH(int, shown);
    QuoteProject p;
    for (int i = 0; i < 5; ++i) QuoteProject::create(QStringLiteral("Q%1").arg(i + 1));
    WriteSetting(Settings::LastQuote, setting);
    Tfrm_Devis window;
    QCOMPARE(window.NumDevis(), shown);
    // The client label joins the name and the first name; it is empty when no quote is shown.
    QCOMPARE(window.LBL_Client->text(), shown ? QStringLiteral("Q%1 Jean").arg(shown) : QString());
    // Accepting the window writes back the number actually shown, not the one read from the
    // setting.
    window.accept();
    QCOMPARE(ReadSetting(Settings::LastQuote), QString::number(shown));
}

// Each operation, counted on its own after setup, commits exactly once. Retyping a cell's current
// value commits nothing.
void TestQuotes::oneCommitPerOperation_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<long>("commits");
    QTest::newRow("grid edit") << "edit" << 1L;
    QTest::newRow("unchanged cell") << "same" << 0L;
    QTest::newRow("header edit") << "header" << 1L;
    QTest::newRow("delete") << "delete" << 1L;
    QTest::newRow("new quote") << "new" << 1L;
}

void TestQuotes::oneCommitPerOperation() {
    QFETCH(QString, operation);
    QFETCH(long, commits);
    QuoteProject p;
    QuoteProject::create(QStringLiteral("A"));
    QuoteProject::create(QStringLiteral("B"));
    QuoteSheet sheet(1);
    // Fills every base grid row of quote 1 with the costs 1 to QuoteGridRows, so the edit works on
    // a full category; row 5 holds 6, which the "same" case types again.
    for (int r = 0; r < QuoteGridRows; ++r) sheet.typeCell(r, 1, QString::number(r + 1));
    DiskCounter counter;
    if (operation == QLatin1String("edit"))
        sheet.typeCell(5, 1, QStringLiteral("99"));
    else if (operation == QLatin1String("same"))
        sheet.typeCell(5, 1, QStringLiteral("6"));
    else if (operation == QLatin1String("header"))
        ReviseQuoteHeader(1, QuoteProject::input(QStringLiteral("A")), QString());
    else if (operation == QLatin1String("delete"))
        DeleteQuote(1);
    else
        QuoteProject::create(QStringLiteral("C"));
    QCOMPARE(counter.commits(), commits);
}

// Opens the creation dialog on its own and checks its defaults, the effect of the VAT buttons on
// the VAT field, key filtering in the number fields, the status hint and the focus move on Enter.
void TestQuotes::headerDialogOnCreation() {
    QuoteProject p;
    QuoteProject::setCoefficient(1, 2, 11.11);
    Tfrm_NouveauDevis d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("Nouveau devis\u00a0: informations générales"));
    QCOMPARE(d.Cbx_Cas->currentText(), Case3);
    QCOMPARE(d.vatChoice(), int(Tfrm_NouveauDevis::Vat20));
    QVERIFY(d.edt_Tva->isHidden());
    QCOMPARE(d.edt_Tva->text(), QStringLiteral("20"));
    QCOMPARE(d.edt_marge->text(), QStringLiteral("10"));
    QCOMPARE(d.edt_ST->text(), QStringLiteral("0"));

    // "Autre" shows the VAT field with its text; "0 %" hides it and sets 0.
    d.vatButtons[Tfrm_NouveauDevis::VatOther]->click();
    QVERIFY(d.edt_Tva->isVisible());
    QCOMPARE(d.edt_Tva->text(), QStringLiteral("20"));
    d.vatButtons[Tfrm_NouveauDevis::Vat0]->click();
    QVERIFY(d.edt_Tva->isHidden());
    QCOMPARE(d.edt_Tva->text(), QStringLiteral("0"));

    // Letters are not taken in the number fields; a comma only in the VAT field.
    d.edt_marge->clear();
    // Key clicks pass through the field's input filter: only the digits of "1a5," remain, while
    // the VAT field also keeps the comma of "8x,5".
    QTest::keyClicks(d.edt_marge, QStringLiteral("1a5,"));
    QCOMPARE(d.edt_marge->text(), QStringLiteral("15"));
    d.vatButtons[Tfrm_NouveauDevis::VatOther]->click();
    d.edt_Tva->clear();
    QTest::keyClicks(d.edt_Tva, QStringLiteral("8x,5"));
    QCOMPARE(d.edt_Tva->text(), QStringLiteral("8,5"));

    // Hints follow the focus.
    d.edt_ST->setFocus();
    QCOMPARE(d.StatusBar1->text(),
             QStringLiteral("Veuillez saisir le pourcentage à appliquer à la sous-traitance (sans "
                            "le %)"));
    // Enter moves on; it never validates the dialog.
    d.edt_nom->setFocus();
    // Return on the name field moves the focus to the first name and leaves the dialog open.
    QTest::keyClick(d.edt_nom, Qt::Key_Return);
    QVERIFY(d.edt_prenom->hasFocus());
    QVERIFY(d.isVisible());
}

// Each row lists the VAT rates of quotes created beforehand, and the dialog proposes the last one.
// A rate with its own button (0, 5.5 or 20) selects that button and hides the field. Any other
// rate shows the field with two decimals, so 8,5 becomes 8,50.
void TestQuotes::newQuoteProposesTheLastVat_data() {
    QTest::addColumn<QStringList>("rates");  // of the quotes stored, in order of creation
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::newRow("first quote") << QStringList() << int(Tfrm_NouveauDevis::Vat20) << "20";
    QTest::newRow("last at 5,5") << QStringList{"20", "5.5"} << int(Tfrm_NouveauDevis::Vat55)
                                 << "5.5";
    QTest::newRow("last at 8,5") << QStringList{"10", "8,5"} << int(Tfrm_NouveauDevis::VatOther)
                                 << "8,50";
    QTest::newRow("last at 0") << QStringList{"0"} << int(Tfrm_NouveauDevis::Vat0) << "0";
}

void TestQuotes::newQuoteProposesTheLastVat() {
    QFETCH(QStringList, rates);
    QFETCH(int, choice);
    QFETCH(QString, text);
    QuoteProject p;
    for (const QString& rate : rates)
        CreateQuote(QuoteProject::input(QStringLiteral("MARTIN"), Case3, rate));
    Tfrm_NouveauDevis d;
    QCOMPARE(d.vatChoice(), choice);
    QCOMPARE(d.edt_Tva->text(), text);
    QCOMPARE(d.edt_Tva->isHidden(), choice != Tfrm_NouveauDevis::VatOther);
    // Kept as proposed, it stores the rate of the last quote.
    d.edt_nom->setText(QStringLiteral("DURAND"));
    // Whatever button or text is proposed, the checked input stores the last quote's stored rate,
    // or 20 when no quote exists yet.
    QCOMPARE(CheckQuoteHeader(d.input()).txtva,
             rates.isEmpty() ? 20.0 : LoadQuoteHeader(LastQuoteNumber())->txtva);
}

// caseIndex −1 leaves the case combo box with no selection.
void TestQuotes::headerDialogRefusesBeforeWriting_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << 1 << "20"
                                << "Vous devez au moins saisir le nom de votre client, merci";
    QTest::newRow("margin 100")
        << "MARTIN" << 1 << "100"
        << "Marge bénéficiaire\u00a0: elle se compte sur le prix de vente et "
           "doit rester inférieure à 100 %.";
    QTest::newRow("no case") << "MARTIN" << -1 << "20"
                             << "Cas de facturation\u00a0: choisissez «\u00a0" + Case1 +
                                    "\u00a0» ou «\u00a0" + Case3 + "\u00a0».";
}

// OK (BitBtn1) on a bad header keeps the dialog open and shows the message. The test then cancels
// with BitBtn2, so no header is written and the window still shows no quote.
void TestQuotes::headerDialogRefusesBeforeWriting() {
    QFETCH(QString, nom);
    QFETCH(int, caseIndex);
    QFETCH(QString, margin);
    QFETCH(QString, message);
    QuoteProject p;
    Tfrm_Devis window;
    window.show();
    ModalDriver modal;
    // The callback runs when the dialog opened by the click below goes modal, so it must be queued
    // before that click.
    modal.then<Tfrm_NouveauDevis>([&](Tfrm_NouveauDevis* d) {
        QTest::keyClicks(d->edt_nom, nom);
        d->Cbx_Cas->setCurrentIndex(caseIndex);
        d->edt_marge->setText(margin);
        d->BitBtn1->click();
        QVERIFY(d->isVisible());
        QCOMPARE(p.boxes.last(), message);
        d->BitBtn2->click();
    });
    window.Bbtn_Nouveau->click();
    QVERIFY(modal.finished());
    QCOMPARE(QuoteProject::dump(), QString());
    QCOMPARE(window.NumDevis(), 0);
}

void TestQuotes::editDialogPreselection_data() {
    QTest::addColumn<QString>("vat");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("vatText");
    QTest::newRow("0") << "0" << int(Tfrm_NouveauDevis::Vat0) << "0";
    QTest::newRow("5.5") << "5.5" << int(Tfrm_NouveauDevis::Vat55) << "5.5";
    QTest::newRow("5,5") << "5,5" << int(Tfrm_NouveauDevis::Vat55) << "5.5";
    QTest::newRow("10") << "10" << int(Tfrm_NouveauDevis::Vat10) << "10";
    QTest::newRow("20") << "20" << int(Tfrm_NouveauDevis::Vat20) << "20";
    QTest::newRow("8.5") << "8.5" << int(Tfrm_NouveauDevis::VatOther) << "8,50";
}

void TestQuotes::editDialogPreselection() {
    QFETCH(QString, vat);
    QFETCH(int, choice);
    QFETCH(QString, vatText);
    QuoteProject p;
    CreateQuote(QuoteProject::input(QStringLiteral("MARTIN"), Case1, vat, QStringLiteral("0"),
                                    QStringLiteral("15")));
    Tfrm_NouveauDevis d;
    d.setHeader(*LoadQuoteHeader(1));
    QCOMPARE(d.vatChoice(), choice);
    QCOMPARE(d.edt_Tva->text(), vatText);
    QCOMPARE(d.Cbx_Cas->currentText(), Case1);
    QCOMPARE(d.edt_marge->text(), QStringLiteral("0"));
    QCOMPARE(d.edt_ST->text(), QStringLiteral("15"));
    QCOMPARE(d.edt_nom->text(), QStringLiteral("MARTIN"));
    // OK as it stands stores the same values.
    const QuoteHeader again = CheckQuoteHeader(d.input());
    QCOMPARE(again.txtva, LoadQuoteHeader(1)->txtva);
}

// The list shows quotes newest first. selectedNumber reads the quote number of the current row and
// gives 0 when the list is empty.
void TestQuotes::quoteListNewestFirst() {
    QuoteProject p;
    {
        // Scoped so that the empty list is destroyed before the quotes are created.
        Tfrm_ListeDevis empty;
        QCOMPARE(empty.Grille->rowCount(), 0);
        QCOMPARE(empty.selectedNumber(), 0);
    }
    for (const char* n : {"A", "B", "C"}) QuoteProject::create(QString::fromLatin1(n));
    Tfrm_ListeDevis list;
    QCOMPARE(list.windowTitle(), QStringLiteral("Liste des devis"));
    QCOMPARE(GridColumnTexts(list.Grille, 0), (QStringList{"3", "2", "1"}));
    QCOMPARE(GridColumnTexts(list.Grille, 1), (QStringList{"C", "B", "A"}));
    // Row 1 of the newest-first list holds quote 2.
    list.Grille->setCurrentCell(1, 0);
    QCOMPARE(list.selectedNumber(), 2);
}

// With no quote, the grid is disabled and the total reads 0 €. Modifier explains that there is no
// quote yet, and deleting does nothing, not even show a box.
void TestQuotes::windowWithoutQuotes() {
    QuoteProject p;
    Tfrm_Devis window;
    window.show();
    QCOMPARE(window.NumDevis(), 0);
    QVERIFY(!window.Grille->isEnabled());
    QCOMPARE(window.edt_Devis->text(), QStringLiteral("0\u00a0€"));
    window.BBTN_Modifier->click();
    QCOMPARE(p.boxes.last(), QStringLiteral("Il n'y a pas encore de devis"));
    p.boxes.clear();
    window.BBTN_SupDevis->click();
    QVERIFY(p.boxes.shown.isEmpty());
    // "Previous" with no quote shows none, and the grid takes no line.
    window.SpeedButton1->click();
    QCOMPARE(window.NumDevis(), 0);
    QVERIFY(!window.Grille->isEnabled());
    // The summary view still shows the closing rows, as QuoteSheet(0) does.
    window.selectView(QuoteSummary);
    QCOMPARE(window.Grille->Cells(0, 0), QStringLiteral("  PRIX AVANT MARGE BÉNÉFICIAIRE"));
    QCOMPARE(QuoteProject::lineCount(), 0);
}

// Runs the worked example through the window. The header dialog is filled from the keyboard, then
// one line per category is typed into the grid, and the labels, hours, totals and summary column
// are checked.
void TestQuotes::windowWorkedExample() {
    QuoteProject p;
    Tfrm_Devis window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalDriver modal;
    // Sets every field the example needs; BitBtn1 validates, which creates quote 1 and closes the
    // dialog.
    modal.then<Tfrm_NouveauDevis>([](Tfrm_NouveauDevis* d) {
        QTest::keyClicks(d->edt_nom, QStringLiteral("MARTIN"));
        QTest::keyClicks(d->edt_prenom, QStringLiteral("Jean"));
        d->edt_ST->setText(QStringLiteral("10"));
        d->vatButtons[Tfrm_NouveauDevis::Vat20]->click();
        d->edt_marge->setText(QStringLiteral("20"));
        d->BitBtn1->click();
    });
    window.Bbtn_Nouveau->click();
    QVERIFY(modal.finished());
    QCOMPARE(window.NumDevis(), 1);
    QCOMPARE(window.view(), int(QuoteSupplies));
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("MARTIN Jean"));
    QCOMPARE(window.LBL_TxHorFact->text(), QStringLiteral("50,00"));
    QCOMPARE(window.Lbl_CoeffAvtMarge->text(), QStringLiteral("1,20"));
    QVERIFY(window.LBl_Coeff->isVisible());
    QVERIFY(window.Grille->isEnabled());

    // Indexed by view number from QuoteSupplies, so entry 0 is never read. ReplaceInGrid takes the
    // column, then the row.
    const char* costs[] = {nullptr, "1000", "400", "160", "11"};
    for (int v = QuoteSupplies; v <= QuoteLabour; ++v) {
        window.selectView(v);
        ReplaceInGrid(window.Grille, 0, 0, QStringLiteral("Ligne"));
        ReplaceInGrid(window.Grille, 1, 0, QString::fromLatin1(costs[v]));
    }
    // The loop ends on labour, so the total label, the hours and the total are those of labour: 11
    // h at 40 gives 440.
    QCOMPARE(window.LBL_Total->text(), QStringLiteral("Total Main d'Oeuvre"));
    QCOMPARE(window.edt_Heures->text(), QStringLiteral("11\u00a0h"));
    QCOMPARE(window.edt_Total->text(), QStringLiteral("440\u00a0€"));
    QCOMPARE(window.Grille->displayText(2, 0), QStringLiteral("440"));
    QCOMPARE(window.edt_Devis->text(), QStringLiteral("3") + NB + QStringLiteral("360\u00a0€"));

    window.selectView(QuoteSupplies);
    // On the supplies view, column 1 shows the cost 1000 and column 2 the price 1200, both grouped
    // with the narrow no-break space.
    QCOMPARE(window.Grille->displayText(1, 0), QStringLiteral("1") + NB + QStringLiteral("000"));
    QCOMPARE(window.Grille->displayText(2, 0), QStringLiteral("1") + NB + QStringLiteral("200"));
    QCOMPARE(window.edt_Total->text(), QStringLiteral("1") + NB + QStringLiteral("200\u00a0€"));

    // The label index is the view number minus one; clicking the summary label switches the view.
    QTest::mouseClick(window.viewLabels[QuoteSummary - 1], Qt::LeftButton);
    QCOMPARE(window.view(), int(QuoteSummary));
    // editCell returns false for these cells: no summary cell opens for editing.
    QVERIFY(!window.Grille->editCell(0, 0));
    QVERIFY(!window.Grille->editCell(1, 2));
    QVERIFY(window.edt_Total->isHidden());
    QVERIFY(window.BBTN_SupLigne->isHidden());
    QCOMPARE(window.Grille->horizontalHeaderItem(2)->text(), QStringLiteral("MONTANT HT"));
    // The price column matches the case 3 worked example: 1200, 440, 160, 440, 2240, 560, 2800 and
    // 560, with empty separator rows between them.
    QCOMPARE(GridColumnTexts(window.Grille, 2),
             (QStringList{"1" + NB + "200", "", "440", "", "160", "", "440", "", "2" + NB + "240",
                          "", "560", "", "2" + NB + "800", "", "560"}));
    QCOMPARE(window.edt_Devis->text(), QStringLiteral("3") + NB + QStringLiteral("360\u00a0€"));
}

// Navigation and list selection over three quotes, then a header edit that reprices the shown
// quote. SpeedButton1 moves to the previous quote and SpeedButton2 to the next.
void TestQuotes::windowLifecycle() {
    QuoteProject p;
    for (const char* n : {"A", "B", "C"}) QuoteProject::create(QString::fromLatin1(n));
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    // Previous on the first reloads it; next on the last stays there, on the supplies view.
    window.SpeedButton1->click();
    QCOMPARE(window.NumDevis(), 1);
    window.SpeedButton2->click();
    window.SpeedButton2->click();
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("C Jean"));
    window.selectView(QuoteLabour);
    window.SpeedButton2->click();
    QCOMPARE(window.NumDevis(), 3);
    // Next on the last quote keeps quote 3 but turns the view to supplies, as in the browsing
    // table.
    QCOMPARE(window.view(), int(QuoteSupplies));
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("C Jean"));

    // The list hands back the chosen quote.
    ModalDriver modal;
    // Row 1 of the newest-first list is quote 2. Sélectionner closes the list, and the window then
    // shows that quote.
    modal.then<Tfrm_ListeDevis>([](Tfrm_ListeDevis* d) {
        d->Grille->setCurrentCell(1, 0);
        d->BBTN_Selectionner->click();
    });
    window.BBTN_Liste->click();
    QCOMPARE(window.NumDevis(), 2);
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("B Jean"));

    // A case 3 header edit after the supplies coefficient changed reprices the lines; the
    // dialog opens with the stored values.
    ReplaceInGrid(window.Grille, 1, 0, QStringLiteral("1000"));
    // After the revision below, 1000 × 1.8 / 1.25 gives the stored 1440, and the coefficient label
    // shows 1,80.
    QuoteProject::setCoefficient(3, 2, 1.8);
    // The dialog must open with quote 2's stored values. OK on those unchanged values still
    // reprices the lines.
    modal.then<Tfrm_NouveauDevis>([](Tfrm_NouveauDevis* d) {
        QCOMPARE(d->windowTitle(),
                 QStringLiteral("Modification des informations générales du devis"));
        QCOMPARE(d->edt_nom->text(), QStringLiteral("B"));
        QCOMPARE(d->edt_marge->text(), QStringLiteral("20"));
        QCOMPARE(d->vatChoice(), int(Tfrm_NouveauDevis::Vat20));
        d->BitBtn1->click();
    });
    window.BBTN_Modifier->click();
    QCOMPARE(QuoteProject::storedPrice(2, 1, 1), 1440.0);
    QCOMPARE(window.Grille->displayText(2, 0), QStringLiteral("1") + NB + QStringLiteral("440"));
    QCOMPARE(window.LBl_Coeff->text(), QStringLiteral("1,80"));
}

// Deleting from the window asks first, and the confirmation box's default answer keeps the quote.
// setNextAnswer(Yes) before a click agrees to that deletion.
void TestQuotes::windowDeletion() {
    QuoteProject p;
    for (const char* n : {"A", "B", "C"}) QuoteProject::create(QString::fromLatin1(n));
    WriteSetting(Settings::LastQuote, QStringLiteral("2"));
    Tfrm_Devis window;
    window.show();
    // "Non" keeps it.
    window.BBTN_SupDevis->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Êtes-vous sûr de vouloir supprimer le devis de B Jean"));
    QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Deletion);
    QCOMPARE(QuoteProject::clients().size(), 3);
    // The middle one: the former third becomes 2 and is shown.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    window.BBTN_SupDevis->click();
    QCOMPARE(QuoteProject::clients(), (QStringList{"1:A", "2:C"}));
    QCOMPARE(window.NumDevis(), 2);
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("C Jean"));
    // The last one: the one before it is shown, not a number without header.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    // Deleting quote 2, now the last, shows quote 1 rather than an empty number 2.
    window.BBTN_SupDevis->click();
    QCOMPARE(window.NumDevis(), 1);
    QCOMPARE(window.LBL_Client->text(), QStringLiteral("A Jean"));
    QVERIFY(window.Grille->isEnabled());
    // The first one: no quote shown.
    QuoteProject::create(QStringLiteral("D"));
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    window.BBTN_SupDevis->click();
    QCOMPARE(QuoteProject::clients(), (QStringList{"1:D"}));
    QCOMPARE(window.NumDevis(), 0);
    QCOMPARE(window.LBL_Client->text(), QString());
    QVERIFY(!window.Grille->isEnabled());
}

// A VAT with two separators is refused inside the dialog, and the focus goes to the VAT field.
// Cancelling leaves both the dump and the VAT label as they were.
void TestQuotes::windowRefusedHeaderEdit() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    // A stored line gives the dump content that a wrongful repricing would change.
    ReplaceInGrid(window.Grille, 1, 0, QStringLiteral("1000"));
    const QString before = QuoteProject::dump();
    ModalDriver modal;
    modal.then<Tfrm_NouveauDevis>([&](Tfrm_NouveauDevis* d) {
        d->vatButtons[Tfrm_NouveauDevis::VatOther]->click();
        d->edt_Tva->setText(QStringLiteral("5,5,5"));
        d->BitBtn1->click();
        QVERIFY(d->isVisible());
        QVERIFY(d->edt_Tva->hasFocus());
        QCOMPARE(p.boxes.last(),
                 QStringLiteral(
                     "Taux TVA\u00a0: «\u00a05,5,5\u00a0» contient plus d'un séparateur décimal."));
        d->BitBtn2->click();
    });
    window.BBTN_Modifier->click();
    QVERIFY(modal.finished());
    QCOMPARE(QuoteProject::dump(), before);
    QCOMPARE(window.LBL_Tva->text(), QStringLiteral("20,00 %"));
}

// Notes typed in the memo are saved when the window closes. The block destroys the first window
// before a second one reads the notes back.
void TestQuotes::windowNotesSavedOnClose() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    {
        Tfrm_Devis window;
        window.show();
        window.Memo1->setFocus();
        // Typed keys and inserted text both end up in the saved notes.
        QTest::keyClicks(window.Memo1, QStringLiteral("Chantier au 2e "));
        window.Memo1->insertPlainText(QStringLiteral("étage"));
        window.BBTN_Fermer->click();
    }
    // Stored with a CRLF ending, and shown again without it.
    QCOMPARE(LoadQuoteHeader(1)->memo, QStringLiteral("Chantier au 2e étage\r\n"));
    Tfrm_Devis again;
    QCOMPARE(again.Memo1->toPlainText(), QStringLiteral("Chantier au 2e étage"));
}

// Deletes a line through the window after a confirmation, then checks clearing and refused cents
// on the remaining rows.
void TestQuotes::windowDeleteLine() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    ReplaceInGrid(window.Grille, 0, 0, QStringLiteral("Carrelage"));
    ReplaceInGrid(window.Grille, 1, 0, QStringLiteral("100"));
    ReplaceInGrid(window.Grille, 0, 1, QStringLiteral("Colle"));
    ReplaceInGrid(window.Grille, 1, 1, QStringLiteral("20"));
    window.Grille->setCurrentCell(0, 0);
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    window.BBTN_SupLigne->click();
    QCOMPARE(p.boxes.last(),
             QStringLiteral(
                 "Êtes-vous sûr de vouloir supprimer la ligne «\u00a0Carrelage\u00a0»\u00a0?"));
    // The remaining line keeps position 2, because deleting does not move later lines up; its
    // price is 20 × 1.2 = 24.
    QCOMPARE(QuoteProject::dump().split('\n').mid(1), (QStringList{"1|1|2|Colle|20|24"}));
    QCOMPARE(window.Grille->Cells(0, 0), QString());
    QCOMPARE(window.edt_Total->text(), QStringLiteral("24\u00a0€"));

    // A cost emptied on a row without nature clears it, its stored line and its total with it;
    // cents are refused.
    ReplaceInGrid(window.Grille, 1, 2, QStringLiteral("50"));
    // Another 50 × 1.2 = 60 is added: 24 + 60 = 84.
    QCOMPARE(window.edt_Total->text(), QStringLiteral("84\u00a0€"));
    ReplaceInGrid(window.Grille, 1, 2, QString());
    QCOMPARE(window.Grille->Cells(1, 2), QString());
    QCOMPARE(window.Grille->Cells(2, 2), QString());
    QCOMPARE(window.edt_Total->text(), QStringLiteral("24\u00a0€"));
    // The window refuses a cost with cents with its own message and leaves the stored line
    // unchanged.
    ReplaceInGrid(window.Grille, 1, 1, QStringLiteral("20,5"));
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Le déboursé se saisit en euros entiers, sans centimes."));
    QCOMPARE(QuoteProject::dump().split('\n').mid(1), (QStringList{"1|1|2|Colle|20|24"}));
}

// Opening on a damaged quote shows its damage message once and disables the grid at the base row
// count. Print and edit each repeat the message, and Previous reaches the undamaged quote 1 with
// the grid enabled again.
void TestQuotes::windowRefusesDamagedQuote() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    QuoteProject::create(QStringLiteral("DURAND"));
    Query(QStringLiteral("Insert into Detail_Devis (Num,Categorie,Ordre,Libelle,Debourse,PV) "
                         "values (2,1,2147483647,'Sable',10,12)"))
        .exec();
    WriteSetting(Settings::LastQuote, QStringLiteral("2"));
    Tfrm_Devis window;
    window.show();
    QCOMPARE(p.boxes.messages(), QStringList{QuoteLinesDamage(2)});
    QCOMPARE(window.NumDevis(), 2);
    QCOMPARE(window.Grille->rowCount(), QuoteGridRows);
    QVERIFY(!window.Grille->isEnabled());
    p.boxes.clear();
    window.BBTN_Imprimer->click();
    window.BBTN_Modifier->click();
    QCOMPARE(p.boxes.messages(), (QStringList{QuoteLinesDamage(2), QuoteLinesDamage(2)}));
    window.SpeedButton1->click();
    QCOMPARE(window.NumDevis(), 1);
    QVERIFY(window.Grille->isEnabled());
}

// A category holds more lines than the 16 rows first shown: one empty row stays offered under
// the last one filled, up to the 200 positions a quote keeps.
void TestQuotes::gridOffersARowAfterTheLast() {
    QuoteProject p;
    QuoteProject::create(QStringLiteral("MARTIN"));
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    QCOMPARE(window.Grille->rowCount(), QuoteGridRows);
    // Filling row 15, the last of the 16 base rows, adds one empty row below it.
    ReplaceInGrid(window.Grille, 1, 15, QStringLiteral("30"));
    QCOMPARE(window.Grille->rowCount(), 17);
    ReplaceInGrid(window.Grille, 1, 16, QStringLiteral("40"));
    QCOMPARE(window.Grille->rowCount(), 18);
    QuoteSheet sheet(1);
    QCOMPARE(sheet.rowsOffered(), 18);
    // Row QuoteMaxLines − 1 is position 200; filling it stops the grid from growing past
    // QuoteMaxLines rows.
    sheet.typeCell(QuoteMaxLines - 1, 1, QStringLiteral("50"));
    QCOMPARE(sheet.rowsOffered(), QuoteMaxLines);
    // A cost typed past the last position is not stored: the three lines left are at rows 15, 16
    // and 199, and the quote reports no damage.
    sheet.typeCell(QuoteMaxLines, 1, QStringLiteral("60"));
    QCOMPARE(QuoteProject::lineCount(), 3);
    QCOMPARE(QuoteLinesDamage(1), QString());
}

// The launcher opens the quote window modally, with the given caption as its title. The callback
// closes the window so that the call returns.
void TestQuotes::launcherOpensTheWindow() {
    QuoteProject p;
    ModalDriver modal;
    QString caption;
    modal.then<Tfrm_Devis>([&](Tfrm_Devis* w) {
        caption = w->windowTitle();
        w->BBTN_Fermer->click();
    });
    OpenQuoteFunction(nullptr, QStringLiteral("Établir un devis en prix de revient [DUPONT]"));
    QVERIFY(modal.finished());
    QCOMPARE(caption, QStringLiteral("Établir un devis en prix de revient [DUPONT]"));
}

// The moc include is required because TestQuotes declares Q_OBJECT inside this .cpp file.
VELMO_TEST_MAIN(TestQuotes)
#include "test_quotes.moc"
