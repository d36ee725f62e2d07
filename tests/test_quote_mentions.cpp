/*
 * Tests how the closing texts of a quote (company details, validity date, payment terms, further
 * mentions and the acceptance block) are stored, built into the report and laid out in the PDF and
 * the Word document. Each test opens a MentionsProject holding the worked example's quote, stores
 * texts through SaveContactMemo, SaveQuoteMentions or the dialog, then calls BuildQuoteReport with
 * a fixed issue date. It checks the report's strings, the PDF text read back by poppler through
 * MissingInOrder, or the raw document XML. The Parametre table is the shared state: keys 1 to 4
 * hold details, validity, terms and mentions, and parameters() snapshots it so a refused dialog
 * can be shown to write nothing.
 */
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "quotes/QuoteMentions.h"
#include "quotes/QuotePrint.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "quotes/UF_Devis.h"
#include "quotes/UF_MentionsDevis.h"
#include "support/DiskCounters.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"
#include "test_quote_fixture.h"

namespace {

const QString NB = QString(QChar(0x202F));
// Five lines with no trailing break; a row that saves it with trailing line ends expects exactly
// this text back, and pdfOfTheWorkedExample expects its lines in this order.
const QString Details = QStringLiteral(
    "Menuiserie Dupont\n12 rue des Lilas\n69003 Lyon\nSIRET 123 456 789 00012\n"
    "Assurance décennale MAAF n° 42");

// A project holding the worked example's quote (eight data lines).
struct MentionsProject : QuoteFixture {
    // Initialised after the QuoteFixture constructor has stored the profit and coefficients, so
    // the quote is priced with them; its eight lines are the four cost lines of the default costs
    // plus the four summary rows.
    int num = quote();

    // Every stored parameter as key=value in key order, so comparing whole lists shows whether a
    // save or a refused dialog wrote anything at all.
    static QStringList parameters() {
        QStringList out;
        Query q(QStringLiteral("Select Param_Cle, Param_Memo from Parametre order by Param_Cle"));
        for (q.open(); !q.eof(); q.next()) out << q.text(0) + QLatin1Char('=') + q.text(1);
        return out;
    }
};

}  // namespace

class TestQuoteMentions : public QObject {
    Q_OBJECT
private slots:
    // Registered once before any test runs; eachSaveOneTransaction relies on it through
    // DiskCounter.
    void initTestCase() { RegisterCountingVfs(); }
    void reportTexts_data();
    void reportTexts();
    void validityDate_data();
    void validityDate();
    void dialogRefusesValidity_data();
    void dialogRefusesValidity();
    void eachSaveOneTransaction();
    void pdfOfTheWorkedExample();
    void tenLinesFitOnePage();
    void tooLongGoesOnTheNextPage();
    void wordDocumentCarriesThem();
    void dialogFromTheQuoteWindow();
};

void TestQuoteMentions::reportTexts_data() {
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("validity");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("mentions");
    QTest::addColumn<QStringList>("expected");  // details, validity, terms, mentions
    // Nothing stored: details, terms and mentions stay empty with no caption, and validity falls
    // back to 90 days, 7 March + 90 = 5 June.
    QTest::newRow("nothing set") << QString() << QString() << QString() << QString()
                                 << QStringList{"", "Devis valable jusqu'au 05 juin 2025", "", ""};
    // Trailing line ends are trimmed from details and terms, the terms gain their caption, and 7
    // March + 30 days gives 6 April.
    QTest::newRow("everything set")
        << Details + "\r\n\r\n"
        << "30"
        << "Acompte de 30 % à la commande\r\n"
        << "Assurance RC Pro AXA\nZone\u00a0: France"
        << QStringList{Details, "Devis valable jusqu'au 06 avril 2025",
                       "Conditions de paiement\u00a0: Acompte de 30 % à la commande",
                       "Assurance RC Pro AXA\nZone\u00a0: France"};
    // Texts of only spaces or line ends count as empty, so no caption is printed; 90 stored gives
    // the same date as the default.
    QTest::newRow("blank texts take no caption")
        << "  \n"
        << "90"
        << "   "
        << "\n\n"
        << QStringList{"", "Devis valable jusqu'au 05 juin 2025", "", ""};
    // A stored 0 is outside 1 to 365, so the report uses the 90-day default rather than the issue
    // date itself.
    QTest::newRow("stored validity out of range") << QString() << "0" << QString() << QString()
                                                  << QStringList{"",
                                                                 "Devis valable jusqu'au 05 juin "
                                                                 "2025",
                                                                 "", ""};
}

