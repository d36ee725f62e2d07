/*
 * Tests how a quote becomes a report and then a PDF, a Word package, a preview and a print.
 * PrintProject stores the billing parameters, quote() types the cost lines, BuildQuoteReport turns
 * them into rows and captions, and LayOutQuoteSheet, QuotePdf and QuoteDocument render that one
 * report. The results are read back through poppler (ReadPdf), libzip (ZipEntries) and an XML walk
 * (DocumentTexts), and compared in order with MissingInOrder. Export tests replace the save-file
 * chooser with a lambda and must clear it before its captured locals go away; messages shown to
 * the user are checked through the fixture's boxes list.
 */
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "platform/Docx.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuotePrint.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "quotes/UF_Devis.h"
#include "quotes/UF_Previsu.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"
#include "test_quote_fixture.h"

namespace {

// Narrow no-break space, the thousands separator of report amounts; PDF text goes through Plain,
// so PDF checks write an ordinary space instead.
const QString NB = QString(QChar(0x202F));

using PrintProject = QuoteFixture;

// One string per report row as category | cost | total; summary rows have no cost, hence two
// spaces between the bars.
QStringList Rows(const QuoteReport& r) {
    QStringList out;
    for (const QuoteReportRow& row : r.rows)
        out << row.categorie + " | " + row.nbHeures + " | " + row.total;
    return out;
}

// Groups digits as the report does for amounts under a million: one separator before the last
// three digits, 2240 giving 2 240 €; up to three digits get none.
QString Euros(const QString& digits) {
    QString s = digits;
    if (s.size() > 3) s.insert(s.size() - 3, NB);
    return s + QStringLiteral(" €");
}

// The entries of a zip file and the text of one of them.
QStringList ZipEntries(const QString& path, const char* wanted, QByteArray* content) {
    // Names of all entries in archive order, or none when the file cannot be opened; content is
    // filled only when the wanted entry exists, read whole using its uncompressed size.
    QStringList names;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return names;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
    zip_stat_t st;
    // Fails when the wanted entry is absent, leaving content untouched.
    if (zip_stat(z, wanted, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, wanted, 0);
        content->resize(qsizetype(st.size));
        zip_fread(f, content->data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return names;
}

// The texts of the paragraphs and cells of a document.xml, in document order; false when the
// XML is not well formed.
bool DocumentTexts(const QByteArray& xml, QStringList* texts) {
    // name() is the local name, so w:t, w:br and w:tab match without their prefix.
    QXmlStreamReader r(xml);
    QString paragraph;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("t"))
            paragraph += r.readElementText();
        else if (r.isStartElement() && r.name() == QLatin1String("br"))
            paragraph += QLatin1Char('\n');
        else if (r.isStartElement() && r.name() == QLatin1String("tab"))
            paragraph += QLatin1Char('\t');
        else if (r.isEndElement() && r.name() == QLatin1String("p")) {
            // A paragraph inside a table cell closes like any other, so each cell comes out as its
            // own entry; empty paragraphs are dropped.
            if (!paragraph.isEmpty()) texts->append(paragraph);
            paragraph.clear();
        }
    }
    // The reader stops at the first error, and hasError then reports the XML as not well formed.
    return !r.hasError();
}

}  // namespace

class TestQuotePrint : public QObject {
    Q_OBJECT
private slots:
    void workedExampleReport();
    void reportCases_data();
    void reportCases();
    void noQuoteToPrint();
    void safeFileNames_data();
    void safeFileNames();
    void pdfPage();
    void docxPackage();
    void printingTwiceGivesTheSameDocument();
    void exportsFromThePreview();
    void exportThatCannotBeWritten();
    void notesGrowAndPushDown_data();
    void notesGrowAndPushDown();
    void printThatFailsSaysSo();
    void printButtonOpensThePreview();
};

