/*
 * Exercises the quote as the client receives it: the document built from a costed quote sheet, its
 * references, the PDF and Word outputs, and the windows and dialogs that lead to them. Each case
 * builds a fresh project through ClientProject or QuoteFixture, types costs through QuoteSheet as
 * a user would, then reads back through BuildClientQuote, BuildTotals, the database or the
 * rendered file. Issuing takes a reference from a counter that deleted quotes, restarts and a new
 * year do not rewind, and an issued quote refuses changes until ReleaseQuoteIssue or a confirmed
 * question lets them through. The GUI cases check the texts the fixture's message boxes record and
 * queue their next answer, and they replace the save-file chooser for a case, setting it back to
 * empty afterwards.
 */
#include <zip.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "documents/DocumentPage.h"
#include "documents/Identity.h"
#include "platform/Grid.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuotePrint.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "quotes/UF_Devis.h"
#include "quotes/UF_ListeDevis.h"
#include "quotes/UF_NouveauDevis.h"
#include "quotes/UF_Previsu.h"
#include "shell/Projects.h"
#include "shell/UF_Coordonnees.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"
#include "test_quote_fixture.h"

namespace {

// A fixed issue date keeps the references and printed dates predictable; its year gives the D2026-
// prefix.
const QDate Day(2026, 3, 7);

// The quote tests' project with the plumber's identity and a client's address.
struct ClientProject : QuoteFixture {
    // setSeller fills the seller's identity, so issuing does not stop to ask for the SIRET and
    // trade name; the cases that need that question build a bare QuoteFixture instead.
    ClientProject() { setSeller(); }
    // The client is nom with first name Jean; the document shows him as "Jean MARTIN", and as "M.
    // Jean MARTIN" at the head of his address block, the address itself spanning two lines.
    static QuoteHeaderInput input(const QString& nom) {
        QuoteHeaderInput in{nom,
                            QStringLiteral("Jean"),
                            BillingCaseLabel(3),
                            QStringLiteral("20"),
                            QStringLiteral("20"),
                            QStringLiteral("10")};
        in.civilite = QStringLiteral("M.");
        in.adresse = QStringLiteral("4 impasse des Acacias\nBâtiment B");
        in.codePostal = QStringLiteral("69100");
        in.ville = QStringLiteral("Villeurbanne");
        in.telephone = QStringLiteral("06 12 34 56 78");
        in.email = QStringLiteral("jean.martin@example.fr");
        return in;
    }
    // One entry per quote in quote-number order, as num:Reference:Date_Emission; a quote never
    // issued reads "1::" because both columns are empty.
    static QStringList issued() {
        QStringList out;
        Query q(QStringLiteral("Select num, Reference, Date_Emission from Devis order by num"));
        for (q.open(); !q.eof(); q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.text(0), q.text(1), q.text(2));
        return out;
    }
};

// "12,5 m² × 3600 = 45000": quantity, unit, unit price and total in cents.
QStringList LineTotals(const ClientDocument& doc) {
    QStringList out;
    for (const DocumentLine& l : doc.lines)
        out << QStringLiteral("%1 %2 × %3 = %4")
                   .arg(FormatQuantity(l.quantity), l.unit)
                   .arg(l.unitPrice)
                   .arg(l.total());
    return out;
}

// Gives an empty array when the file cannot be opened, so a missing output fails the later
// comparisons instead of the read.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of word/document.xml in a DOCX package, in document order.
QString DocxText(const QByteArray& package) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(package.constData(), package.size(), 0, &error);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    QByteArray xml;
    if (z) {
        zip_stat_t st;
        if (zip_stat(z, "word/document.xml", 0, &st) == 0) {
            zip_file_t* f = zip_fopen(z, "word/document.xml", 0);
            xml.resize(qsizetype(st.size));
            zip_fread(f, xml.data(), st.size);
            zip_fclose(f);
        }
        zip_close(z);
    } else if (src) {
        zip_source_free(src);
    }
    QStringList texts;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // name() is the local name, so every w:t text run matches whatever its prefix;
        // readElementText consumes the element up to its end tag.
        if (r.isStartElement() && r.name() == QLatin1String("t")) texts << r.readElementText();
    }
    // Runs are joined with '|' so the expected texts can be looked for in order, and the joined
    // string goes through Plain, as the expected amounts do in exportsProposeReferenceAndClient.
    return Plain(texts.join(QLatin1Char('|')));
}

}  // namespace

class TestQuoteClient : public QObject {
    Q_OBJECT
private slots:
    // Registered once for the whole run, before any case opens a project.
    void initTestCase() { RegisterCountingVfs(); }

    void workedExampleAsTheClientReceivesIt();
    void fortyLinesToTheCent_data();
    void fortyLinesToTheCent();
    void referencesAreNeverGivenTwice();
    void issuedQuoteTakesNoChangeUntilReleased();
    void pdfHoldsNoCostNorMargin();
    void franchiseDropsTheVat();
    void quantityAndUnit();
    void quantityRefusals_data();
    void quantityRefusals();
    void clientFields();
    void clientFieldRefusals_data();
    void clientFieldRefusals();
    void identityRefusals_data();
    void identityRefusals();
    void freeTextUntilTheFieldsAreFilled();

    void previewOffersBothDocuments();
    void exportsProposeReferenceAndClient();
    void deliveryThatFailsIssuesNothing();
    void missingIdentityAsksFirst_data();
    void missingIdentityAsksFirst();
    void editingAnIssuedQuoteAsks();
    void gridTakesQuantityAndUnit();
    void headerDialogClientSection();
    void detailsDialogFields();
    void listShowsReferences();
    void windowHandsTheDetailsFormOn();
};