void TestQuoteMentions::reportTexts() {
    QFETCH(QString, details);
    QFETCH(QString, validity);
    QFETCH(QString, terms);
    QFETCH(QString, mentions);
    QFETCH(QStringList, expected);
    MentionsProject p;
    if (!details.isEmpty()) SaveContactMemo(details);
    // The three parameters are written, in one transaction, only when a validity is given; in the
    // other rows none of them is stored.
    if (!validity.isEmpty()) {
        Transaction t;
        StoreParameter(QuoteValidityKey, validity);
        StoreParameter(QuotePaymentTermsKey, terms);
        StoreParameter(QuoteFurtherMentionsKey, mentions);
        t.commit();
    }
    // A fixed issue date keeps the expected validity dates independent of the day the test runs.
    const QuoteReport r = BuildQuoteReport(p.num, QDate(2025, 3, 7));
    QCOMPARE(r.details, expected[0]);
    QCOMPARE(r.issued, QStringLiteral("Date d'émission\u00a0: 07 mars 2025"));
    QCOMPARE(r.validity, expected[1]);
    QCOMPARE(r.paymentTerms, expected[2]);
    QCOMPARE(r.mentions, expected[3]);
    QCOMPARE(r.acceptance, QStringLiteral("Bon pour accord"));
    QCOMPARE(r.acceptanceLines, (QStringList{"Date\u00a0:", "Signature du client\u00a0:"}));
}

void TestQuoteMentions::validityDate_data() {
    QTest::addColumn<QDate>("issued");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("until");
    // The 28-day February of 2025 is crossed: 31 January + 28 days = 28 February, + 2 = 2 March.
    QTest::newRow("month end") << QDate(2025, 1, 31) << 30 << "02 mars 2025";
    QTest::newRow("year end") << QDate(2025, 12, 15) << 30 << "14 janvier 2026";
    QTest::newRow("new year's eve") << QDate(2024, 12, 31) << 1 << "01 janvier 2025";
    // 2024 is a leap year, so the day after 28 February is the 29th, not 1 March.
    QTest::newRow("leap day") << QDate(2024, 2, 28) << 1 << "29 février 2024";
    // The highest accepted value; no 29 February falls in the following year, so 365 days land on
    // the same calendar day.
    QTest::newRow("a year") << QDate(2025, 3, 7) << 365 << "07 mars 2026";
}

void TestQuoteMentions::validityDate() {
    QFETCH(QDate, issued);
    QFETCH(int, days);
    QFETCH(QString, until);
    MentionsProject p;
    SaveQuoteMentions(QString::number(days), QString(), QString());
    QCOMPARE(BuildQuoteReport(p.num, issued).validity,
             QStringLiteral("Devis valable jusqu'au ") + until);
}

void TestQuoteMentions::dialogRefusesValidity_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: accepted
    // Empty input and the neighbours of the bounds share this message; a decimal and a word each
    // get a message of their own.
    const QString range =
        QStringLiteral("Validité du devis\u00a0: la valeur doit être comprise entre 1 et 365.");
    QTest::newRow("0") << "0" << range;
    QTest::newRow("366") << "366" << range;
    QTest::newRow("empty") << "" << range;
    QTest::newRow("decimal") << "12,5"
                             << "Validité du devis\u00a0: saisissez un nombre entier de jours.";
    QTest::newRow("letters")
        << "trente"
        << "Validité du devis\u00a0: «\u00a0trente\u00a0» n'est pas un nombre.";
    QTest::newRow("1") << "1"
                       << "";
    QTest::newRow("365") << "365"
                         << "";
}

void TestQuoteMentions::dialogRefusesValidity() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    MentionsProject p;
    SaveContactMemo(Details);
    const QStringList before = MentionsProject::parameters();
    Tfrm_MentionsDevis d;
    d.show();
    // The dialog opens with 90 although no validity was saved, the same default the report uses.
    QCOMPARE(d.edt_Validite->text(), QStringLiteral("90"));
    // Cleared first so the typed keys replace the shown 90 instead of adding to it.
    d.edt_Validite->clear();
    QTest::keyClicks(d.edt_Validite, typed);
    d.Memo_Paiement->setPlainText(QStringLiteral("À réception"));
    d.BBTN_Ok->click();
    // Accepted only for whole numbers from 1 to 365; the dialog has then saved both the validity
    // and the terms.
    if (message.isEmpty()) {
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(LoadQuoteMentions().validityDays, typed.toInt());
        QCOMPARE(LoadQuoteMentions().paymentTerms, QStringLiteral("À réception"));
    } else {
        // Refused input keeps the dialog open, shows the message and leaves every parameter as it
        // was, the new terms included.
        QVERIFY(d.isVisible());
        QCOMPARE(p.boxes.last(), message);
        QCOMPARE(MentionsProject::parameters(), before);
    }
    // Neither outcome changes the details saved before the dialog opened.
    QCOMPARE(LoadContactMemo(), Details);
}