void TestQuotePrint::workedExampleReport() {
    PrintProject p;
    // Default costs: 1 000 of supplies, 400 subcontracted, 160 of site costs and 11 hours.
    const int num = PrintProject::quote(QStringLiteral("MARTIN"), 3);
    const QuoteReport r = BuildQuoteReport(num, QDate(2025, 3, 7));
    // Before margin: 1 000 × 1.5 × 0.8 = 1 200, 400 × 1.10 = 440, 11 h × 40 = 440; 1 200 + 440 +
    // 160 + 440 = 2 240, and 2 240 ÷ 0.8 = 2 800 leaves a margin of 560, with 20 % VAT of 560.
    QCOMPARE(Rows(r), (QStringList{
                          "FOURNITURES DE CHANTIER | " + Euros("1000") + " | " + Euros("1200"),
                          "SOUS TRAITANCE | 400 € | 440 €",
                          "FRAIS DE CHANTIER | 160 € | 160 €",
                          "MAIN D'OEUVRE | 11 H | 440 €",
                          "PRIX AVANT MARGE BÉNÉFICIAIRE |  | " + Euros("2240"),
                          "MARGE BÉNÉFICIAIRE |  | 560 €",
                          "MONTANT DU DEVIS HT |  | " + Euros("2800"),
                          "MONTANT DE LA TVA AU TAUX DE 20,00 % |  | 560 €",
                      }));
    // 2 800 + 560 = 3 360 including VAT.
    QCOMPARE(r.mtDevis, "Montant du devis\u00a0: 3" + NB + "360 € TTC");
    QCOMPARE(r.devis, QStringLiteral("Devis n° 1"));
    QCOMPARE(r.nomPrenom, QStringLiteral("MARTIN Jean"));
    QCOMPARE(r.cas,
             QStringLiteral("Cas de facturation\u00a0: Prestation de services avec fournitures"));
    QCOMPARE(r.tva, QStringLiteral("TVA\u00a0: 20,00 %"));
    QCOMPARE(r.margeBenInfos, QStringLiteral("Marge bénéficiaire\u00a0: 20 %"));
    // The stored 40 before margin divided by 0.8 gives 50.
    QCOMPARE(r.tauxH, QStringLiteral("Taux horaire de facturation\u00a0: 50,00"));
    QCOMPARE(r.coeffFour, QStringLiteral("Coefficient fournitures\u00a0: 1,50"));
    QCOMPARE(r.st, QStringLiteral(
                       "Pourcentage appliqué sur la sous-traitance avant marge bénéficiaire\u00a0: "
                       "10,00 %"));
    QCOMPARE(r.dateText(), QStringLiteral("07 mars 2025"));
    QCOMPARE(r.title, QStringLiteral("DEVIS_MARTIN Jean"));
}

void TestQuotePrint::reportCases_data() {
    QTest::addColumn<int>("cas");
    QTest::addColumn<QList<int>>("costs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("total");
    // An empty cost list gives every cost 0, so no line is typed and only the four summary rows
    // remain, all at 0.
    QTest::newRow("no lines") << 3 << QList<int>{}
                              << QStringList{"PRIX AVANT MARGE BÉNÉFICIAIRE |  | 0 €",
                                             "MARGE BÉNÉFICIAIRE |  | 0 €",
                                             "MONTANT DU DEVIS HT |  | 0 €",
                                             "MONTANT DE LA TVA AU TAUX DE 20,00 % |  | 0 €"}
                              << "Coefficient fournitures\u00a0: 1,50"
                              << "Montant du devis\u00a0: 0 € TTC";
    // 250 ÷ 0.8 = 312.5: margin and VAT of 62.5 print as 63 and the price as 313, yet the total is
    // 312.5 × 1.2 = 375, not 313 + 63 = 376.
    QTest::newRow("site costs only")
        << 3 << QList<int>{0, 0, 250, 0}
        << QStringList{"FRAIS DE CHANTIER | 250 € | 250 €",
                       "PRIX AVANT MARGE BÉNÉFICIAIRE |  | 250 €", "MARGE BÉNÉFICIAIRE |  | 63 €",
                       "MONTANT DU DEVIS HT |  | 313 €",
                       "MONTANT DE LA TVA AU TAUX DE 20,00 % |  | "
                       "63 €"}
        << "Coefficient fournitures\u00a0: 1,50"
        << "Montant du devis\u00a0: 375 € TTC";
    // Case 1 prints the margin multiplier as its supplies coefficient.
    QTest::newRow("case 1") << 1 << QList<int>{100, 0, 0, 2}
                            << QStringList{"FOURNITURES DE CHANTIER | 100 € | 100 €",
                                           "MAIN D'OEUVRE | 2 H | 60 €",
                                           "PRIX AVANT MARGE BÉNÉFICIAIRE |  | 160 €",
                                           "MARGE BÉNÉFICIAIRE |  | 40 €",
                                           "MONTANT DU DEVIS HT |  | 200 €",
                                           "MONTANT DE LA TVA AU TAUX DE 20,00 % |  | 40 €"}
                            << "Coefficient fournitures\u00a0: 1,25"
                            << "Montant du devis\u00a0: 240 € TTC";
}

void TestQuotePrint::reportCases() {
    QFETCH(int, cas);
    QFETCH(QList<int>, costs);
    QFETCH(QStringList, rows);
    QFETCH(QString, coefficient);
    QFETCH(QString, total);
    PrintProject p;
    // Case 1 uses its rate of 30, so 2 h give 60 and supplies stay at cost; 160 ÷ 0.8 = 200, and
    // its printed coefficient is 1 ÷ 0.8 = 1.25. No date is passed, so the report takes today's.
    const QuoteReport r = BuildQuoteReport(PrintProject::quote(QStringLiteral("X"), cas, costs));
    QCOMPARE(Rows(r), rows);
    QCOMPARE(r.coeffFour, coefficient);
    QCOMPARE(r.mtDevis, total);
    QCOMPARE(r.date, QDate::currentDate());
}

void TestQuotePrint::noQuoteToPrint() {
    PrintProject p;
    // The fixture alone creates no quote, so neither number names one.
    for (int num : {0, 4}) {
        try {
            BuildQuoteReport(num);
            QFAIL("printed");
        } catch (const VelmoError& e) {
            QCOMPARE(e.message(), QStringLiteral("Vous devez saisir un devis avant tout"));
        }
    }
    Tfrm_Devis window;
    window.show();
    // The window turns the same error into a message box.
    window.BBTN_Imprimer->click();
    QCOMPARE(p.boxes.last(), QStringLiteral("Vous devez saisir un devis avant tout"));
}

void TestQuotePrint::safeFileNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "DEVIS_MARTIN Jean"
                           << "DEVIS_MARTIN Jean.docx";
    // Apostrophes and accented letters are kept as they are.
    QTest::newRow("accents and quotes") << "DEVIS_L'Atelier d'Éloïse"
                                        << "DEVIS_L'Atelier d'Éloïse.docx";
    QTest::newRow("forbidden") << "DEVIS_A/B\\C:D*E?F\"G<H>I|J"
                               << "DEVIS_A_B_C_D_E_F_G_H_I_J.docx";
    // The trailing point is dropped before the extension is added.
    QTest::newRow("trailing point") << "DEVIS_SARL X."
                                    << "DEVIS_SARL X.docx";
    // A tab is replaced like the forbidden characters.
    QTest::newRow("tab") << "DEVIS_A\tB"
                         << "DEVIS_A_B.docx";
}