// The quote of the worked example, issued: each line at its price before margin × 1,25.
void TestQuoteClient::workedExampleAsTheClientReceivesIt() {
    ClientProject p;
    const int num = CreateQuote(ClientProject::input(QStringLiteral("MARTIN")));
    QuoteSheet sheet(num);
    // Index 0 is unused and indexes 1 to 4 follow the views from supplies to labour; the site-cost
    // row is given no nature, and the labour cost is a number of hours.
    const char* natures[] = {"", "Receveur de douche et mitigeur", "Carrelage mural", "",
                             "Dépose, pose et raccordements"};
    const int costs[] = {0, 1000, 400, 160, 11};
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        sheet.selectView(c);
        sheet.typeCell(0, ColNature, QString::fromUtf8(natures[c]));
        sheet.typeCell(0, ColCost, QString::number(costs[c]));
    }
    Transaction t;
    const ClientDocument doc = IssueClientQuote(num, Day);
    t.commit();
    QCOMPARE(doc.reference, QStringLiteral("D2026-0001"));
    // Each line is its price before margin raised by 25 %, supplies at 1 500 € and labour at 11
    // hours of 50 €; the site-cost line, typed with no nature, is named Frais de chantier.
    QCOMPARE(LineTotals(doc),
             (QStringList{"1 forfait × 150000 = 150000", "1 forfait × 55000 = 55000",
                          "1 forfait × 20000 = 20000", "11 h × 5000 = 55000"}));
    QCOMPARE(doc.lines[2].designation, QStringLiteral("Frais de chantier"));
    const DocumentTotals totals = BuildTotals(doc);
    // 280 000 cents is 150 000 + 55 000 + 20 000 + 55 000; 20 % VAT on it gives 56 000, and the
    // TTC is 336 000.
    QCOMPARE(totals.ht, Cents(280000));
    QCOMPARE(totals.vatTotal, Cents(56000));
    QCOMPARE(totals.ttc, Cents(336000));
    // The same HT as the quote window's, to the cent.
    QCOMPARE(EurosToCents(LoadQuoteTotals(num).price * 1.25), totals.ht);
    QCOMPARE(doc.client.name, QStringLiteral("Jean MARTIN"));
    QCOMPARE(ClientLines(doc.client), (QStringList{"M. Jean MARTIN", "4 impasse des Acacias",
                                                   "Bâtiment B", "69100 Villeurbanne"}));
    // The second detail falls 90 days after the issue: 7 March plus 90 days is 5 June.
    QCOMPARE(doc.details[0].value, QStringLiteral("07 mars 2026"));
    QCOMPARE(doc.details[1].value, QStringLiteral("05 juin 2026"));
    QCOMPARE(doc.seller.tradeName, QStringLiteral("Plomberie Durand"));
}

// Six rows, two margins by three VAT rates, the margin stored as a percent of cost.
void TestQuoteClient::fortyLinesToTheCent_data() {
    QTest::addColumn<double>("margin");  // percent of cost, as stored
    QTest::addColumn<double>("vat");
    for (double margin : {7.0, 12.5})
        for (double vat : {5.5, 10.0, 20.0})
            QTest::addRow("marge %g, TVA %g", margin, vat) << margin << vat;
}

// Forty lines at odd amounts, some counted in units: the lines always add up to the HT, which is
// the quote window's HT to the cent, and HT + TVA = TTC.
void TestQuoteClient::fortyLinesToTheCent() {
    QFETCH(double, margin);
    QFETCH(double, vat);
    ClientProject p;
    ClientProject::setCoefficient(3, 3, 42.37);
    ClientProject::setCoefficient(3, 2, 1.37);
    const int num = CreateQuote(ClientProject::input(QStringLiteral("MARTIN")));
    // Written straight into the table, for every quote: margeben and txtva take the row's values
    // and margeST 12.5.
    Query h(QStringLiteral("Update Devis set margeben = :M, txtva = :T, margeST = 12.5"));
    h.bind(QStringLiteral("M"), margin).bind(QStringLiteral("T"), vat).exec();
    QuoteSheet sheet(num);
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        sheet.selectView(c);
        for (int r = 0; r < 10; ++r) {
            const int i = (c - 1) * 10 + r;
            sheet.typeCell(r, ColNature, QStringLiteral("Ouvrage n° %1").arg(i + 1));
            if (c == QuoteLabour) {
                sheet.typeCell(r, ColCost, QString::number(1 + (i * 7) % 13));
                continue;
            }
            sheet.typeCell(r, ColCost, QString::number(17 + (i * 733) % 1949));
            // Rows 1, 4 and 7 of each cost view get a decimal quantity in m²: "2,7", "5,28" and
            // "8,49".
            if (r % 3 == 1) {
                sheet.typeCell(r, ColQuantity,
                               QStringLiteral("%1,%2").arg(1 + r).arg(r * 7 % 1000));
                sheet.typeCell(r, ColUnit, QStringLiteral("m²"));
            }
        }
    }
    const ClientDocument doc = BuildClientQuote(num, Day);
    QCOMPARE(doc.lines.size(), 40);
    const DocumentTotals t = BuildTotals(doc);
    Cents lines = 0;
    for (const DocumentLine& l : doc.lines) lines += l.total();
    // The line totals, each rounded on its own, must add up exactly to the HT.
    QCOMPARE(lines, t.ht);
    // Every line carries the quote's single rate, so the totals hold a single VAT group.
    QCOMPARE(t.vat.size(), 1);
    QCOMPARE(t.vatTotal, VatAmount(t.ht, RateUnits(vat)));
    QCOMPARE(t.ttc, t.ht + t.vatTotal);
    QCOMPARE(EurosToCents(LoadQuoteTotals(num).price * (margin / 100 + 1)), t.ht);
    // An empty fault text from TotalsFault is expected for every row.
    QCOMPARE(TotalsFault(doc, t), QString());
}

// A reference is given once: deleting or renumbering quotes, issuing anew, a restart and a new
// year never give a number again, and a reprint shows the same reference and date.
void TestQuoteClient::referencesAreNeverGivenTwice() {
    ClientProject p;
    // Three quotes are created unissued and numbered 1 to 3; only 2 and 3 are issued, on
    // consecutive days.
    for (const char* n : {"A", "B", "C"}) ClientProject::quote(QString::fromLatin1(n));
    Transaction t;
    IssueClientQuote(2, Day);
    IssueClientQuote(3, Day.addDays(1));
    t.commit();
    QCOMPARE(ClientProject::issued(),
             (QStringList{"1::", "2:D2026-0001:2026-03-07", "3:D2026-0002:2026-03-08"}));
    // Deleting quote 1 numbers the others down, and their references and dates move with them.
    DeleteQuote(1);
    QCOMPARE(ClientProject::issued(),
             (QStringList{"1:D2026-0001:2026-03-07", "2:D2026-0002:2026-03-08"}));

    // A restart: the connection closed and the project opened again.
    const QString folder = ProjectFolder();
    // Closing the database and loading again the project that the settings name acts as a restart
    // of the program.
    ProjectDatabase().disconnect();
    WriteSettingText(QStringLiteral("Projet"), QStringLiteral("ProjetEnCours"), folder);
    QVERIFY(LoadCurrentProject());
    // Built a month later, the quote now numbered 1 keeps its reference and issue date, and
    // issuing it again gives back the same reference rather than a new one.
    const ClientDocument again = BuildClientQuote(1, Day.addMonths(1));
    QCOMPARE(again.reference, QStringLiteral("D2026-0001"));
    QCOMPARE(again.details[0].value, QStringLiteral("07 mars 2026"));
    QCOMPARE(IssueClientQuote(1, Day.addMonths(1)).reference, QStringLiteral("D2026-0001"));

    // The last issued quote deleted: its number is not given again.
    DeleteQuote(2);
    // With D2026-0002 deleted, the next reference is still 0003: numbers are not taken back from
    // deleted quotes.
    const int d = ClientProject::quote(QStringLiteral("D"));
    QCOMPARE(BuildClientQuote(d, Day).reference, QStringLiteral("D2026-0003"));
    // Issued in 2027 the prefix takes the new year, but the sequence goes on at 0003 instead of
    // starting over.
    QCOMPARE(IssueClientQuote(d, QDate(2027, 1, 4)).reference, QStringLiteral("D2027-0003"));
    // Every reference ever given stays listed with its date and client, including C's although its
    // quote was deleted.
    QCOMPARE(IssuedReferences(),
             (QStringList{"D2026-0001 | 2026-03-07 | B Jean", "D2026-0002 | 2026-03-08 | C Jean",
                          "D2027-0003 | 2027-01-04 | D Jean"}));
}