void TestQuoteMentions::eachSaveOneTransaction() {
    MentionsProject p;
    SaveContactMemo(Details);
    {
        DiskCounter counter;
        SaveQuoteMentions(QStringLiteral("60"), QStringLiteral("30 jours"),
                          QStringLiteral("RC Pro"));
        // Three values saved with a single commit, not one per parameter.
        QCOMPARE(counter.commits(), 1L);
    }
    {
        DiskCounter counter;
        SaveQuoteMentions(QStringLiteral("60"), QStringLiteral("30 jours"),
                          QStringLiteral("RC Pro"));
        // Saving values equal to those stored commits nothing.
        QCOMPARE(counter.commits(), 0L);
    }
    QCOMPARE(MentionsProject::parameters(),
             (QStringList{"1=" + Details, "2=60", "3=30 jours", "4=RC Pro"}));
    QCOMPARE(LoadContactMemo(), Details);
}

void TestQuoteMentions::pdfOfTheWorkedExample() {
    MentionsProject p;
    SaveContactMemo(Details);
    SaveQuoteMentions(QStringLiteral("30"), QStringLiteral("Acompte de 30 % à la commande"),
                      QStringLiteral("Garantie de parfait achèvement d'un an"));
    const PdfFacts pdf = ReadPdf(QuotePdf(BuildQuoteReport(p.num, QDate(2025, 3, 7))));
    const QString& text = pdf.text;
    QCOMPARE(pdf.a4Pages, 1);
    // With -layout the issue date sits to the right of the first line of the details, so it comes
    // between the company name and its street.
    const QString missing =
        MissingInOrder(text, {"Menuiserie Dupont",
                              "Date d'émission\u00a0: 07 mars 2025",
                              "12 rue des Lilas",
                              "69003 Lyon",
                              "SIRET 123 456 789 00012",
                              "Assurance décennale MAAF n° 42",
                              "Devis n° 1",
                              "MARTIN Jean",
                              "Natures",
                              "FOURNITURES DE CHANTIER",
                              "MONTANT DE LA TVA AU TAUX DE 20,00 %",
                              "Montant du devis\u00a0: 3 360 € TTC",
                              "Notes\u00a0:",
                              "Observations",
                              "Devis valable jusqu'au 06 avril 2025",
                              "Conditions de paiement\u00a0: Acompte de 30 % à la commande",
                              "Garantie de parfait achèvement d'un an",
                              "Bon pour accord",
                              "Date\u00a0:",
                              "Signature du client\u00a0:"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" absent de\u00a0:\n") + text));

    // Before any mention: the validity line with its default, no empty caption.
    MentionsProject bare;
    // 7 March + 90 days = 5 June.
    const PdfFacts barePdf = ReadPdf(QuotePdf(BuildQuoteReport(bare.num, QDate(2025, 3, 7))));
    const QString& plain = barePdf.text;
    QCOMPARE(barePdf.a4Pages, 1);
    QVERIFY(plain.contains(QStringLiteral("Devis valable jusqu'au 05 juin 2025")));
    QVERIFY(!plain.contains(QStringLiteral("Conditions de paiement")));
    QVERIFY(plain.contains(QStringLiteral("Bon pour accord")));
}