void TestQuotePrint::safeFileNames() {
    QFETCH(QString, title);
    QFETCH(QString, file);
    QCOMPARE(SafeFileName(title, QStringLiteral(".docx")), file);
}

void TestQuotePrint::pdfPage() {
    PrintProject p;
    const int num = PrintProject::quote(QStringLiteral("MARTIN"), 3);
    SaveQuoteNotes(num, QStringLiteral("Accès par la cour"));
    const PdfFacts pdf = ReadPdf(QuotePdf(BuildQuoteReport(num, QDate(2025, 3, 7))));
    QCOMPARE(pdf.a4Pages, 1);
    QVERIFY(pdf.fonts.contains(QStringLiteral("LiberationSans")));
    // Header, billing parameters, table headings, rows and notes must come in this order; Plain
    // has turned the narrow no-break spaces of amounts into spaces, hence 1 000 €.
    const QString missing = MissingInOrder(
        pdf.text,
        {"Devis n° 1",
         "MARTIN Jean",
         "07 mars 2025",
         "Cas de facturation\u00a0: Prestation de services avec fournitures",
         "TVA\u00a0: 20,00 %",
         "Marge bénéficiaire\u00a0: 20 %",
         "Taux horaire de facturation\u00a0: 50,00",
         "Coefficient fournitures\u00a0: 1,50",
         "Pourcentage appliqué sur la sous-traitance avant marge bénéficiaire\u00a0: 10,00 %",
         "Natures",
         "Déboursé",
         "Montant HT",
         "FOURNITURES DE CHANTIER",
         "1 000 €",
         "1 200 €",
         "SOUS TRAITANCE",
         "MAIN D'OEUVRE",
         "11 H",
         "PRIX AVANT MARGE BÉNÉFICIAIRE",
         "2 240 €",
         "MARGE BÉNÉFICIAIRE",
         "560 €",
         "MONTANT DU DEVIS HT",
         "2 800 €",
         "MONTANT DE LA TVA AU TAUX DE 20,00 %",
         "Montant du devis\u00a0: 3 360 € TTC",
         "Notes\u00a0:",
         "Accès par la cour",
         "Observations"});
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("«\u00a0%1\u00a0» absent ou déplacé dans\u00a0:\n%2")
                            .arg(missing, pdf.text)));
}