// An issued quote is what its client received: lines, header and notes stay as they are until
// the issue is taken off; the next issue takes a new reference and says which one it replaces.
void TestQuoteClient::issuedQuoteTakesNoChangeUntilReleased() {
    ClientProject p;
    const int num = ClientProject::quote();
    IssueClientQuote(num, Day);
    const QString message = QStringLiteral(
        "Le devis D2026-0001 a été émis\u00a0: il ne change plus, sauf à l'émettre de nouveau sous "
        "une "
        "nouvelle référence.");
    QuoteSheet sheet(num);
    // Each edit is one way into the quote: a cost cell, clearing a row, the header and the notes;
    // every one must throw the same message naming the reference.
    const std::function<void()> edits[] = {
        [&] { sheet.typeCell(0, ColCost, QStringLiteral("2000")); },
        [&] { sheet.clearRow(0); },
        [&] { ReviseQuoteHeader(num, ClientProject::input(QStringLiteral("MARTIN")), QString()); },
        [&] { SaveQuoteNotes(num, QStringLiteral("Autre chose")); },
    };
    for (const auto& edit : edits) {
        try {
            edit();
            QFAIL("an issued quote changed");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), message);
        }
    }
    QVERIFY(SaveQuoteNotes(num, QString()));  // the notes as they are: nothing to refuse

    // Once released, show reloads the sheet and the cost goes through; the next issue takes
    // D2026-0002 and records D2026-0001 as the quote it replaces, in the document's details and in
    // Emission_Devis.
    ReleaseQuoteIssue(num);
    sheet.show(num);
    sheet.typeCell(0, ColCost, QStringLiteral("2000"));
    const ClientDocument doc = IssueClientQuote(num, Day.addDays(2));
    QCOMPARE(doc.reference, QStringLiteral("D2026-0002"));
    QCOMPARE(doc.details.last().label, QStringLiteral("Remplace le devis"));
    QCOMPARE(doc.details.last().value, QStringLiteral("D2026-0001"));
    // The first reference stays on record, so two references have now been given.
    QCOMPARE(IssuedReferences().size(), 2);
    Query q(QStringLiteral("Select Remplace from Emission_Devis where Reference = 'D2026-0002'"));
    q.open();
    QCOMPARE(q.text(0), QStringLiteral("D2026-0001"));
}

// What the client reads: his lines at his price; never a cost, the margin, a coefficient, the
// subcontracting percentage or the billing case.
void TestQuoteClient::pdfHoldsNoCostNorMargin() {
    ClientProject p;
    const int num = CreateQuote(ClientProject::input(QStringLiteral("MARTIN")));
    QuoteSheet sheet(num);
    const int costs[] = {0, 1000, 400, 160, 11};
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        sheet.selectView(c);
        sheet.typeCell(0, ColNature, QStringLiteral("Travaux %1").arg(c));
        sheet.typeCell(0, ColCost, QString::number(costs[c]));
    }
    // DocumentPdf renders the issued document, and ReadPdf gives back its page count, its fonts
    // and its extracted text.
    const PdfFacts pdf = ReadPdf(DocumentPdf(IssueClientQuote(num, Day)));
    QCOMPARE(pdf.a4Pages, 1);
    QVERIFY(pdf.fonts.contains(QStringLiteral("LiberationSans")));
    // The result must be empty, each text being found after the one before; the amounts are those
    // of the worked example.
    const QString missing = MissingInOrder(pdf.text, {"Plomberie Durand",
                                                      "M. Jean MARTIN",
                                                      "4 impasse des Acacias",
                                                      "69100 Villeurbanne",
                                                      "DEVIS",
                                                      "N° D2026-0001",
                                                      "07 mars 2026",
                                                      "05 juin 2026",
                                                      "Travaux 1",
                                                      "1 500,00 €",
                                                      "Travaux 2",
                                                      "550,00 €",
                                                      "Travaux 3",
                                                      "200,00 €",
                                                      "Travaux 4",
                                                      "11",
                                                      "h",
                                                      "50,00 €",
                                                      "550,00 €",
                                                      "Total HT",
                                                      "2 800,00 €",
                                                      "TVA 20 %",
                                                      "560,00 €",
                                                      "Total TTC",
                                                      "3 360,00 €",
                                                      "Bon pour accord",
                                                      "SIRET\u00a0: 123 456 789 00015"});
    QVERIFY2(missing.isEmpty(),
             qPrintable(missing + QStringLiteral(" absent de\u00a0:\n") + pdf.text));
    // Words are searched without their first letter so that both capitalised and upper-case
    // spellings are caught; the amounts include the supplies cost 1 000,00 and prices before
    // margin such as 1 200,00 and 440,00.
    for (const char* secret : {"ébours", "EBOURS", "arge", "ARGE", "oefficient", "OEFFICIENT",
                               "Cas de facturation", "sous-traitance", "1 000,00", "1 200,00",
                               "440,00", "160,00", "40,00 €", "1,50", "1,25", "10,00 %"})
        QVERIFY2(!pdf.text.contains(QString::fromUtf8(secret)), secret);
}

// A craftsman under the franchise: no VAT line, the mention instead; his new quotes propose 0 %.
void TestQuoteClient::franchiseDropsTheVat() {
    ClientProject p;
    // Under the franchise, new quotes propose a 0 % rate and the document has no VAT, its TTC
    // equal to its HT.
    ClientProject::setSeller(VatRegime::Franchise);
    QCOMPARE(ProposedVatRate(), 0.0);
    const int num = ClientProject::quote();
    const ClientDocument doc = BuildClientQuote(num, Day);
    const DocumentTotals t = BuildTotals(doc);
    QCOMPARE(t.vatTotal, Cents(0));
    QCOMPARE(t.ttc, t.ht);
    const PdfFacts pdf = ReadPdf(DocumentPdf(doc));
    QVERIFY(pdf.text.contains(QStringLiteral("TVA non applicable, art. 293 B du CGI")));
    // Neither a VAT line nor a TTC total is printed: the legal mention takes their place.
    QVERIFY(!pdf.text.contains(QStringLiteral("TVA 20")));
    QVERIFY(!pdf.text.contains(QStringLiteral("Total TTC")));
}