void TestQuoteMentions::tenLinesFitOnePage() {
    MentionsProject p;
    QStringList details, mentions;
    // Six lines of details and four of mentions, with terms, notes and all eight rows, must still
    // fit on one A4 page.
    for (int i = 1; i <= 6; ++i)
        details << QStringLiteral("Ligne %1 des coordonnées de l'entreprise Dupont").arg(i);
    for (int i = 1; i <= 4; ++i)
        mentions << QStringLiteral("Mention %1\u00a0: assurance, garanties et médiation").arg(i);
    SaveContactMemo(details.join(QLatin1Char('\n')));
    SaveQuoteMentions(QStringLiteral("90"), QStringLiteral("Paiement à 30 jours fin de mois"),
                      mentions.join(QLatin1Char('\n')));
    SaveQuoteNotes(p.num, QStringLiteral("Accès par la cour"));
    const QuoteReport r = BuildQuoteReport(p.num, QDate(2025, 3, 7));
    // Four cost lines and four summary rows.
    QCOMPARE(r.rows.size(), 8);
    const PdfFacts pdf = ReadPdf(QuotePdf(r));
    const QString& text = pdf.text;
    QCOMPARE(pdf.a4Pages, 1);
    const QString missing = MissingInOrder(
        text, details +
                  QStringList{"Devis n° 1", "Observations", "Devis valable jusqu'au 05 juin 2025",
                              "Paiement à 30 jours fin de mois"} +
                  mentions + QStringList{"Bon pour accord", "Signature du client\u00a0:"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" absent de\u00a0:\n") + text));
}

// Mentions longer than a page are never dropped nor replaced by a message for the craftsman: they
// go on over the next pages, the acceptance after them.
void TestQuoteMentions::tooLongGoesOnTheNextPage() {
    MentionsProject p;
    QStringList mentions;
    // 120 one-line mentions need three A4 pages in all.
    for (int i = 1; i <= 120; ++i) mentions << QStringLiteral("Mention %1").arg(i);
    SaveQuoteMentions(QStringLiteral("90"), QString(), mentions.join(QLatin1Char('\n')));
    const PdfFacts pdf = ReadPdf(QuotePdf(BuildQuoteReport(p.num, QDate(2025, 3, 7))));
    const QString& text = pdf.text;
    QCOMPARE(pdf.a4Pages, 3);
    // No warning text takes the place of the mentions.
    QVERIFY2(!text.contains(QStringLiteral("trop longues")), qPrintable(text));
    const QString missing =
        MissingInOrder(text, QStringList{"Observations"} + mentions +
                                 QStringList{"Bon pour accord", "Signature du client\u00a0:"});
    // Every page carries its number out of the total.
    for (const char* page : {"Page 1/3", "Page 2/3", "Page 3/3"})
        QVERIFY2(text.contains(QLatin1String(page)), page);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" absent de\u00a0:\n") + text));
}

void TestQuoteMentions::wordDocumentCarriesThem() {
    MentionsProject p;
    SaveContactMemo(Details);
    // Markup characters in the mentions check that the document escapes them.
    SaveQuoteMentions(QStringLiteral("30"), QStringLiteral("À réception"),
                      QStringLiteral("RC Pro <AXA> & co"));
    // documentXml gives the raw main part, so the expected strings below are written as escaped
    // XML.
    const QByteArray xml = QuoteDocument(BuildQuoteReport(p.num, QDate(2025, 3, 7))).documentXml();
    const QString missing = MissingInOrder(
        QString::fromUtf8(xml),
        {"Menuiserie Dupont</w:t><w:br/><w:t xml:space=\"preserve\">12 rue des Lilas",
         "Date d'émission", "Devis n° 1", "Observations", "Devis valable jusqu'au 06 avril 2025",
         "Conditions de paiement\u00a0: À réception", "RC Pro &lt;AXA&gt; &amp; co",
         "Bon pour accord", "Signature du client\u00a0:"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestQuoteMentions::dialogFromTheQuoteWindow() {
    MentionsProject p;
    // The quote window opens on the last quote, here quote 1.
    WriteSetting(Settings::LastQuote, QStringLiteral("1"));
    Tfrm_Devis window;
    window.show();
    ModalDriver modal;
    // The handler runs once the dialog opens modally from the click below, so it must be
    // registered before that click.
    modal.then<Tfrm_MentionsDevis>([](Tfrm_MentionsDevis* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Mentions du devis"));
        d->edt_Validite->setText(QStringLiteral("45"));
        d->Memo_Mentions->setPlainText(QStringLiteral("Médiateur de la consommation CM2C"));
        d->BBTN_Ok->click();
    });
    window.BBTN_Mentions->click();
    // Confirms the handler ran, so its checks were not skipped.
    QVERIFY(modal.finished());
    QCOMPARE(LoadQuoteMentions().validityDays, 45);
    // The mention typed in the dialog reaches the report of the quote.
    QCOMPARE(BuildQuoteReport(1, QDate(2025, 3, 7)).mentions,
             QStringLiteral("Médiateur de la consommation CM2C"));
}

VELMO_TEST_MAIN(TestQuoteMentions)
#include "test_quote_mentions.moc"