void TestQuotePrint::docxPackage() {
    PrintProject p;
    // Apostrophes, <, & and > in the name must come back unchanged once XML escaping is undone.
    const int num = PrintProject::quote(QStringLiteral("L'Atelier <&> d'Éloïse"), 3);
    SaveQuoteNotes(num, QStringLiteral("Ligne 1\nLigne 2"));
    const QuoteReport r = BuildQuoteReport(num, QDate(2025, 3, 7));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devis.docx"));
    // package() gives the zipped bytes of the .docx, written to disk so libzip can open them.
    SaveExport(path, QuoteDocument(r).package());

    QByteArray xml;
    const QStringList entries = ZipEntries(path, "word/document.xml", &xml);
    // The four parts checked: content types, package relationships, main document and its
    // relationships.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                             "word/_rels/document.xml.rels"})
        QVERIFY2(entries.contains(QString::fromLatin1(part)), part);
    QByteArray types;
    ZipEntries(path, "[Content_Types].xml", &types);
    // The content types declare the main part as a Word document.
    QVERIFY(types.contains("wordprocessingml.document.main+xml"));

    QStringList texts;
    QVERIFY(DocumentTexts(xml, &texts));
    // The rows are laid out as a table.
    QVERIFY(xml.contains("<w:tbl>"));
    // Joined with | so the order check runs across paragraphs; the first paragraph holds the quote
    // number and the client separated by a tab element.
    const QString missing = MissingInOrder(texts.join(QLatin1Char('|')),
                                           {"Devis n° 1\tL'Atelier <&> d'Éloïse Jean",
                                            "07 mars 2025",
                                            "Coefficient fournitures\u00a0: 1,50",
                                            "Natures",
                                            "Déboursé",
                                            "Montant HT",
                                            "FOURNITURES DE CHANTIER",
                                            Euros("1000"),
                                            Euros("1200"),
                                            "SOUS TRAITANCE",
                                            "400 €",
                                            "440 €",
                                            "FRAIS DE CHANTIER",
                                            "MAIN D'OEUVRE",
                                            "11 H",
                                            "PRIX AVANT MARGE BÉNÉFICIAIRE",
                                            Euros("2240"),
                                            "MARGE BÉNÉFICIAIRE",
                                            "MONTANT DU DEVIS HT",
                                            Euros("2800"),
                                            "MONTANT DE LA TVA AU TAUX DE 20,00 %",
                                            "Montant du devis\u00a0: 3" + NB + "360 € TTC",
                                            "Notes\u00a0:",
                                            "Ligne 1\nLigne 2",
                                            "Observations"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestQuotePrint::printingTwiceGivesTheSameDocument() {
    PrintProject p;
    const int num = PrintProject::quote(QStringLiteral("MARTIN"), 3);
    const QDate day(2025, 3, 7);
    // The XML is compared byte for byte.
    QCOMPARE(QuoteDocument(BuildQuoteReport(num, day)).documentXml(),
             QuoteDocument(BuildQuoteReport(num, day)).documentXml());
    // The PDF is compared by the text poppler reads back, not by its bytes.
    const QString first = ReadPdf(QuotePdf(BuildQuoteReport(num, day))).text;
    QVERIFY(!first.isEmpty());
    QCOMPARE(ReadPdf(QuotePdf(BuildQuoteReport(num, day))).text, first);
}

void TestQuotePrint::exportsFromThePreview() {
    PrintProject p;
    const int num = PrintProject::quote(QStringLiteral("DUBOIS/LEROY"), 3);
    QTemporaryDir dir;
    QStringList proposed;
    // Records each proposed path; the first answer keeps the proposed name in the temporary
    // folder, the second gives a bare name with no extension.
    Dialogs::SetSaveFileChooser([&](const QString&, const QString& path, const QString&) {
        proposed << path;
        // The user keeps the name and chooses another folder; no extension typed for the PDF.
        const QString name = QFileInfo(path).fileName();
        return dir.filePath(proposed.size() == 1 ? name : QStringLiteral("devis"));
    });
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num));
    preview.show();
    preview.RB_Fiche->click();
    // The title keeps the slash; only the proposed file names replace it.
    QCOMPARE(preview.Titre, QStringLiteral("DEVIS_DUBOIS/LEROY Jean"));
    QCOMPARE(preview.Preview->pageCount(), 1);
    // Button5 exports the Word file, the first save proposed below as .docx; BBTN_Pdf then exports
    // the PDF.
    preview.Button5->click();
    preview.BBTN_Pdf->click();
    // Cleared before dir and proposed go out of scope, since the lambda refers to both.
    Dialogs::SetSaveFileChooser({});
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposals are in the documents folder, with the slash replaced by an underscore.
    QCOMPARE(proposed.value(0),
             QDir(docs).filePath(QStringLiteral("DEVIS_DUBOIS_LEROY Jean.docx")));
    QCOMPARE(proposed.value(1), QDir(docs).filePath(QStringLiteral("DEVIS_DUBOIS_LEROY Jean.pdf")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("DEVIS_DUBOIS_LEROY Jean.docx"))));
    // The typed name devis took a .pdf extension, and the file is more than empty.
    QVERIFY(QFile(dir.filePath(QStringLiteral("devis.pdf"))).size() > 1000);
    // The confirmation names the file actually written, with native separators.
    QCOMPARE(p.boxes.last(), QStringLiteral("Le devis est enregistré dans «\u00a0%1\u00a0».")
                                 .arg(QDir::toNativeSeparators(dir.filePath("devis.pdf"))));
}