// A quantity and a unit typed for the client: stored with the line, the cost staying the line's
// whole cost; the client reads the unit price that makes the line; labour keeps its hours.
void TestQuoteClient::quantityAndUnit() {
    ClientProject p;
    const int num = ClientProject::quote(QStringLiteral("MARTIN"), 3, {});
    QuoteSheet sheet(num);
    sheet.typeCell(0, ColNature, QStringLiteral("Faïence 20 × 20"));
    sheet.typeCell(0, ColQuantity, QStringLiteral("12,5"));
    sheet.typeCell(0, ColUnit, QStringLiteral("m²"));
    QCOMPARE(BuildClientQuote(num, Day).lines.size(), 0);  // nothing stored before a cost
    sheet.typeCell(0, ColCost, QStringLiteral("300"));
    sheet.typeCell(1, ColNature, QStringLiteral("Joint"));
    sheet.typeCell(1, ColCost, QStringLiteral("20"));
    sheet.typeCell(1, ColQuantity, QStringLiteral("3"));
    sheet.selectView(QuoteLabour);
    sheet.typeCell(0, ColCost, QStringLiteral("7"));
    sheet.typeCell(0, ColQuantity, QStringLiteral("99"));  // not a labour column
    Query q(
        QStringLiteral("Select Categorie, Libelle, Debourse, PV, Quantite, Unite from Detail_Devis "
                       "order by 1, 2"));
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < 6; ++i) f << q.text(i);
        rows << f.join(QLatin1Char('|'));
    }
    // Debourse is the cost typed and PV the price before margin: 300 gives 360 and 20 gives 24 for
    // supplies, 7 hours give 280 for labour; the quantity is stored with a dot, and the labour row
    // keeps none although 99 was typed.
    QCOMPARE(rows,
             (QStringList{"1|Faïence 20 × 20|300|360|12.5|m²", "1|Joint|20|24|3|", "4||7|280||"}));
    QuoteSheet again(num);
    QCOMPARE(again.rows()[0].quantity, QStringLiteral("12,5"));
    QCOMPARE(again.rows()[0].unit, QStringLiteral("m²"));
    const ClientDocument doc = BuildClientQuote(num, Day);
    // The unit price is the line's price over its quantity: 360 € × 1,25 = 450 € over 12,5 m²
    // gives 36 €, 3600 cents; a quantity typed without a unit shows "u", and labour reads its
    // hours at 50 €.
    QCOMPARE(LineTotals(doc),
             (QStringList{"12,5 m² × 3600 = 45000", "3 u × 1000 = 3000", "7 h × 5000 = 35000"}));
    // Taken away, the quantity leaves the line to 1 forfait.
    sheet.selectView(QuoteSupplies);
    sheet.typeCell(0, ColQuantity, QString());
    sheet.typeCell(0, ColUnit, QString());
    QCOMPARE(BuildClientQuote(num, Day).lines[0].unit, QStringLiteral("forfait"));
}

// Each row types one bad value into the quantity or the unit cell and gives the exact refusal; the
// control-character message quotes the text without its invisible character.
void TestQuoteClient::quantityRefusals_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << int(ColQuantity) << "0"
                          << QStringLiteral(
                                 "Quantité\u00a0: la valeur doit être comprise entre 0,001 et "
                                 "999\u202F999,999.");
    QTest::newRow("negative") << int(ColQuantity) << "-2"
                              << "Quantité\u00a0: la valeur ne peut pas être négative.";
    QTest::newRow("four decimals") << int(ColQuantity) << "1,2345"
                                   << "Quantité\u00a0: 3 décimales au plus.";
    QTest::newRow("letters") << int(ColQuantity) << "deux"
                             << "Quantité\u00a0: «\u00a0deux\u00a0» n'est pas un nombre.";
    QTest::newRow("long unit") << int(ColUnit) << "mètres carrés"
                               << "Unité\u00a0: 12 caractères au plus.";
    QTest::newRow("control character")
        << int(ColUnit) << QStringLiteral("m\x01")
        << "Unité\u00a0: «\u00a0m\u00a0» contient un caractère invisible (de "
           "contrôle)\u202f; retapez-le.";
}

void TestQuoteClient::quantityRefusals() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ClientProject p;
    const int num = ClientProject::quote(QStringLiteral("MARTIN"), 3, {100, 0, 0, 0});
    QuoteSheet sheet(num);
    try {
        sheet.typeCell(0, column, typed);
        QFAIL("accepted");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(), message);
    }
    // A refused cell leaves the row's quantity and unit empty, as they were before the typing.
    QCOMPARE(sheet.rows()[0].quantity, QString());
    QCOMPARE(sheet.rows()[0].unit, QString());
}

// The client's address and contact go with the header, come back into the dialog as typed, and
// survive a header edit.
void TestQuoteClient::clientFields() {
    ClientProject p;
    QuoteHeaderInput in = ClientProject::input(QStringLiteral("MARTIN"));
    // Spaces around each line and the blank line are dropped when the header is stored, as the
    // next comparison shows.
    in.adresse = QStringLiteral("  4 impasse des Acacias \n\nBâtiment B");
    in.chantierAdresse = QStringLiteral("Chemin du Moulin");
    in.chantierCodePostal = QStringLiteral("69290");
    in.chantierVille = QStringLiteral("Craponne");
    const int num = CreateQuote(in);
    const QuoteHeader h = *LoadQuoteHeader(num);
    QCOMPARE(h.adresse, QStringLiteral("4 impasse des Acacias\nBâtiment B"));
    QCOMPARE(h.email, QStringLiteral("jean.martin@example.fr"));
    // The worksite comes out as its own block headed Adresse du chantier, with postcode and city
    // on one line.
    QCOMPARE(WorksiteLines(BuildClientQuote(num, Day).client),
             (QStringList{"Adresse du chantier\u00a0:", "Chemin du Moulin", "69290 Craponne"}));
    // HeaderForm fills the dialog's input from the stored header; saving it back unchanged keeps
    // the tidied address and the worksite.
    const QuoteHeaderForm f = HeaderForm(h);
    QCOMPARE(f.input.civilite, QStringLiteral("M."));
    QCOMPARE(f.input.telephone, QStringLiteral("06 12 34 56 78"));
    ReviseQuoteHeader(num, f.input, QString());
    const QuoteHeader again = *LoadQuoteHeader(num);
    QCOMPARE(again.adresse, h.adresse);
    QCOMPARE(again.chantierVille, QStringLiteral("Craponne"));
    // A name of 38 characters, as a French address line takes it.
    in.nom = QString(38, QLatin1Char('N'));
    QCOMPARE(LoadQuoteHeader(CreateQuote(in))->nom.size(), 38);
}

// Each row names a header field, the value typed into it, the QuoteField the error must point at
// and its message; NUL and tab are quoted as spaces in the messages.
void TestQuoteClient::clientFieldRefusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("NUL in the name")
        << "nom" << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") << int(QuoteField::Nom)
        << "Nom\u00a0: «\u00a0AB CD\u00a0» contient un caractère invisible (de contrôle)\u202f; "
           "retapez-le.";
    QTest::newRow("address line too long")
        << "adresse" << QString(39, QLatin1Char('a')) << int(QuoteField::Adresse)
        << "Adresse\u00a0: 38 caractères au plus.";
    QTest::newRow("four address lines")
        << "adresse"
        << "1\n2\n3\n4" << int(QuoteField::Adresse) << "Adresse\u00a0: 3 lignes au plus.";
    QTest::newRow("e-mail")
        << "email"
        << "jean.martin@" << int(QuoteField::Email)
        << "E-mail\u00a0: «\u00a0jean.martin@\u00a0» n'est pas une adresse de la forme "
           "nom@domaine.fr.";
    QTest::newRow("postcode") << "codePostal"
                              << "69100 Villeurbanne" << int(QuoteField::CodePostal)
                              << "Code postal\u00a0: 10 caractères au plus.";
    QTest::newRow("worksite city")
        << "chantierVille" << QStringLiteral("Lyon\t3e") << int(QuoteField::ChantierVille)
        << "Ville du chantier\u00a0: «\u00a0Lyon 3e\u00a0» contient un caractère "
           "invisible (de contrôle)\u202f; retapez-le.";
}

void TestQuoteClient::clientFieldRefusals() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, refused);
    QFETCH(QString, message);
    ClientProject p;
    QuoteHeaderInput in = ClientProject::input(QStringLiteral("MARTIN"));
    // Any field name not listed falls to the worksite city.
    QString* target = field == QLatin1String("nom")          ? &in.nom
                      : field == QLatin1String("adresse")    ? &in.adresse
                      : field == QLatin1String("email")      ? &in.email
                      : field == QLatin1String("codePostal") ? &in.codePostal
                                                             : &in.chantierVille;
    *target = typed;
    try {
        CreateQuote(in);
        QFAIL("accepted");
    } catch (const QuoteHeaderError& e) {
        QCOMPARE(int(e.field), refused);
        QCOMPARE(e.message(), message);
    }
    // A refused header creates no quote, so the last quote number stays 0.
    QCOMPARE(LastQuoteNumber(), 0);
}

// Rows with an empty e-mail refuse the SIRET, and the last row refuses only the e-mail; the SIRET
// needs 14 digits and a matching control key, and 00012 differs from the accepted 00015 only in
// its last digit.
void TestQuoteClient::identityRefusals_data() {
    QTest::addColumn<QString>("siret");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("13 digits")
        << "123 456 789 0001"
        << "" << int(IdentityField::Siret)
        << "SIRET\u00a0: «\u00a0123 456 789 0001\u00a0» doit compter 14 chiffres.";
    QTest::newRow("wrong key")
        << "123 456 789 00012"
        << "" << int(IdentityField::Siret)
        << "SIRET\u00a0: «\u00a0123 456 789 00012\u00a0» n'est pas un numéro valide (sa "
           "clé de contrôle ne correspond pas)\u202f; vérifiez-le sur votre "
           "avis de situation.";
    QTest::newRow("letters") << "ABC"
                             << "" << int(IdentityField::Siret)
                             << "SIRET\u00a0: «\u00a0ABC\u00a0» doit compter 14 chiffres.";
    QTest::newRow("e-mail")
        << ""
        << "contact@durand" << int(IdentityField::Email)
        << "E-mail\u00a0: «\u00a0contact@durand\u00a0» n'est pas une adresse de la forme "
           "nom@domaine.fr.";
}

void TestQuoteClient::identityRefusals() {
    QFETCH(QString, siret);
    QFETCH(QString, email);
    QFETCH(int, refused);
    QFETCH(QString, message);
    ClientProject p;
    // The trade name is changed as well, so the checks after the refusal show the whole save was
    // dropped, not only the bad field.
    SellerIdentity s = LoadSellerIdentity();
    const SellerIdentity before = s;
    s.siret = siret;
    s.email = email;
    s.tradeName = QStringLiteral("Autre nom");
    try {
        SaveSellerIdentity(s);
        QFAIL("accepted");
    } catch (const IdentityError& e) {
        QCOMPARE(int(e.field), refused);
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(LoadSellerIdentity().tradeName, before.tradeName);
    QCOMPARE(LoadSellerIdentity().siret, before.siret);
}

// The details typed as free text before the fields existed stay printed until a field is filled.
void TestQuoteClient::freeTextUntilTheFieldsAreFilled() {
    QuoteFixture p;  // no identity fields
    // The contact memo is the older free-text block; while no identity field is filled it is
    // printed line by line as the seller's header.
    SaveContactMemo(QStringLiteral("DUPONT Jean\n31000 TOULOUSE"));
    const int num = QuoteFixture::quote();
    QStringList shown;
    for (const SellerLine& l : SellerHeaderLines(BuildClientQuote(num, Day).seller))
        shown << l.text;
    QCOMPARE(shown, (QStringList{"DUPONT Jean", "31000 TOULOUSE"}));
    // Filling the trade name makes it the header's first line, while the memo itself stays stored.
    SellerIdentity s = LoadSellerIdentity();
    s.tradeName = QStringLiteral("Menuiserie Dupont");
    SaveSellerIdentity(s);
    QCOMPARE(SellerHeaderLines(BuildClientQuote(num, Day).seller).value(0).text,
             QStringLiteral("Menuiserie Dupont"));
    QCOMPARE(LoadContactMemo(), QStringLiteral("DUPONT Jean\n31000 TOULOUSE"));
}

// The preview shows the client's quote first, the costing sheet on request; printing the
// client's quote issues it, once.
void TestQuoteClient::previewOffersBothDocuments() {
    ClientProject p;
    const int num = ClientProject::quote();
    // BuildClientQuote given no date uses today's, so the expected reference carries the current
    // year.
    const QString year = QString::number(QDate::currentDate().year());
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num));
    preview.show();
    QVERIFY(preview.RB_Client->isChecked());
    // Titre is the proposed document name: the client's version carries the reference it will
    // take, the costing sheet only the client.
    QCOMPARE(preview.Titre, QStringLiteral("DEVIS_D%1-0001_MARTIN Jean").arg(year));
    QCOMPARE(preview.Preview->pageCount(), 1);
    preview.RB_Fiche->click();
    QCOMPARE(preview.Titre, QStringLiteral("DEVIS_MARTIN Jean"));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("fiche.pdf")));
    // printOn prints whichever document is selected.
    preview.printOn(printer);
    QVERIFY(ReadPdf(FileBytes(printer.outputFileName())).text.contains(QStringLiteral("Déboursé")));
    QVERIFY(!LoadQuoteHeader(num)->issued());  // the craftsman's sheet issues nothing

    preview.RB_Client->click();
    // The client's version is printed twice but issued once: both PDFs carry the same reference,
    // and only one reference is listed.
    for (const char* name : {"client.pdf", "encore.pdf"}) {
        printer.setOutputFileName(dir.filePath(QString::fromLatin1(name)));
        preview.printOn(printer);
        const QString text = ReadPdf(FileBytes(printer.outputFileName())).text;
        QVERIFY(text.contains(QStringLiteral("N° D%1-0001").arg(year)));
        QVERIFY(!text.contains(QStringLiteral("Déboursé")));
    }
    QCOMPARE(LoadQuoteHeader(num)->reference, QStringLiteral("D%1-0001").arg(year));
    QCOMPARE(IssuedReferences().size(), 1);
}