void TestQuotePrint::exportThatCannotBeWritten() {
    PrintProject p;
    const QuoteReport r = BuildQuoteReport(PrintProject::quote(QStringLiteral("MARTIN"), 3));
    QTemporaryDir dir;
    // A folder that does not exist, and a name taken by a folder.
    const QString absent = dir.filePath(QStringLiteral("absent/devis.docx"));
    const QString taken = dir.filePath(QStringLiteral("devis.docx"));
    // Occupies the export name with a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("devis.docx")));
    for (const QString& path : {absent, taken}) {
        // The lambda captures path by reference, which stays valid for this iteration.
        Dialogs::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&) { return path; });
        Tfrm_Previsu preview(r, BuildClientQuote(r.num));
        preview.RB_Fiche->click();
        preview.Button5->click();
        Dialogs::SetSaveFileChooser({});
        // The message starts with the native path; the reason after it comes from the system and
        // is not compared.
        QVERIFY2(
            p.boxes.last().startsWith(
                QStringLiteral("Le fichier «\u00a0%1\u00a0» n'a pas pu être enregistré\u00a0: ")
                    .arg(QDir::toNativeSeparators(path))),
            qPrintable(p.boxes.last()));
        // Shown as an error box, not an information box.
        QCOMPARE(p.boxes.shown.last().first, Dialogs::Kind::Error);
    }
    // Nothing left behind: no temporary file beside the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The folder in the way was not replaced by a file.
    QVERIFY(QFileInfo(taken).isDir());
}

void TestQuotePrint::notesGrowAndPushDown_data() {
    QTest::addColumn<int>("notes");  // lines
    QTest::addColumn<int>("pages");
    QTest::newRow("one line") << 1 << 1;
    QTest::newRow("8 lines") << 8 << 1;
    QTest::newRow("10 lines") << 10 << 1;
    // 60 lines overflow onto a second page.
    QTest::newRow("60 lines") << 60 << 2;
    // A negative count makes the notes one word of that many x's with no space.
    QTest::newRow("one word of 3 000 characters") << -3000 << 2;
}