// Both exports of the client's quote are proposed as DEVIS_<reference>_<client> in the documents
// folder; the Word file holds every line and total.
void TestQuoteClient::exportsProposeReferenceAndClient() {
    ClientProject p;
    // The slash in the client's name becomes an underscore in the proposed file names.
    const int num = ClientProject::quote(QStringLiteral("DUBOIS/LEROY"));
    const QString ref = QStringLiteral("D%1-0001").arg(QDate::currentDate().year());
    QTemporaryDir dir;
    QStringList proposed;
    // The chooser records the proposed path and saves into the temporary folder under the same
    // file name, so no dialog opens.
    Dialogs::SetSaveFileChooser([&](const QString&, const QString& path, const QString&) {
        proposed << path;
        return dir.filePath(QFileInfo(path).fileName());
    });
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num));
    // Button5 makes the Word export and BBTN_Pdf the PDF, in the order the proposals are compared.
    preview.Button5->click();
    preview.BBTN_Pdf->click();
    // Emptying the chooser keeps later cases from calling this lambda, which refers to this case's
    // locals.
    Dialogs::SetSaveFileChooser({});
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = QStringLiteral("DEVIS_%1_DUBOIS_LEROY Jean").arg(ref);
    QCOMPARE(proposed, (QStringList{QDir(docs).filePath(name + ".docx"),
                                    QDir(docs).filePath(name + ".pdf")}));
    // The last message box confirms where the PDF was saved, with the platform's separators.
    QCOMPARE(p.boxes.last(), QStringLiteral("Le devis %1 est enregistré dans «\u00a0%2\u00a0».")
                                 .arg(ref, QDir::toNativeSeparators(dir.filePath(name + ".pdf"))));
    const QString word = DocxText(FileBytes(dir.filePath(name + ".docx")));
    const ClientDocument doc = preview.clientDocument();
    // Expected in order: the reference, each line's designation and total, then the HT and TTC
    // totals, each amount formatted as the document formats it.
    QStringList wanted{QStringLiteral("N° ") + ref};
    for (const DocumentLine& l : doc.lines)
        wanted << l.designation << Plain(FormatEuros(l.total()));
    const DocumentTotals t = BuildTotals(doc);
    wanted << "Total HT" << Plain(FormatEuros(t.ht)) << "Total TTC" << Plain(FormatEuros(t.ttc));
    QCOMPARE(MissingInOrder(word, wanted), QString());
    QVERIFY(!word.contains(QStringLiteral("Déboursé")));
    QCOMPARE(ReadPdf(FileBytes(dir.filePath(name + ".pdf"))).a4Pages, 1);
    QCOMPARE(IssuedReferences().size(), 1);
}

// A print or an export that does not happen issues nothing: no reference is spent on it.
void TestQuoteClient::deliveryThatFailsIssuesNothing() {
    ClientProject p;
    const int num = ClientProject::quote();
    QTemporaryDir dir;
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("absent/devis.pdf")));
    // The output folder does not exist, so printing throws and no reference is spent.
    QVERIFY_THROWS_EXCEPTION(VelmoError, preview.printOn(printer));
    Dialogs::SetSaveFileChooser([&](const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("absent/devis.pdf"));
    });
    // The PDF export to the same missing folder is reported in a message box that starts with the
    // file's name.
    preview.BBTN_Pdf->click();
    Dialogs::SetSaveFileChooser([](const QString&, const QString&, const QString&) {
        return QString();  // cancelled
    });
    // An empty path from the chooser is a cancelled Word export.
    preview.Button5->click();
    Dialogs::SetSaveFileChooser({});
    QVERIFY(p.boxes.last().startsWith(QStringLiteral("Le fichier «\u00a0")));
    QVERIFY(!LoadQuoteHeader(num)->issued());
    QCOMPARE(IssuedReferences(), QStringList());
    // The next reference is still the first of the year: the failed attempts took no number.
    QCOMPARE(NextQuoteReference(Day), QStringLiteral("D2026-0001"));
}

// When the quote is issued, seller is the first line of the issuer's block: the memo when issued
// as it stands, the trade name when filled in first.
void TestQuoteClient::missingIdentityAsksFirst_data() {
    QTest::addColumn<QString>("answer");  // to "fill them in now\u202f?"
    QTest::addColumn<QString>("editor");  // none, saves, cancels
    QTest::addColumn<bool>("issued");
    QTest::addColumn<QString>("seller");  // first line of the issuer's block when issued
    QTest::newRow("issue anyway") << "no"
                                  << "saves" << true << "DUPONT Jean";
    QTest::newRow("filled in now") << "yes"
                                   << "saves" << true << "Menuiserie Dupont";
    QTest::newRow("form cancelled") << "yes"
                                    << "cancels" << false << "";
    QTest::newRow("no form at hand") << "yes"
                                     << "none" << false << "";
}

// Issued without SIRET or trade name, a quote gets a warning first: issue anyway, or fill them
// in now and issue with them.
void TestQuoteClient::missingIdentityAsksFirst() {
    QFETCH(QString, answer);
    QFETCH(QString, editor);
    QFETCH(bool, issued);
    QFETCH(QString, seller);
    QuoteFixture p;
    SaveContactMemo(QStringLiteral("DUPONT Jean"));
    const int num = QuoteFixture::quote();
    int opened = 0;
    // An empty DetailsEditor means no form is at hand; the lambda counts openings, then either
    // cancels or saves a trade name and a SIRET.
    DetailsEditor edit;
    if (editor != QLatin1String("none"))
        edit = [&](QWidget*) {
            ++opened;
            if (editor == QLatin1String("cancels")) return false;
            SellerIdentity s = LoadSellerIdentity();
            s.tradeName = QStringLiteral("Menuiserie Dupont");
            s.siret = QStringLiteral("123 456 789 00015");
            SaveSellerIdentity(s);
            return true;
        };
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num), nullptr, edit);
    // For the "no" row nothing is queued, and the quote is issued as it stands.
    if (answer == QLatin1String("yes")) p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    QTemporaryDir dir;
    Dialogs::SetSaveFileChooser([&](const QString&, const QString&, const QString&) {
        return dir.filePath(QStringLiteral("devis.pdf"));
    });
    preview.BBTN_Pdf->click();
    Dialogs::SetSaveFileChooser({});
    QCOMPARE(p.boxes.shown.first().second,
             QStringLiteral(
                 "Le numéro SIRET et le nom commercial ne sont pas renseignés dans vos "
                 "coordonnées\u00a0: un devis doit les porter.\nLes compléter "
                 "maintenant\u00a0?\n(«\u00a0Non\u00a0»\u00a0: le devis est émis tel quel.)"));
    // The form opens only when the answer is yes and a form exists; cancelled, or with no form,
    // nothing is issued and no PDF is written.
    QCOMPARE(opened, editor != QLatin1String("none") && answer == QLatin1String("yes") ? 1 : 0);
    QCOMPARE(LoadQuoteHeader(num)->issued(), issued);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("devis.pdf"))), issued);
    if (issued) QCOMPARE(SellerHeaderLines(preview.clientDocument().seller).value(0).text, seller);
    // Issued, it asks no more.
    if (issued) {
        p.boxes.clear();
        Dialogs::SetSaveFileChooser([&](const QString&, const QString&, const QString&) {
            return dir.filePath(QStringLiteral("encore.pdf"));
        });
        preview.BBTN_Pdf->click();
        Dialogs::SetSaveFileChooser({});
        // Only the Information box about the saved file appears, with no question.
        QCOMPARE(p.boxes.shown.size(), 1);
        QCOMPARE(p.boxes.shown.first().first, Dialogs::Kind::Information);
    }
}

// A change to an issued quote asks first: "Non" changes nothing, "Oui" takes the issue off and
// lets the change through.
void TestQuoteClient::editingAnIssuedQuoteAsks() {
    ClientProject p;
    const int num = ClientProject::quote();
    IssueClientQuote(num, Day);
    // The window opens on the quote the settings record as the last one.
    WriteSetting(Settings::LastQuote, QString::number(num));
    Tfrm_Devis window;
    window.show();
    QCOMPARE(window.LBL_Reference->text(), QStringLiteral("D2026-0001, émis le 07 mars 2026"));
    const QString question = QStringLiteral(
        "Le devis D2026-0001 a été émis le 07 mars 2026\u00a0: votre client l'a peut-être déjà "
        "reçu.\nLe modifier quand même\u00a0? Il sera émis de nouveau, sous une nouvelle "
        "référence, à sa prochaine impression ou exportation\u202f; la référence D2026-0001 reste "
        "enregistrée.");
    // Each way in asks the same question and, with no answer queued, changes nothing: a cost cell,
    // the Modifier button and a key in the notes give three boxes in all.
    QVERIFY(!window.Grille->editCell(ColCost, 0));
    QCOMPARE(p.boxes.messages(), QStringList{question});
    window.BBTN_Modifier->click();
    QCOMPARE(p.boxes.messages(), (QStringList{question, question}));
    window.Memo1->setFocus();
    QTest::keyClicks(window.Memo1, QStringLiteral("x"));
    QCOMPARE(window.Memo1->toPlainText(), QString());
    QCOMPARE(p.boxes.shown.size(), 3);
    QVERIFY(LoadQuoteHeader(num)->issued());

    // With Yes queued, the grid edit takes the issue off, keeps D2026-0001 as the previous
    // reference and shows 2 400 for a cost of 2 000, a narrow no-break space separating the
    // thousands.
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    ReplaceInGrid(window.Grille, ColCost, 0, QStringLiteral("2000"));
    QCOMPARE(p.boxes.shown.size(), 4);
    const QuoteHeader h = *LoadQuoteHeader(num);
    QVERIFY(!h.issued());
    QCOMPARE(h.referencePrecedente, QStringLiteral("D2026-0001"));
    QCOMPARE(window.LBL_Reference->text(), QStringLiteral("pas encore émis"));
    QCOMPARE(window.Grille->displayText(ColPrice, 0),
             QStringLiteral("2") + QChar(0x202F) + QStringLiteral("400"));
    // Released, the notes take keys without a question.
    QTest::keyClicks(window.Memo1, QStringLiteral("ok"));
    QCOMPARE(window.Memo1->toPlainText(), QStringLiteral("ok"));
    // The notes raise no box once the issue is taken off.
    QCOMPARE(p.boxes.shown.size(), 4);
}

// The grid's "QTÉ" and "UNITÉ" columns in the three cost views, not in labour nor the summary.
void TestQuoteClient::gridTakesQuantityAndUnit() {
    ClientProject p;
    ClientProject::quote(QStringLiteral("MARTIN"), 3, {});
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    QCOMPARE(window.Grille->horizontalHeaderItem(ColQuantity)->text(), QStringLiteral("QTÉ"));
    QCOMPARE(window.Grille->horizontalHeaderItem(ColUnit)->text(), QStringLiteral("UNITÉ"));
    ReplaceInGrid(window.Grille, ColNature, 0, QStringLiteral("Faience"));
    // A dot is accepted and shown as a decimal comma: 12.5 becomes 12,5.
    ReplaceInGrid(window.Grille, ColQuantity, 0, QStringLiteral("12.5"));
    QVERIFY(window.Grille->editCell(ColUnit, 0));
    window.Grille->currentEditor()->insert(QStringLiteral("m²"));  // keys type ASCII only
    window.Grille->commitEdit();
    ReplaceInGrid(window.Grille, ColCost, 0, QStringLiteral("300"));
    QCOMPARE(window.Grille->Cells(ColQuantity, 0), QStringLiteral("12,5"));
    // A refused value leaves the cell at its previous value and gives the reason in a message box.
    ReplaceInGrid(window.Grille, ColQuantity, 0, QStringLiteral("douze"));
    QCOMPARE(p.boxes.last(),
             QStringLiteral("Quantité\u00a0: «\u00a0douze\u00a0» n'est pas un nombre."));
    QCOMPARE(window.Grille->Cells(ColQuantity, 0), QStringLiteral("12,5"));
    QCOMPARE(BuildClientQuote(1, Day).lines.value(0).unit, QStringLiteral("m²"));
    // Quantity and unit stay visible in the cost views and are hidden for labour and the summary.
    for (int view :
         {int(QuoteSubcontracting), int(QuoteSiteCosts), int(QuoteLabour), int(QuoteSummary)}) {
        window.selectView(view);
        const bool counted = view != QuoteLabour && view != QuoteSummary;
        QCOMPARE(window.Grille->isColumnHidden(ColQuantity), !counted);
        QCOMPARE(window.Grille->isColumnHidden(ColUnit), !counted);
    }
}