// The notes frame holds every line of the notes, grows with them and pushes the observations and
// the acceptance down, over the next page when needed; no text is ever printed over another.
void TestQuotePrint::notesGrowAndPushDown() {
    QFETCH(int, notes);
    QFETCH(int, pages);
    PrintProject p;
    const int num = PrintProject::quote();
    QStringList lines;
    for (int i = 1; i <= notes; ++i)
        lines << QStringLiteral("Note %1\u00a0: accès par la cour").arg(i);
    SaveQuoteNotes(num, notes > 0 ? lines.join(QLatin1Char('\n')) : QString(-notes, QChar('x')));
    const QuoteReport report = BuildQuoteReport(num, QDate(2025, 3, 7));
    // Items of each page, as placed before any painting.
    const QVector<QVector<SheetItem>> laid = LayOutQuoteSheet(report);
    QCOMPARE(laid.size(), pages);
    int noteLines = 0;
    for (const QVector<SheetItem>& page : laid) {
        QVector<QRectF> frames;  // of the notes, across the page
        for (const SheetItem& it : page)
            if (it.kind == SheetItem::Kind::Frame && it.rect.width() > 150) frames << it.rect;
        for (int i = 0; i < page.size(); ++i) {
            const SheetItem& a = page[i];
            // 190 × 277 from 10, 10 leaves 10 on every side of a 210 × 297 A4 sheet.
            QVERIFY2(QRectF(10, 10, 190, 277).contains(a.rect), qPrintable(a.text));
            if (a.kind != SheetItem::Kind::Text) continue;
            // No two text items of one page may overlap.
            for (int j = i + 1; j < page.size(); ++j)
                if (page[j].kind == SheetItem::Kind::Text)
                    QVERIFY2(!a.rect.intersects(page[j].rect),
                             qPrintable(a.text + QStringLiteral(" / ") + page[j].text));
            // The caption Notes : does not match, since the prefix needs a space after Note; the
            // pieces of the long word start with x.
            if (!a.text.startsWith(QStringLiteral("Note ")) && !a.text.startsWith(QLatin1Char('x')))
                continue;
            ++noteLines;
            bool framed = false;
            // Each note piece must lie wholly inside some notes frame of its page.
            for (const QRectF& f : frames) framed = framed || f.contains(a.rect);
            QVERIFY2(framed, qPrintable(a.text));
        }
        for (const SheetItem& it : page)
            if (it.text == QLatin1String("Observations"))
                for (const QRectF& f : frames) QVERIFY(it.rect.top() >= f.bottom());
    }
    // A word wider than the frame is broken, never cut.
    if (notes > 0)
        QCOMPARE(noteLines, notes);
    else
        QVERIFY(noteLines > 20);
    const PdfFacts pdf = ReadPdf(QuotePdf(report));
    QCOMPARE(pdf.a4Pages, pages);
    const QString missing = MissingInOrder(
        pdf.text,
        (notes > 0 ? lines : QStringList{QString(40, QChar('x'))}) +
            QStringList{"Observations", "Devis valable jusqu'au 05 juin 2025", "Bon pour accord"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// A print that cannot start says so in French, and the preview stays open.
void TestQuotePrint::printThatFailsSaysSo() {
    PrintProject p;
    const int num = PrintProject::quote();
    Tfrm_Previsu preview(BuildQuoteReport(num), BuildClientQuote(num));
    preview.RB_Fiche->click();
    QTemporaryDir dir;
    // A PDF printer aimed at a folder that does not exist cannot start.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("absent/devis.pdf"));
    printer.setOutputFileName(path);
    try {
        // Must throw rather than return as if the print had been done.
        preview.printOn(printer);
        QFAIL("a print that could not start passed for done");
    } catch (const VelmoError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral(
                     "L'impression dans le fichier «\u00a0%1\u00a0» n'a pas pu se faire\u00a0: le "
                     "dossier n'existe pas ou n'accepte pas l'écriture.")
                     .arg(QDir::toNativeSeparators(path)));
    }
    // Printed where it can be: every page.
    printer.setOutputFileName(dir.filePath(QStringLiteral("devis.pdf")));
    // The same preview prints again once the path is writable.
    preview.printOn(printer);
    QCOMPARE(ReadPdf([&] {
                 QFile f(printer.outputFileName());
                 f.open(QIODevice::ReadOnly);
                 return f.readAll();
             }())
                 .a4Pages,
             1);
}

void TestQuotePrint::printButtonOpensThePreview() {
    PrintProject p;
    PrintProject::quote(QStringLiteral("MARTIN"), 3);
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    // Notes typed but not yet saved when the print button is clicked.
    window.Memo1->setPlainText(QStringLiteral("Tapé avant d'imprimer"));
    ModalDriver modal;
    QString title;
    int pages = 0;
    modal.then<Tfrm_Previsu>([&](Tfrm_Previsu* preview) {
        title = preview->windowTitle() + " / " + preview->Titre;
        pages = preview->Preview->pageCount();
        preview->BBTN_Fermer->click();
    });
    window.BBTN_Imprimer->click();
    // Confirms the preview opened and the handler ran.
    QVERIFY(modal.finished());
    // The client's quote first, under the reference its issue will take.
    QCOMPARE(title, QStringLiteral("Prévisualisation de l'impression / DEVIS_D%1-0001_MARTIN Jean")
                        .arg(QDate::currentDate().year()));
    QCOMPARE(pages, 1);
    // Printing saved the notes typed in the window first.
    QCOMPARE(BuildQuoteReport(1).notes, QStringLiteral("Tapé avant d'imprimer"));
}

VELMO_TEST_MAIN(TestQuotePrint)
#include "test_quote_print.moc"