// The header dialog's second section: the client's address, contact and the worksite.
void TestQuoteClient::headerDialogClientSection() {
    ClientProject p;
    Tfrm_Devis window;
    window.show();
    // The lambda runs once the header dialog opens modally from Bbtn_Nouveau, and finished() is
    // checked after the click returns.
    ModalDriver modal;
    modal.then<Tfrm_NouveauDevis>([](Tfrm_NouveauDevis* d) {
        QTest::keyClicks(d->edt_nom, QStringLiteral("MARTIN"));
        d->Cbx_Civilite->setCurrentText(QStringLiteral("Mme"));
        QTest::keyClicks(d->edt_Adresse, QStringLiteral("4 impasse des Acacias"));
        QTest::keyClicks(d->edt_CodePostal, QStringLiteral("69100"));
        QTest::keyClicks(d->edt_Ville, QStringLiteral("Villeurbanne"));
        QTest::keyClicks(d->edt_Email, QStringLiteral("martin@example"));
        // The worksite fields stay disabled until CB_Chantier is ticked.
        QVERIFY(!d->edt_ChantierVille->isEnabled());
        d->CB_Chantier->click();
        QVERIFY(d->edt_ChantierVille->isEnabled());
        QTest::keyClicks(d->edt_ChantierVille, QStringLiteral("Craponne"));
        d->BitBtn1->click();
        // The e-mail is refused on its field; corrected, the header is written.
        QVERIFY(d->isVisible());
        QVERIFY(d->edt_Email->hasFocus());
        QTest::keyClicks(d->edt_Email, QStringLiteral(".fr"));
        d->BitBtn1->click();
    });
    window.Bbtn_Nouveau->click();
    QVERIFY(modal.finished());
    const QuoteHeader h = *LoadQuoteHeader(1);
    QCOMPARE(h.civilite, QStringLiteral("Mme"));
    QCOMPARE(h.adresse, QStringLiteral("4 impasse des Acacias"));
    QCOMPARE(h.ville, QStringLiteral("Villeurbanne"));
    QCOMPARE(h.email, QStringLiteral("martin@example.fr"));
    QCOMPARE(h.chantierVille, QStringLiteral("Craponne"));
    // The refusal reached the user in a message box, while the stored e-mail is the corrected one.
    QCOMPARE(p.boxes.last(),
             QStringLiteral(
                 "E-mail\u00a0: «\u00a0martin@example\u00a0» n'est pas une adresse de la forme "
                 "nom@domaine.fr."));
}

// The entrepreneur's details as fields; a SIRET that does not hold is refused on its field.
void TestQuoteClient::detailsDialogFields() {
    QuoteFixture p;
    SaveContactMemo(QStringLiteral("DUPONT Jean"));
    Tfrm_Coordonnees details;
    // The lambda runs while the dialog is modal; the bad SIRET keeps the dialog open with the
    // focus on its field.
    const int result = RunModal(details, [&] {
        QTest::keyClicks(details.edt_NomCommercial, QStringLiteral("Menuiserie Dupont"));
        QTest::keyClicks(details.edt_Siret, QStringLiteral("123 456 789 00012"));
        // Index 1 of the VAT regime box is the franchise, as the stored regime shows.
        details.Cbx_RegimeTva->setCurrentIndex(1);
        details.BitBtn1->click();
        QVERIFY(details.isVisible());
        QVERIFY(details.edt_Siret->hasFocus());
        details.edt_Siret->setText(QStringLiteral("123 456 789 00015"));
        details.BitBtn1->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const SellerIdentity s = LoadSellerIdentity();
    QCOMPARE(s.tradeName, QStringLiteral("Menuiserie Dupont"));
    QCOMPARE(s.siret, QStringLiteral("123 456 789 00015"));
    QCOMPARE(s.vatRegime, VatRegime::Franchise);
    // The free text saved earlier as the contact memo is kept beside the new fields.
    QCOMPARE(s.freeText, QStringLiteral("DUPONT Jean"));
    QVERIFY(
        p.boxes.last().startsWith(QStringLiteral("SIRET\u00a0: «\u00a0123 456 789 00012\u00a0»")));
    // Opened again: what was stored.
    Tfrm_Coordonnees again;
    QCOMPARE(again.edt_NomCommercial->text(), QStringLiteral("Menuiserie Dupont"));
    QCOMPARE(again.Cbx_RegimeTva->currentIndex(), 1);
}

void TestQuoteClient::listShowsReferences() {
    ClientProject p;
    ClientProject::quote(QStringLiteral("A"));
    ClientProject::quote(QStringLiteral("B"));
    IssueClientQuote(1, Day);
    Tfrm_ListeDevis list;
    // One row shows D2026-0001 in column 3, and the other, never issued, an empty cell.
    QCOMPARE(list.Grille->Cells(3, 0), QString());
    QCOMPARE(list.Grille->Cells(3, 1), QStringLiteral("D2026-0001"));
}

// From the quote window to its preview, "fill them in now" reaches the details form.
void TestQuoteClient::windowHandsTheDetailsFormOn() {
    QuoteFixture p;
    QuoteFixture::quote();
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    QTemporaryDir dir;
    int opened = 0;
    Tfrm_Devis window;
    // The window's details editor counts its openings and always cancels, so answering yes issues
    // nothing.
    window.setDetailsEditor([&](QWidget*) {
        ++opened;
        return false;
    });
    window.show();
    // "Imprimer", then the PDF export of the preview.
    const auto exportPdf = [&](bool fillIn) {
        ModalDriver modal;
        modal.then<Tfrm_Previsu>([&](Tfrm_Previsu* preview) {
            if (fillIn) p.boxes.setNextAnswer(Dialogs::Answer::Yes);
            Dialogs::SetSaveFileChooser([&](const QString&, const QString&, const QString&) {
                return dir.filePath(QStringLiteral("devis.pdf"));
            });
            preview->BBTN_Pdf->click();
            Dialogs::SetSaveFileChooser({});
            preview->BBTN_Fermer->click();
        });
        window.BBTN_Imprimer->click();
        return modal.finished();
    };
    QVERIFY(exportPdf(true));
    QCOMPARE(opened, 1);
    QVERIFY(!LoadQuoteHeader(1)->issued());
    QCOMPARE(window.LBL_Reference->text(), QStringLiteral("pas encore émis"));
    // Issued as it is: the window shows its reference.
    QVERIFY(exportPdf(false));
    QCOMPARE(window.LBL_Reference->text(), QStringLiteral("D%1-0001, émis le %2")
                                               .arg(QDate::currentDate().year())
                                               .arg(FrenchDate(QDate::currentDate())));
    // Once issued, the notes are read-only in the window.
    QVERIFY(window.Memo1->isReadOnly());
}

VELMO_TEST_MAIN(TestQuoteClient)
#include "test_quote_client.moc"
