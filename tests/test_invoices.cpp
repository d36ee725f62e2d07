// Invoices stored in the project: made from an issued quote, issued under the one series of
// numbers, frozen, corrected by credit notes, paid, listed, and exported as Factur-X files that an
// independent reader reads back with the totals of the page.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <functional>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "documents/Identity.h"
#include "invoices/FacturXXml.h"
#include "invoices/Invoices.h"
#include "invoices/InvoicesLauncher.h"
#include "invoices/UF_ChoixFacture.h"
#include "invoices/UF_Facture.h"
#include "invoices/UF_ListeFactures.h"
#include "platform/Grid.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuoteMentions.h"
#include "quotes/UF_Devis.h"
#include "support/DiskCounters.h"
#include "support/FacturXFixture.h"
#include "support/ModalDriver.h"
#include "test_quote_fixture.h"

using InvoiceAction = std::function<void(int)>;
// Lets a QTest data column carry a lambda over an invoice id: each data row supplies one action,
// and the test function runs it on the invoice it has just made.
Q_DECLARE_METATYPE(InvoiceAction)
Q_DECLARE_METATYPE(DepositShare)

namespace {

// The one issue date most tests use; due dates, deduction lines and refusal messages below are
// worked from it, so the French dates in the expected strings follow from this value.
const QDate Day(2026, 3, 7);
// A fixed moment with a UTC+1 offset, passed to every export so the Factur-X file is built from
// this moment and not from the clock.
const QDateTime Stamp(QDate(2026, 3, 30), QTime(9, 0), QTimeZone(3600));

// The plumber with every detail an invoice needs, a quote of the worked example (2 800 HT,
// 3 360 TTC, one line of each category) to a client with an address, issued on `Day`.
struct InvoiceProject : QuoteFixture {
    // Id of the issued quote, set by the constructor; every invoice in the tests is created from
    // it.
    int quote = 0;
    // The costs follow the order supplies, subcontracting, site, labour hours; a zero drops that
    // category from the quote, which changes the category mention of the invoices made from it.
    explicit InvoiceProject(VatRegime regime = VatRegime::Assujetti,
                            const QList<int>& costs = {1000, 400, 160, 11}) {
        // The seller is saved before the quote is made, so the quote and every invoice drawn from
        // it carry this address and SIRET.
        SaveSellerIdentity(seller(regime));
        // The payment terms read "30 jours", so DueDateFromTerms puts each invoice's due date 30
        // days after its issue, as the dueDates rows show.
        SaveQuoteMentions(QStringLiteral("90"), QStringLiteral("Paiement à 30 jours par virement"),
                          QString());
        // The client's title and address are written straight into the quote row, and the filter
        // binds the new quote's number.
        quote = QuoteFixture::quote(QStringLiteral("MARTIN"), 3, costs);
        Query q(QStringLiteral(
            "Update Devis set Civilite = 'M.', Adresse = '4 impasse des Acacias', CodePostal = "
            "'69100', Ville = 'Villeurbanne' where num = :N"));
        q.bind(QStringLiteral("N"), quote).exec();
        // The quote is issued inside a transaction that is committed explicitly; an unissued quote
        // cannot be invoiced, as the row "a quote not issued" shows.
        Transaction t;
        IssueClientQuote(quote, Day);
        t.commit();
    }
    // Static so that tests can save a variant (SIRET cleared, address moved, other regime) and
    // still compare it with the original details.
    static SellerIdentity seller(VatRegime regime = VatRegime::Assujetti) {
        SellerIdentity s = SamplePlumber();
        s.address = QStringLiteral("12 rue des Lilas");
        s.postcode = QStringLiteral("69003");
        s.city = QStringLiteral("Lyon");
        s.siret = QStringLiteral("123 456 789 00015");
        s.vatRegime = regime;
        return s;
    }
    // The 30 % deposit, issued on `Day`: F2026-0001.
    int deposit() const {
        // A rate of 3000 in hundredths of a percent is 30 %: 30 % of 3 360,00 TTC gives 1 008,00
        // TTC. It is issued on the same Day, so it takes the first number of the series.
        const int id = CreateInvoice(quote, InvoiceKind::Deposit, {true, 3000, 0}, Day);
        IssueInvoice(id, Day);
        return id;
    }
};

// Every stored row of the invoice tables, to see that a refusal changed nothing.
QStringList InvoiceRows() {
    // Each row becomes "table:field|field|…", read table by table in rowid order, so two snapshots
    // compare equal only if nothing was inserted, updated or deleted in any of the four tables.
    QStringList out;
    for (const char* table : {"Facture", "Ligne_Facture", "Acompte_Deduit", "Paiement"}) {
        Query q(QStringLiteral("Select * from %1 order by rowid").arg(QString::fromLatin1(table)));
        for (q.open(); !q.eof(); q.next()) {
            QStringList fields;
            for (int i = 0; i < q.fieldCount(); ++i) fields << q.text(i);
            out << QString::fromLatin1(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Only rows with a number are listed, so drafts are left out; ordering by Sequence makes a gap or
// a reordering show as a mismatch of the whole list.
QStringList IssuedNumbers() {
    QStringList out;
    Query q(QStringLiteral(
        "Select Sequence, Numero from Facture where Numero is not null order by Sequence"));
    for (q.open(); !q.eof(); q.next()) out << q.text(0) + QLatin1Char(':') + q.text(1);
    return out;
}

// Joins the notes of the Factur-X data into one text, so legalMentions can look for each mention
// with contains.
QString NoteTexts(const StoredInvoice& inv) {
    QStringList out;
    for (const InvoiceNote& n : InvoiceFacturXData(inv).notes) out << n.text;
    return out.join(QLatin1Char('\n'));
}

// A copy of `path` in the folder VELMO_GRAB names, when it names one: the windows grabbed and
// the files exported, for a person to look at.
void Keep(const QString& path) {
    // Without the variable nothing is copied.
    const QString folder = qEnvironmentVariable("VELMO_GRAB");
    if (folder.isEmpty()) return;
    const QString copy = QDir(folder).filePath(QFileInfo(path).fileName());
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    QFile::copy(path, copy);
}

// The child process of the kill tests: issues draft VELMO_KILL_ID of project VELMO_KILL_FILE and
// is killed at the VELMO_KILL_AT-th disk operation ("disk") or step of the engine ("step").
long KillAt = 0;
// Counter of progress-handler calls. It is a global, as is KillAt, because the handler is a
// capture-less lambda passed as a plain C function pointer.
long Steps = 0;

// Runs only in the child process that killedWhileIssuing starts, and returns its exit code to
// main.
int KillChild() {
    KillAt = qEnvironmentVariableIntValue("VELMO_KILL_AT");
    const bool disk = qgetenv("VELMO_KILL_MODE") == "disk";
    // The counting file layer is registered before the database connects, so that every disk
    // operation of the issue is counted.
    RegisterCountingVfs();
    ProjectDatabase().setFileName(QString::fromLocal8Bit(qgetenv("VELMO_KILL_FILE")));
    try {
        ProjectDatabase().connect();
        // Disk mode: the process dies at the KillAt-th write, sync or deletion.
        if (disk)
            DieAtDiskOperation(KillAt);
        else
            sqlite3_progress_handler(
                ProjectDatabase().handle(), 20,
                [](void*) {
                    if (++Steps == KillAt) std::raise(SIGKILL);
                    return 0;
                },
                nullptr);
        // Issued at Day + 20, the date the parent then expects in the issued invoice.
        IssueInvoice(qEnvironmentVariableIntValue("VELMO_KILL_ID"), Day.addDays(20));
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", qPrintable(ErrorText(e)));
        return 2;
    }
    // Exit code 0 means the issue finished before the kill point was reached; this ends the
    // parent's loop.
    return 0;
}

}  // namespace

class TestInvoices : public QObject {
    Q_OBJECT

private slots:
    // Registers the counting layer once in the parent as well, before any test opens a project.
    void initTestCase() { RegisterCountingVfs(); }
    void franchiseIssuesWithoutVatNumber();
    void workedExample();
    void depositShares_data();
    void depositShares();
    void issuedInvoiceRefusesEveryChange_data();
    void issuedInvoiceRefusesEveryChange();
    void refusalsUseNoNumber_data();
    void refusalsUseNoNumber();
    void draftsAreEditedAndDeletedWithoutAGap();
    void issuedCopyKeepsTheDetailsOfItsDay();
    void legalMentions_data();
    void legalMentions();
    void dueDates_data();
    void dueDates();
    void paymentsAndTheList();
    void killedWhileIssuing_data();
    void killedWhileIssuing();
    void quoteWindowInvoicesTheQuote();
    void invoiceWindowIssuesExportsCreditsAndPays();
    void listShowsOverdueApart();
    void printingIssuesOnlyWhatPrints_data();
    void printingIssuesOnlyWhatPrints();

private:
    // Holds the exports and window grabs; it is removed along with the test object.
    QTemporaryDir dir_;
};

// The quote of 3 360 TTC: a 30 % deposit of 1 008,00, the final invoice of 3 360,00 less
// 1 008,00 leaving 2 352,00, with consecutive numbers, both read back with the printed totals;
// then a credit note cancels the deposit.
void TestInvoices::workedExample() {
    InvoiceProject p;
    const int deposit = p.deposit();
    // Created at Day + 20 after the deposit was issued, so the final invoice deducts that deposit.
    const int final = CreateInvoice(p.quote, InvoiceKind::Final, {}, Day.addDays(20));
    const StoredInvoice draft = LoadInvoice(final);
    // One line for each of the quote's four cost categories.
    QCOMPARE(draft.lines.size(), 4);
    QCOMPARE(draft.deposits.size(), 1);
    // The deduction is the deposit's TTC, 100800 cents.
    QCOMPARE(draft.deposits[0].amount, Cents(100800));
    QCOMPARE(IssueInvoice(final, Day.addDays(20)).number, QStringLiteral("F2026-0002"));
    // A credit note of the deposit, issued the day after, takes the third number of the same
    // series.
    const int credit = CreateCreditNote(deposit, Day.addDays(21));
    QCOMPARE(IssueInvoice(credit, Day.addDays(21)).number, QStringLiteral("F2026-0003"));
    QCOMPARE(IssuedNumbers(),
             (QStringList{QStringLiteral("1:F2026-0001"), QStringLiteral("2:F2026-0002"),
                          QStringLiteral("3:F2026-0003")}));

    // The expectations for one issued document, checked three ways: stored, printed page, and the
    // exported file as read back.
    struct Expected {
        int id;
        QString number;
        InvoiceType type;
        QList<Cents> totals;  // HT, TVA, TTC, deducted, due
        QStringList preceding;
        QString fileTitle;
    };
    // Final invoice: 280000 HT + 56000 VAT (20 %) = 336000 TTC, less the 100800 deposit, leaves
    // 235200 due. The deposit is 84000 + 16800 = 100800. The credit note mirrors the deposit and
    // cites it as the preceding invoice.
    const QList<Expected> expected{
        {deposit,
         QStringLiteral("F2026-0001"),
         InvoiceType::Deposit,
         {84000, 16800, 100800, 0, 100800},
         {},
         QStringLiteral("FACTURE_F2026-0001_Jean MARTIN")},
        {final,
         QStringLiteral("F2026-0002"),
         InvoiceType::Invoice,
         {280000, 56000, 336000, 100800, 235200},
         {QStringLiteral("F2026-0001")},
         QStringLiteral("FACTURE_F2026-0002_Jean MARTIN")},
        {credit,
         QStringLiteral("F2026-0003"),
         InvoiceType::CreditNote,
         {84000, 16800, 100800, 0, 100800},
         {QStringLiteral("F2026-0001")},
         QStringLiteral("AVOIR_F2026-0003_Jean MARTIN")},
    };
    for (const Expected& e : expected) {
        const StoredInvoice inv = LoadInvoice(e.id);
        QCOMPARE(inv.number, e.number);
        QCOMPARE(InvoiceFileTitle(inv), e.fileTitle);
        const DocumentTotals printed = BuildTotals(InvoiceDocument(inv));
        // The deducted amount is not a field of the totals; it is taken as TTC minus due, so
        // 336000 − 235200 = 100800 for the final invoice.
        QCOMPARE((QList<Cents>{printed.ht, printed.vatTotal, printed.ttc, printed.ttc - printed.due,
                               printed.due}),
                 e.totals);

        // The bytes are written with SaveExport and then read back by ReadFacturX from the file on
        // disk, not from memory.
        const QString path = dir_.filePath(e.fileTitle + QStringLiteral(".pdf"));
        const QByteArray bytes = InvoiceFacturXFile(e.id, Stamp);
        SaveExport(path, bytes);
        Keep(path);
        const QJsonObject r = ReadFacturX(path);
        // On failure, the reader's error list is printed as JSON.
        QVERIFY2(r[QStringLiteral("valid")].toBool(),
                 QJsonDocument(r[QStringLiteral("errors")].toArray()).toJson().constData());
        QCOMPARE(r[QStringLiteral("id")].toString(), e.number);
        // The reader's type code is compared with the integer value of InvoiceType, so the enum's
        // values must equal the codes the reader reports.
        QCOMPARE(r[QStringLiteral("type")].toString(), QString::number(int(e.type)));
        QCOMPARE(r[QStringLiteral("buyer")].toString(), QStringLiteral("Jean MARTIN"));
        QCOMPARE(
            (QList<Cents>{
                JsonCents(r[QStringLiteral("taxBasis")]), JsonCents(r[QStringLiteral("vatTotal")]),
                JsonCents(r[QStringLiteral("grandTotal")]), JsonCents(r[QStringLiteral("prepaid")]),
                JsonCents(r[QStringLiteral("due")])}),
            e.totals);
        QStringList cited;
        for (const QJsonValue& v : r[QStringLiteral("preceding")].toArray()) cited << v.toString();
        QCOMPARE(cited, e.preceding);

        // The page says the same: number, totals, deduction, mentions.
        const QString page = ReadPdf(bytes).text;
        QVERIFY2(page.contains(e.number), qPrintable(page));
        // The TTC, formatted in euros and passed through Plain like the page text, must appear on
        // the page.
        QVERIFY2(page.contains(Plain(FormatEuros(e.totals[2]))), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Pas d'escompte pour paiement anticipé")));
        QVERIFY(!page.contains(QStringLiteral("BROUILLON")));
        // Only the final invoice carries the deduction line, which names the deposit's number and
        // issue day, and the 2 352,00 left to pay.
        if (e.id == final) {
            QVERIFY2(page.contains(QStringLiteral("Acompte F2026-0001 du 07 mars 2026")),
                     qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("2 352,00")));
        }
    }

    // At Day + 22 the deposit is cancelled by the credit note, so 0 is left on it; list.due holds
    // only the final invoice's 235200, and the credit note adds nothing to it.
    const InvoiceList list = ListInvoices(Day.addDays(22));
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(list.rows[0].status, InvoiceStatus::Cancelled);
    QCOMPARE(list.rows[0].left, Cents(0));
    QCOMPARE(list.rows[1].status, InvoiceStatus::Issued);
    QCOMPARE(list.rows[1].left, Cents(235200));
    QCOMPARE(list.rows[2].status, InvoiceStatus::CreditNote);
    QCOMPARE(list.due, Cents(235200));
    // Nothing left of the deposit to deduct any more, nor to credit.
    QCOMPARE(LoadInvoice(CreateInvoice(p.quote, InvoiceKind::Final, {}, Day.addDays(22)))
                 .deposits.size(),
             0);
    // A second credit note of the same deposit is still created as a draft; it is refused at
    // issue, because 0,00 is left to cancel.
    const int again = CreateCreditNote(deposit, Day.addDays(22));
    QCOMPARE(Plain(Refusal([&] { IssueInvoice(again, Day.addDays(22)); })),
             QStringLiteral("L'avoir (1 008,00 € TTC) dépasse ce qui reste à annuler de la "
                            "facture F2026-0001 (0,00 € TTC)."));
}

void TestInvoices::depositShares_data() {
    QTest::addColumn<DepositShare>("first");  // issued before, when given a rate or an amount
    QTest::addColumn<DepositShare>("share");
    QTest::addColumn<Cents>("ttc");
    QTest::addColumn<QString>("refused");
    // Neither a rate nor an amount, so depositShares issues no first deposit for these rows.
    const DepositShare none{true, 0, 0};
    QTest::newRow("30 %") << none << DepositShare{true, 3000, 0} << Cents(100800) << QString();
    // 12,5 % of 3 360,00 is 420,00.
    QTest::newRow("12,5 %") << none << DepositShare{true, 1250, 0} << Cents(42000) << QString();
    QTest::newRow("100 %") << none << DepositShare{true, 10000, 0} << Cents(336000) << QString();
    // The amount mode: the TTC is asked for directly, in cents.
    QTest::newRow("1 000,00 TTC") << none << DepositShare{false, 0, 100000} << Cents(100000)
                                  << QString();
    // At 20 %, 833,42 HT gives 1 000,10 TTC and 833,43 HT gives 1 000,12, so no whole-cent HT
    // reaches 1 000,11 and the nearest TTC below it is kept.
    QTest::newRow("1 000,11 TTC: no HT makes it, the nearest below")
        << none << DepositShare{false, 0, 100011} << Cents(100010) << QString();
    // After 1 008,00 is invoiced, exactly 2 352,00 is left on the quote, and asking for exactly
    // that is accepted.
    QTest::newRow("the rest after 30 %")
        << DepositShare{true, 3000, 0} << DepositShare{false, 0, 235200} << Cents(235200)
        << QString();
    QTest::newRow("a cent more than the rest")
        << DepositShare{true, 3000, 0} << DepositShare{false, 0, 235201} << Cents(0)
        << QStringLiteral(
               "L'acompte (2 352,01 € TTC) dépasse ce qui reste à facturer sur le devis "
               "D2026-0001 (2 352,00 € TTC sur 3 360,00 €).");
    // Both ends are refused with the same message: 0 and 10001 hundredths of a percent.
    QTest::newRow("0 %") << none << DepositShare{true, 0, 0} << Cents(0)
                         << QStringLiteral("Le pourcentage d'acompte doit être entre 0 et 100 %.");
    QTest::newRow("100,01 %") << none << DepositShare{true, 10001, 0} << Cents(0)
                              << QStringLiteral(
                                     "Le pourcentage d'acompte doit être entre 0 et 100 %.");
    QTest::newRow("no amount") << none << DepositShare{false, 0, 0} << Cents(0)
                               << QStringLiteral("Le montant de l'acompte doit être positif.");
    // One cent HT gives 0,002 of VAT, which rounds to nothing, so the TTC is one cent.
    QTest::newRow("a cent") << none << DepositShare{false, 0, 1} << Cents(1) << QString();
}

void TestInvoices::depositShares() {
    QFETCH(DepositShare, first);
    QFETCH(DepositShare, share);
    QFETCH(Cents, ttc);
    QFETCH(QString, refused);
    InvoiceProject p;
    // The first deposit is issued only when its row gives it a rate or an amount.
    if (first.rate || first.amount)
        IssueInvoice(CreateInvoice(p.quote, InvoiceKind::Deposit, first, Day), Day);
    const QStringList before = InvoiceRows();
    int id = 0;
    // id is assigned only when CreateInvoice returns; on a refusal it stays 0 and the message is
    // checked instead.
    const QString message =
        Refusal([&] { id = CreateInvoice(p.quote, InvoiceKind::Deposit, share, Day); });
    if (!refused.isEmpty()) {
        QCOMPARE(Plain(message), refused);
        // A refused creation leaves all four tables exactly as they were.
        QCOMPARE(InvoiceRows(), before);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    const StoredInvoice inv = LoadInvoice(id);
    QCOMPARE(inv.kind, InvoiceKind::Deposit);
    QVERIFY(inv.lines[0].designation.startsWith(QStringLiteral("Acompte")));
    QVERIFY(
        inv.lines[0].designation.contains(QStringLiteral("sur le devis D2026-0001 du 07 mars "
                                                         "2026")));
    const DocumentTotals t = BuildTotals(InvoiceDocument(inv));
    QCOMPARE(t.ttc, ttc);
    // The TTC must equal its HT plus 20 % VAT (2000 hundredths of a percent) on that HT; the 1
    // 000,10 row satisfies this.
    QCOMPARE(t.ttc, t.ht + VatAmount(t.ht, 2000));
    // The deposit takes the second number when a first deposit was issued before it, and the first
    // number otherwise.
    QCOMPARE(IssueInvoice(id, Day).number, QStringLiteral("F2026-000%1").arg(first.rate ? 2 : 1));
}

void TestInvoices::issuedInvoiceRefusesEveryChange_data() {
    QTest::addColumn<InvoiceAction>("action");
    QTest::addColumn<QString>("message");
    // The message of every refusal made through the invoice functions; it names the issued number.
    const QString issued = QStringLiteral(
        "La facture F2026-0001 est émise\u00a0: elle ne se modifie ni ne se supprime plus. "
        "Corrigez-la "
        "par un avoir.");
    QTest::newRow("a line's price") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.lines[0].unitPrice += 1;
        SaveDraft(inv);
    }) << issued;
    QTest::newRow("a line added") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.lines << inv.lines[0];
        SaveDraft(inv);
    }) << issued;
    QTest::newRow("the client's name") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.client.name = QStringLiteral("Jeanne MARTIN");
        SaveDraft(inv);
    }) << issued;
    QTest::newRow("its due date") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.dueDate = inv.dueDate.addDays(30);
        SaveDraft(inv);
    }) << issued;
    QTest::newRow("deleted") << InvoiceAction([](int id) { DeleteDraft(id); }) << issued;
    QTest::newRow("issued again") << InvoiceAction([](int id) { IssueInvoice(id, Day.addDays(1)); })
                                  << issued;
    // One cent more than the 1 008,00 TTC of the deposit.
    QTest::newRow("paid more than due") << InvoiceAction([](int id) {
        RecordPayment(id, {Day.addDays(3), 100801, QStringLiteral("virement")});
    }) << QStringLiteral("Le paiement (1 008,01 €) dépasse ce qui reste à payer (1 008,00 €).");
    // The payment is dated the day before the invoice's issue.
    QTest::newRow("paid before it was issued")
        << InvoiceAction([](int id) {
               RecordPayment(id, {Day.addDays(-1), 100, QStringLiteral("chèque")});
           })
        << QStringLiteral(
               "Le paiement ne peut pas précéder l'émission de la facture (07 mars "
               "2026).");
    // This row and the next two call no invoice function and write straight to the tables, so the
    // refusal comes from the database write itself, with its own messages for a change and for a
    // deletion.
    QTest::newRow("its total, in the database") << InvoiceAction([](int id) {
        Query q(QStringLiteral("Update Facture set Total_TTC = 0 where Id = :Id"));
        q.bind(QStringLiteral("Id"), id).exec();
    }) << QStringLiteral("Une facture émise ne se modifie pas\u00a0: corrigez-la par un avoir.");
    QTest::newRow("its line, in the database") << InvoiceAction([](int id) {
        Query q(QStringLiteral("Delete from Ligne_Facture where Facture = :Id"));
        q.bind(QStringLiteral("Id"), id).exec();
    }) << QStringLiteral("Une facture émise ne se modifie pas\u00a0: corrigez-la par un avoir.");
    QTest::newRow("the row, in the database") << InvoiceAction([](int id) {
        Query q(QStringLiteral("Delete from Facture where Id = :Id"));
        q.bind(QStringLiteral("Id"), id).exec();
    }) << QStringLiteral("Une facture émise ne se supprime pas\u00a0: annulez-la par un avoir.");
    // The first credit note is issued, and only the credit note of that credit note is refused.
    QTest::newRow("a credit note of a credit note") << InvoiceAction([](int id) {
        const int credit = CreateCreditNote(id, Day);
        IssueInvoice(credit, Day);
        CreateCreditNote(credit, Day);
    }) << QStringLiteral("Un avoir ne se corrige pas par un autre avoir.");
}

// Every path that would change an issued invoice says why in French and changes nothing.
void TestInvoices::issuedInvoiceRefusesEveryChange() {
    QFETCH(InvoiceAction, action);
    QFETCH(QString, message);
    InvoiceProject p;
    const int id = p.deposit();
    // This action issues a credit note before it is refused, so the tables do change; this row
    // therefore compares only the message, whole and without Plain.
    if (QByteArray(QTest::currentDataTag()) == "a credit note of a credit note") {
        QCOMPARE(Refusal([&] { action(id); }), message);
        return;
    }
    const QStringList before = InvoiceRows();
    const QString refused = Plain(Refusal([&] { action(id); }));
    // The refusal may carry more text than the expected message, so only containment is checked.
    QVERIFY2(refused.contains(Plain(message)), qPrintable(refused));
    QCOMPARE(InvoiceRows(), before);
    // The refusal must not leave a transaction open for the next write.
    QVERIFY(!ProjectDatabase().inTransaction());
}

void TestInvoices::refusalsUseNoNumber_data() {
    QTest::addColumn<InvoiceAction>("action");  // on a final invoice's draft
    QTest::addColumn<QString>("message");
    // The day before F2026-0001's Day, so the new number would carry an earlier date than the
    // number before it.
    QTest::newRow("issued before the last invoice's day")
        << InvoiceAction([](int id) { IssueInvoice(id, Day.addDays(-1)); })
        << QStringLiteral(
               "La facture F2026-0001 est datée du 07 mars 2026\u00a0: les numéros suivent "
               "les dates, une facture émise ensuite ne peut pas être datée d'avant.");
    // Both the SIRET and the VAT number are cleared in the seller's details, and the refusal at
    // issue lists both.
    QTest::newRow("no SIRET nor VAT number")
        << InvoiceAction([](int id) {
               SellerIdentity s = InvoiceProject::seller();
               s.siret.clear();
               s.vatNumber.clear();
               SaveSellerIdentity(s);
               IssueInvoice(id, Day);
           })
        << QStringLiteral(
               "Le numéro SIRET et le numéro de TVA intracommunautaire\u00a0: à renseigner "
               "dans les coordonnées de l'entreprise avant d'émettre une facture.");
    // An empty draft can be saved; it is the issue that refuses it.
    QTest::newRow("no line") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.lines.clear();
        SaveDraft(inv);
        IssueInvoice(id, Day);
    }) << QStringLiteral("La facture n'a aucune ligne à émettre.");
    QTest::newRow("due before its issue") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.dueDate = Day.addDays(-1);
        SaveDraft(inv);
        IssueInvoice(id, Day);
    }) << QStringLiteral("L'échéance (06 mars 2026) précède la date d'émission.");
    // This one is refused at SaveDraft already, before any issue.
    QTest::newRow("a client SIREN of 8 digits") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.client.siren = QStringLiteral("987 654 32");
        SaveDraft(inv);
    }) << QStringLiteral("Le SIREN du client doit compter 9 chiffres.");
    // A designation of spaces counts as missing; lines are counted from 1, so index 2 is reported
    // as "Ligne 3".
    QTest::newRow("a line without designation") << InvoiceAction([](int id) {
        StoredInvoice inv = LoadInvoice(id);
        inv.lines[2].designation = QStringLiteral("  ");
        SaveDraft(inv);
    }) << QStringLiteral("Ligne 3\u00a0: la désignation manque.");
    QTest::newRow("a draft paid") << InvoiceAction([](int id) {
        RecordPayment(id, {Day, 100, QStringLiteral("chèque")});
    }) << QStringLiteral("Un brouillon ne se paie pas\u00a0: émettez d'abord la facture.");
    QTest::newRow("a draft exported")
        << InvoiceAction([](int id) { InvoiceFacturXFile(id, Stamp); })
        << QStringLiteral("Un brouillon ne s'exporte pas\u00a0: émettez d'abord la facture.");
    QTest::newRow("a draft credited")
        << InvoiceAction([](int id) { CreateCreditNote(id, Day); })
        << QStringLiteral(
               "Un brouillon ne se corrige pas par un avoir\u00a0: modifiez-le ou "
               "supprimez-le.");
    // A total invoice would bill again what the issued deposit already billed.
    QTest::newRow("a total invoice beside a deposit")
        << InvoiceAction(
               [](int id) { CreateInvoice(LoadInvoice(id).quote, InvoiceKind::Total, {}, Day); })
        << QStringLiteral(
               "Des acomptes sont déjà facturés sur le devis D2026-0001 (F2026-0001)\u00a0: "
               "faites la facture de solde, qui les déduit.");
    // A new quote for another client that was never issued; the draft's id is not used.
    QTest::newRow("a quote not issued")
        << InvoiceAction([](int) {
               CreateInvoice(QuoteFixture::quote(QStringLiteral("DUPUIS")), InvoiceKind::Total, {},
                             Day);
           })
        << QStringLiteral(
               "Le devis n'est pas encore émis\u00a0: imprimez ou exportez le devis client "
               "avant de le facturer.");
}

// A refusal, before or at issue, stores nothing and takes no number: the next issue still takes
// F2026-0002.
void TestInvoices::refusalsUseNoNumber() {
    QFETCH(InvoiceAction, action);
    QFETCH(QString, message);
    InvoiceProject p;
    p.deposit();
    // The final draft is created after the deposit is issued, so F2026-0001 is the only number in
    // the series.
    const int final = CreateInvoice(p.quote, InvoiceKind::Final, {}, Day);
    const QStringList issued = IssuedNumbers();
    QCOMPARE(Plain(Refusal([&] { action(final); })), Plain(message));
    QCOMPARE(IssuedNumbers(), issued);
    // The next number is still the second one, since no refusal consumed one.
    QCOMPARE(NextInvoiceNumber(Day), QStringLiteral("F2026-0002"));
    QVERIFY(!LoadInvoice(final).isIssued());
    QVERIFY(!ProjectDatabase().inTransaction());
}

// A draft is edited (quantity done, a line added) and deleted; a deleted draft leaves no gap, as
// it never had a number; the year of the number is the year of its issue.
void TestInvoices::draftsAreEditedAndDeletedWithoutAGap() {
    InvoiceProject p;
    // Two total drafts of the same quote are allowed, because neither is issued.
    const int dropped = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    const int kept = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    DeleteDraft(dropped);
    // Once deleted, the draft cannot be loaded at all.
    QVERIFY(Refusal([&] { LoadInvoice(dropped); }).contains(QStringLiteral("n'existe pas")));
    StoredInvoice draft = LoadInvoice(kept);
    // Quantities are in thousandths: at 50,00 an hour, 12,5 h makes 625,00, which is 75,00 more
    // than the 11 h quoted.
    draft.lines[3].quantity = 12500;  // 12,5 h done of the 11 h quoted
    DocumentLine extra;
    extra.designation = QStringLiteral("Siphon de remplacement");
    // 2 units at 19,90 make 39,80 HT; at 10 % (rate 1000) that adds 3,98 of VAT.
    extra.quantity = 2000;
    extra.unit = QStringLiteral("u");
    extra.unitPrice = 1990;
    extra.vatRate = 1000;
    draft.lines << extra;
    draft.client.siren = QStringLiteral("987 654 321");
    SaveDraft(draft);
    const StoredInvoice saved = LoadInvoice(kept);
    QCOMPARE(saved.lines.size(), 5);
    QCOMPARE(saved.lines[3].total(), Cents(62500));
    QCOMPARE(saved.client.siren, QStringLiteral("987 654 321"));
    const DocumentTotals t = BuildTotals(InvoiceDocument(saved));
    QCOMPARE(t.ht, Cents(280000 + 7500 + 3980));
    // Two VAT rates: 20 % on the quote's lines and 10 % on the siphon; 56000 + 1500 (20 % of 7500)
    // = 57500 at 20 %.
    QCOMPARE(t.vat.size(), 2);
    QCOMPARE(t.ttc, Cents(280000 + 7500 + 3980 + 57500 + 398));
    // The draft was made in one year and issued in the next: the number takes the issue's year and
    // starts again at 0001.
    QCOMPARE(IssueInvoice(kept, QDate(2027, 1, 4)).number, QStringLiteral("F2027-0001"));
    const int next = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    QCOMPARE(IssueInvoice(next, QDate(2027, 1, 4)).number, QStringLiteral("F2027-0002"));
}

// An issued invoice keeps the seller's and the client's details as they were; a draft follows the
// seller's details of today.
void TestInvoices::issuedCopyKeepsTheDetailsOfItsDay() {
    InvoiceProject p;
    const int issued = p.deposit();
    // Created before the seller's details change, but still a draft.
    const int draft = CreateInvoice(p.quote, InvoiceKind::Final, {}, Day);
    SellerIdentity moved = InvoiceProject::seller();
    moved.tradeName = QStringLiteral("Durand Sanitaire");
    moved.address = QStringLiteral("3 quai Perrache");
    moved.postcode = QStringLiteral("69002");
    SaveSellerIdentity(moved);
    // No filter: every quote gets the new client name and address.
    Query(QStringLiteral("Update Devis set Nom = 'MARTINEZ', Adresse = 'ailleurs'")).exec();
    const StoredInvoice kept = LoadInvoice(issued);
    // The issued deposit keeps the trade name and postcode it was issued with, and the client's
    // name from before the change.
    QCOMPARE(kept.seller.tradeName, QStringLiteral("Plomberie Durand"));
    QCOMPARE(kept.seller.postcode, QStringLiteral("69003"));
    QCOMPARE(kept.client.name, QStringLiteral("Jean MARTIN"));
    // The Factur-X XML is built from the kept copy as well, so it still holds the old postcode.
    QVERIFY(FacturXXml(InvoiceFacturXData(kept)).contains("<ram:PostcodeCode>69003<"));
    // A draft reads the seller's details of today, and issuing it freezes them.
    QCOMPARE(LoadInvoice(draft).seller.tradeName, QStringLiteral("Durand Sanitaire"));
    QCOMPARE(IssueInvoice(draft, Day).seller.postcode, QStringLiteral("69002"));
    QCOMPARE(LoadInvoice(draft).seller.tradeName, QStringLiteral("Durand Sanitaire"));
}

void TestInvoices::legalMentions_data() {
    QTest::addColumn<VatRegime>("regime");
    QTest::addColumn<QList<int>>("costs");  // supplies, subcontracting, site, labour hours
    QTest::addColumn<QString>("siren");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The 40 € indemnity is expected only where the client gives a SIREN.
    const QString indemnity = QStringLiteral(
        "Indemnité forfaitaire pour frais de recouvrement en cas de retard de paiement\u00a0: 40 "
        "€.");
    const QString penalties =
        QStringLiteral("Pénalités de retard\u00a0: trois fois le taux d'intérêt légal.");
    const QString discount = QStringLiteral("Pas d'escompte pour paiement anticipé.");
    // No SIREN: a private client, so there is no indemnity line; supplies and labour make both
    // categories.
    QTest::newRow("private client, supplies and labour")
        << VatRegime::Assujetti << QList<int>{1000, 400, 160, 11} << QString()
        << QStringList{QStringLiteral("Catégorie de l'opération\u00a0: livraison de biens et "
                                      "prestation de services."),
                       discount, penalties}
        << QStringList{indemnity, FranchiseMention};
    // Labour only gives services alone; the SIREN makes a business client, which brings the
    // indemnity.
    QTest::newRow("business client, labour only")
        << VatRegime::Assujetti << QList<int>{0, 0, 0, 11} << QStringLiteral("987654321")
        << QStringList{QStringLiteral("Catégorie de l'opération\u00a0: prestation de services."),
                       discount, penalties, indemnity}
        << QStringList{FranchiseMention};
    // Supplies only under the franchise: goods alone and the franchise mention, with no indemnity
    // because no SIREN is given.
    QTest::newRow("supplies only, franchise en base")
        << VatRegime::Franchise << QList<int>{1000, 0, 0, 0} << QString()
        << QStringList{QStringLiteral("Catégorie de l'opération\u00a0: livraison de biens."),
                       FranchiseMention}
        << QStringList{indemnity};
}

// Under the franchise the seller's SIREN registers him for tax: no VAT number is asked for.
void TestInvoices::franchiseIssuesWithoutVatNumber() {
    // A franchise project with supplies only, saved again with the VAT number cleared.
    InvoiceProject p(VatRegime::Franchise, {1000, 0, 0, 0});
    SellerIdentity s = InvoiceProject::seller(VatRegime::Franchise);
    s.vatNumber.clear();
    SaveSellerIdentity(s);
    QVERIFY(MissingForInvoice(s).isEmpty());
    const int id = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    QCOMPARE(IssueInvoice(id, Day).number, QStringLiteral("F2026-0001"));
    // The regime is changed only in memory, not saved; the same details now lack only the VAT
    // number.
    s.vatRegime = VatRegime::Assujetti;
    QCOMPARE(MissingForInvoice(s),
             QStringList{QStringLiteral("le numéro de TVA intracommunautaire")});
}

void TestInvoices::legalMentions() {
    QFETCH(VatRegime, regime);
    QFETCH(QList<int>, costs);
    QFETCH(QString, siren);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    InvoiceProject p(regime, costs);
    const int id = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    StoredInvoice draft = LoadInvoice(id);
    // An empty SIREN from the data row stands for a private client.
    draft.client.siren = siren;
    SaveDraft(draft);
    const StoredInvoice inv = IssueInvoice(id, Day);
    const QString notes = NoteTexts(inv);
    for (const QString& n : present) QVERIFY2(notes.contains(n), qPrintable(notes));
    for (const QString& n : absent) QVERIFY2(!notes.contains(n), qPrintable(notes));
    const DocumentTotals t = BuildTotals(InvoiceDocument(inv));
    // Under the franchise no VAT is charged, so TTC equals HT.
    if (regime == VatRegime::Franchise) {
        QCOMPARE(t.vatTotal, Cents(0));
        QCOMPARE(t.ttc, t.ht);
    }
    const QString path = dir_.filePath(QStringLiteral("mentions-%1.pdf").arg(int(regime)));
    const QByteArray bytes = InvoiceFacturXFile(id, Stamp);
    SaveExport(path, bytes);
    const QJsonObject r = ReadFacturX(path);
    QVERIFY2(r[QStringLiteral("valid")].toBool(),
             QJsonDocument(r[QStringLiteral("errors")].toArray()).toJson().constData());
    QCOMPARE(JsonCents(r[QStringLiteral("grandTotal")]), t.ttc);
    QCOMPARE(JsonCents(r[QStringLiteral("vatTotal")]), t.vatTotal);
    const QString page = ReadPdf(bytes).text;
    // The page text is simplified first, so a mention broken across lines on the page still
    // matches as one line.
    for (const QString& n : present)
        QVERIFY2(page.simplified().contains(Plain(n)), qPrintable(page));
}

void TestInvoices::dueDates_data() {
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QDate>("due");
    // Day + 30.
    QTest::newRow("30 jours") << "Paiement à 30 jours par virement" << QDate(2026, 4, 6);
    // Day + 45 lands in the month after next, then moves to the last day of that month.
    QTest::newRow("45 jours fin de mois") << "45 jours fin de mois" << QDate(2026, 4, 30);
    QTest::newRow("1 jour") << "Règlement sous 1 jour" << QDate(2026, 3, 8);
    // "à réception" and "Comptant" make the invoice due on its issue day.
    QTest::newRow("à réception") << "Paiement à réception de facture" << Day;
    QTest::newRow("comptant") << "Comptant" << Day;
    // Terms with no delay that can be read, and empty terms, fall back to 30 days.
    QTest::newRow("nothing said: 30 days") << "Par chèque" << QDate(2026, 4, 6);
    QTest::newRow("empty: 30 days") << "" << QDate(2026, 4, 6);
}

void TestInvoices::dueDates() {
    QFETCH(QString, terms);
    QFETCH(QDate, due);
    QCOMPARE(DueDateFromTerms(terms, Day), due);
}

// Issued, due, overdue (past its due date, not paid), paid with its day and means; the totals due.
void TestInvoices::paymentsAndTheList() {
    InvoiceProject p;
    const int deposit = p.deposit();  // due 6 April
    const int final = CreateInvoice(p.quote, InvoiceKind::Final, {}, Day);
    StoredInvoice draft = LoadInvoice(final);
    // The final draft gets a later due date, so it is not yet overdue when the list is checked
    // after its issue.
    draft.dueDate = QDate(2026, 5, 15);
    SaveDraft(draft);
    // A deposit of 100,00 TTC by amount, left as a draft.
    const int pending = CreateInvoice(p.quote, InvoiceKind::Deposit, {false, 0, 10000}, Day);

    // The day after the deposit's due date, with no payment yet, so the deposit is overdue.
    InvoiceList list = ListInvoices(QDate(2026, 4, 7));
    QCOMPARE(list.rows.size(), 3);
    // Drafts first, then by number.
    QCOMPARE(list.rows[0].id, final);
    QCOMPARE(list.rows[0].status, InvoiceStatus::Draft);
    QCOMPARE(list.rows[1].id, pending);
    QCOMPARE(list.rows[2].id, deposit);
    QCOMPARE(list.rows[2].status, InvoiceStatus::Overdue);
    // Drafts count in neither total: only the issued deposit's 100800 is due, and all of it is
    // overdue.
    QCOMPARE(list.due, Cents(100800));
    QCOMPARE(list.overdue, Cents(100800));

    // Once the final invoice is issued, the rows are the pending draft, then the deposit, then the
    // final invoice by number.
    IssueInvoice(final, QDate(2026, 4, 10));
    RecordPayment(deposit, {QDate(2026, 4, 8), 50000, QStringLiteral("chèque")});
    list = ListInvoices(QDate(2026, 4, 10));
    QCOMPARE(list.rows[1].status, InvoiceStatus::Overdue);
    // 100800 − 50000 = 50800 left, still past due.
    QCOMPARE(list.rows[1].left, Cents(50800));
    QCOMPARE(list.rows[2].status, InvoiceStatus::Issued);
    QCOMPARE(list.rows[2].left, Cents(235200));
    QCOMPARE(list.due, Cents(50800 + 235200));
    // The final invoice is due but not overdue, so only the deposit's 50800 is overdue.
    QCOMPARE(list.overdue, Cents(50800));

    RecordPayment(deposit, {QDate(2026, 4, 10), 50800, QStringLiteral("virement")});
    list = ListInvoices(QDate(2026, 4, 10));
    QCOMPARE(list.rows[1].status, InvoiceStatus::Paid);
    // The row shows the day and means of the payment that settled it.
    QCOMPARE(list.rows[1].paidOn, QDate(2026, 4, 10));
    QCOMPARE(list.rows[1].means, QStringLiteral("virement"));
    QCOMPARE(list.rows[1].left, Cents(0));
    QCOMPARE(list.due, Cents(235200));
    QCOMPARE(list.overdue, Cents(0));
    // Once nothing is left to pay, even one cent is refused.
    QVERIFY(Refusal([&] {
                RecordPayment(deposit, {QDate(2026, 4, 11), 1, QStringLiteral("virement")});
            }).contains(QStringLiteral("dépasse ce qui reste à payer")));
}

void TestInvoices::killedWhileIssuing_data() {
    QTest::addColumn<QByteArray>("mode");
    // The child dies at its n-th disk operation.
    QTest::newRow("at each disk write, sync or deletion") << QByteArray("disk");
    // The child dies at the n-th call of the progress handler.
    QTest::newRow("at every 20 steps of the engine") << QByteArray("step");
}

// A copy of the program killed anywhere inside the issue of a final invoice leaves either the
// draft without a number, or the invoice issued whole (number, seller's copy, totals, deduction),
// never a number missing from the series; issuing again then takes the next number.
void TestInvoices::killedWhileIssuing() {
    QFETCH(QByteArray, mode);
    InvoiceProject p;
    p.deposit();
    // This draft is what each child process tries to issue.
    const int final = CreateInvoice(p.quote, InvoiceKind::Final, {}, Day);
    const QString file = ProjectDatabase().fileName();
    // The draft state a killed issue must leave behind, row for row.
    const QStringList draftRows = InvoiceRows();
    // The connection is closed so that the file copied below is complete and no longer held open.
    ProjectDatabase().disconnect();
    const QString pristine = file + QStringLiteral(".avant");
    QVERIFY(QFile::copy(file, pristine));

    int killed = 0;
    // Each round kills the child one operation later than the last, until a child finishes without
    // reaching its kill point.
    for (long at = 1;; ++at) {
        // A bound on the rounds.
        QVERIFY2(at < 10000, "the issue never ended");
        // The project file is restored and any rollback journal removed, so each child starts from
        // the same draft.
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
        QVERIFY(QFile::copy(pristine, file));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMO_KILL_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELMO_KILL_FILE"), file);
        env.insert(QStringLiteral("VELMO_KILL_ID"), QString::number(final));
        env.insert(QStringLiteral("VELMO_KILL_MODE"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("VELMO_KILL_AT"), QString::number(at));
        child.setProcessEnvironment(env);
        // The child is this same test program; main sees VELMO_KILL_CHILD and runs KillChild
        // instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        // A SIGKILL ends the process with a CrashExit status.
        const bool died = child.exitStatus() == QProcess::CrashExit;
        // A child that was not killed must have issued without error, since the error path returns
        // 2.
        if (!died) QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());

        // Reopening the file lets SQLite roll back a journal the killed child left behind before
        // anything is read.
        ProjectDatabase().connect();
        // integrity_check answers a single row "ok" when the file is sound.
        Query check(QStringLiteral("Pragma integrity_check"));
        check.open();
        QCOMPARE(check.text(0), QStringLiteral("ok"));
        const QStringList numbers = IssuedNumbers();
        // Only the deposit's number: the issue did not commit, which is allowed only for a killed
        // child, and every row must be the draft's.
        if (numbers.size() == 1) {
            QVERIFY2(died, "the issue ended without a number");
            QCOMPARE(InvoiceRows(), draftRows);
            ++killed;
        } else {
            QCOMPARE(numbers,
                     (QStringList{QStringLiteral("1:F2026-0001"), QStringLiteral("2:F2026-0002")}));
            const StoredInvoice inv = LoadInvoice(final);
            QCOMPARE(inv.issued, Day.addDays(20));
            QCOMPARE(inv.seller.siret, QStringLiteral("123 456 789 00015"));
            QCOMPARE(inv.deposits.size(), 1);
            QCOMPARE(inv.lines.size(), 4);
            Query totals(
                QStringLiteral("Select Total_TTC, Acomptes, Net from Facture where Id = :Id"));
            totals.bind(QStringLiteral("Id"), final).open();
            // The stored amounts are in cents: 336000 TTC, 100800 deducted, 235200 net.
            QCOMPARE(totals.text(0) + QLatin1Char('|') + totals.text(1) + QLatin1Char('|') +
                         totals.text(2),
                     QStringLiteral("336000|100800|235200"));
        }
        // Whichever outcome, the next number follows the last one with no gap: one number gives
        // F2026-0002, two give F2026-0003.
        QCOMPARE(NextInvoiceNumber(Day),
                 QStringLiteral("F2026-%1").arg(numbers.size() + 1, 4, 10, QLatin1Char('0')));
        ProjectDatabase().disconnect();
        // The first child that was not killed has passed the whole issue, so no later kill point
        // can fall inside it.
        if (!died) break;
    }
    // At least one kill must have happened while the issue was running.
    QVERIFY2(killed > 0, "no kill fell inside the issue");
    qInfo("%d kills inside the issue", killed);
    // Reconnects so that the tests after this one find the project open.
    ProjectDatabase().connect();
}

// « Facturer ce devis »: the choice of a 30 % deposit, then its draft in the invoice window; a
// percentage refused keeps the choice open.
void TestInvoices::quoteWindowInvoicesTheQuote() {
    InvoiceProject p;
    // The quote window opens the quote saved as the last one, which here is the fixture's.
    WriteIntSetting(Settings::LastQuote, p.quote);
    Tfrm_Devis window;
    // Sets the action the « Facturer ce devis » button runs.
    window.setInvoicer(InvoiceQuote);
    window.show();
    QCOMPARE(window.BBTN_Facturer->text(), QStringLiteral("Facturer ce devis"));
    QVERIFY(window.BBTN_Facturer->isVisible());
    QVERIFY2(window.prepared(), qPrintable(window.creationError()));
    QCOMPARE(window.NumDevis(), p.quote);
    // The handlers run, in order, on the next modal windows that open.
    ModalDriver modal;
    modal
        .then<Tfrm_ChoixFacture>([&](Tfrm_ChoixFacture* d) {
            // The percentage field is enabled only once the deposit choice is made.
            QVERIFY(!d->edt_Pourcentage->isEnabled());
            d->RB_Acompte->click();
            QVERIFY(d->edt_Pourcentage->isEnabled());
            // 130 % is refused: a message box is shown and the dialog stays open for a correction.
            QTest::keyClicks(d->edt_Pourcentage, QStringLiteral("130"));
            d->BBTN_OK->click();
            QVERIFY(d->isVisible());
            QVERIFY2(p.boxes.last().contains(QStringLiteral("Pourcentage d'acompte")),
                     qPrintable(p.boxes.last()));
            d->edt_Pourcentage->setText(QStringLiteral("30"));
            d->grab().save(dir_.filePath(QStringLiteral("choix.png")));
            d->BBTN_OK->click();
        })
        .then<Tfrm_Facture>([&](Tfrm_Facture* f) {
            QVERIFY2(f->LBL_Titre->text().startsWith(QStringLiteral("Facture d'acompte")),
                     qPrintable(f->LBL_Titre->text()));
            // A deposit draft has a single line, "Acompte de 30 …".
            QCOMPARE(f->Grille->rowCount(), 1);
            QVERIFY(f->Grille->item(0, 0)->text().startsWith(QStringLiteral("Acompte de 30")));
            // A draft can be deleted but not paid.
            QVERIFY(f->BBTN_Supprimer->isEnabled());
            QVERIFY(!f->BBTN_Paiement->isEnabled());
            f->grab().save(dir_.filePath(QStringLiteral("brouillon.png")));
            f->BBTN_Fermer->click();
        });
    // The click opens both modal windows; finished() confirms that both handlers ran, and
    // otherwise the boxes' messages are shown.
    window.BBTN_Facturer->click();
    QVERIFY2(modal.finished(), qPrintable(p.boxes.messages().join(QLatin1Char('\n'))));
    const InvoiceList list = ListInvoices();
    QCOMPARE(list.rows.size(), 1);
    QCOMPARE(list.rows[0].kind, InvoiceKind::Deposit);
    // The deposit stored is 30 % of 3 360,00.
    QCOMPARE(list.rows[0].ttc, Cents(100800));
}

// The invoice window: a line added to the draft, « Émettre » after « Oui », the export proposed as
// FACTURE_<number>_<client>.pdf, a payment received, a credit note; « Supprimer » only for drafts.
void TestInvoices::invoiceWindowIssuesExportsCreditsAndPays() {
    InvoiceProject p;
    const int id = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    // The window issues at today's date, so the expected number uses the current year.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy"));
    QString proposed;
    const QString path = dir_.filePath(QStringLiteral("export.pdf"));
    // The save dialog is replaced: the name offered is recorded and the temporary path returned
    // without asking.
    Dialogs::SetSaveFileChooser([&](const QString&, const QString& offered, const QString&) {
        proposed = offered;
        return path;
    });
    Tfrm_Facture w(id);
    w.show();
    for (QPushButton* b : {w.BBTN_Emettre, w.BBTN_Exporter, w.BBTN_Avoir, w.BBTN_Paiement,
                           w.BBTN_Supprimer, w.BBTN_Liste})
        QVERIFY(!b->text().isEmpty());
    // The quote's four lines plus the new one.
    w.BBTN_AjoutLigne->click();
    QCOMPARE(w.Grille->rowCount(), 5);
    w.Grille->item(4, 0)->setText(QStringLiteral("Siphon"));
    // Column 3 is the unit price and column 5 the line total; the new line starts with a quantity
    // of 1, so its total is 19,90.
    w.Grille->item(4, 3)->setText(QStringLiteral("19,90"));
    QCOMPARE(Plain(w.Grille->item(4, 5)->text()), QStringLiteral("19,90 €"));
    // 2,5 × 19,90 = 49,75.
    w.Grille->item(4, 1)->setText(QStringLiteral("2,5"));
    QCOMPARE(Plain(w.Grille->item(4, 5)->text()), QStringLiteral("49,75 €"));
    // A quantity that is not a number leaves the total empty.
    w.Grille->item(4, 1)->setText(QStringLiteral("deux"));
    QCOMPARE(w.Grille->item(4, 5)->text(), QString());
    w.Grille->item(4, 1)->setText(QStringLiteral("1"));
    QTest::keyClicks(w.edt_Siren, QStringLiteral("987 654 321"));

    // « Non » to the question: the draft is saved with its five lines but gets no number.
    p.boxes.setNextAnswer(Dialogs::Answer::No);
    w.BBTN_Emettre->click();
    QVERIFY(!LoadInvoice(id).isIssued());
    QCOMPARE(LoadInvoice(id).lines.size(), 5);  // saved, not issued
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    w.BBTN_Emettre->click();
    const StoredInvoice issued = LoadInvoice(id);
    QCOMPARE(issued.number, QStringLiteral("F%1-0001").arg(today));
    // The confirmation shown after the issue gives the new number.
    QVERIFY2(p.boxes.last().contains(issued.number), qPrintable(p.boxes.last()));
    QCOMPARE(issued.client.siren, QStringLiteral("987 654 321"));
    QVERIFY(w.LBL_Titre->text().contains(issued.number));
    QVERIFY(!w.BBTN_Supprimer->isEnabled());
    QVERIFY(!w.BBTN_Emettre->isEnabled());
    // After the issue, the grid can no longer be edited.
    QCOMPARE(w.Grille->editTriggers(), QAbstractItemView::NoEditTriggers);
    w.grab().save(dir_.filePath(QStringLiteral("emise.png")));

    // The name offered for the export is FACTURE_<number>_<client>.pdf.
    w.BBTN_Exporter->click();
    QCOMPARE(QFileInfo(proposed).fileName(),
             QStringLiteral("FACTURE_%1_Jean MARTIN.pdf").arg(issued.number));
    QVERIFY(ReadFacturX(path)[QStringLiteral("valid")].toBool());
    // The chooser is reset so that later tests get the default dialog.
    Dialogs::SetSaveFileChooser({});

    ModalDriver modal;
    modal.then<Tfrm_Paiement>([&](Tfrm_Paiement* d) {
        d->grab().save(dir_.filePath(QStringLiteral("paiement.png")));
        // The amount offered is what is left: 3 360,00 plus the 19,90 line and its 3,98 of VAT.
        QCOMPARE(Plain(d->edt_Montant->text()), QStringLiteral("3 383,88"));
        d->edt_Montant->setText(QStringLiteral("1000"));
        d->BBTN_OK->click();
    });
    w.BBTN_Paiement->click();
    QVERIFY(modal.finished());
    QCOMPARE(LoadInvoice(id).payments.size(), 1);
    QCOMPARE(LoadInvoice(id).payments[0].amount, Cents(100000));
    QVERIFY(w.LBL_Totaux->text().contains(QStringLiteral("Reste à payer")));

    // The credit note draft opens in the same window under the next id.
    w.BBTN_Avoir->click();
    QCOMPARE(w.invoiceId(), id + 1);
    QVERIFY(w.LBL_Titre->text().startsWith(QStringLiteral("Avoir")));
    QVERIFY(w.BBTN_Supprimer->isEnabled());
    p.boxes.setNextAnswer(Dialogs::Answer::Yes);
    // « Oui » confirms the deletion of the credit note draft, after which it cannot be loaded.
    w.BBTN_Supprimer->click();
    QVERIFY(Refusal([&] { LoadInvoice(id + 1); }).contains(QStringLiteral("n'existe pas")));

    Tfrm_ListeFactures list;
    list.show();
    // Only the issued invoice is listed, with 3 383,88 − 1 000,00 = 2 383,88 left to pay.
    QCOMPARE(list.Grille->rowCount(), 1);
    QCOMPARE(list.Grille->item(0, 0)->text(), issued.number);
    QVERIFY(Plain(list.LBL_Totaux->text()).contains(QStringLiteral("2 383,88")));
    list.grab().save(dir_.filePath(QStringLiteral("liste.png")));
    // Each image grabbed above is copied out when a grab folder is named.
    for (const char* f : {"choix.png", "brouillon.png", "emise.png", "paiement.png", "liste.png"})
        Keep(dir_.filePath(QString::fromLatin1(f)));
}

// The list: drafts first; an invoice past its due date in the overdue colour, and said so in bold,
// not by its colour only.
void TestInvoices::listShowsOverdueApart() {
    InvoiceProject p;
    p.deposit();  // issued on Day, due 30 days later
    // A final draft, listed first.
    CreateInvoice(p.quote, InvoiceKind::Final, {}, Day);
    Tfrm_ListeFactures list;
    list.show();
    QCOMPARE(list.Grille->rowCount(), 2);
    // displayText and cellBold take the column first and the row second, unlike item(row, column);
    // the draft row 0 shows a dash for its missing number and has no colour of its own.
    QCOMPARE(list.Grille->displayText(0, 0), QStringLiteral("—"));
    QVERIFY(!list.Grille->item(0, 0)->data(Qt::ForegroundRole).isValid());
    // Column 7 of the deposit's row says "En retard" in words and in bold, so the overdue state
    // does not rest on colour alone.
    QCOMPARE(list.Grille->displayText(7, 1), QStringLiteral("En retard"));
    QVERIFY(list.Grille->cellBold(7, 1));
    // Every cell of the deposit's row has the palette's overdue text colour.
    for (int c = 0; c < list.Grille->columnCount(); ++c)
        QCOMPARE(list.Grille->item(1, c)->foreground().color(), CurrentPalette().overdue.text);
    // Column 6 of that row holds the amount left, 1 008,00.
    QCOMPARE(Plain(list.Grille->displayText(6, 1)), QStringLiteral("1 008,00 €"));
    QVERIFY(Plain(list.LBL_Totaux->text()).contains(QStringLiteral("en retard : <b>1 008,00 €")));
}

void TestInvoices::printingIssuesOnlyWhatPrints_data() {
    QTest::addColumn<bool>("issuedBefore");
    QTest::addColumn<int>("answer");  // to the question « Émettre … ? »; -1: none asked
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("issued");
    const int yes = int(Dialogs::Answer::Yes);
    const int no = int(Dialogs::Answer::No);
    // A draft with « Oui »: it is issued, then its page printed.
    QTest::newRow("draft issued, then printed") << false << yes << true << true << true;
    QTest::newRow("draft kept: « Non »") << false << no << true << false << false;
    QTest::newRow("issued: printed without a question") << true << -1 << true << true << true;
    // A draft whose print cannot be written is not issued, even after « Oui ».
    QTest::newRow("draft: the print fails, nothing issued")
        << false << yes << false << false << false;
    // An issued invoice stays issued when its print fails.
    QTest::newRow("issued: the print fails") << true << -1 << false << false << true;
}

// « Imprimer »: an issued invoice prints the page of its Factur-X file; a draft is issued first,
// after the question of « Émettre », and only when its page printed: a print that fails says why
// and takes no number.
void TestInvoices::printingIssuesOnlyWhatPrints() {
    QFETCH(bool, issuedBefore);
    QFETCH(int, answer);
    QFETCH(bool, writable);
    QFETCH(bool, printed);
    QFETCH(bool, issued);
    InvoiceProject p;
    const int id = CreateInvoice(p.quote, InvoiceKind::Total, {}, Day);
    // The rows with an issued invoice issue it before the window opens.
    if (issuedBefore) IssueInvoice(id, Day);
    // The unwritable path lies in a folder that does not exist, so the PDF cannot be written
    // there.
    const QString path = dir_.filePath(writable ? QStringLiteral("imprimee.pdf")
                                                : QStringLiteral("absent/imprimee.pdf"));
    // Removes a file left by an earlier row, so the existence check below reflects this row alone.
    QFile::remove(path);
    int chooserOpened = 0;
    // The print dialog is replaced: it counts its openings and sends the output to a PDF file at
    // the path.
    Dialogs::SetPrinterChooser([&](QPrinter& printer) {
        ++chooserOpened;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
    Tfrm_Facture w(id);
    w.show();
    const QStringList numbers = IssuedNumbers();
    // Cleared so that only the boxes shown by this click are counted.
    p.boxes.clear();
    // An answer is queued only for the rows that expect a question.
    if (answer >= 0) p.boxes.setNextAnswer(Dialogs::Answer(answer));
    w.BBTN_Imprimer->click();
    Dialogs::SetPrinterChooser({});

    const StoredInvoice after = LoadInvoice(id);
    QCOMPARE(after.isIssued(), issued);
    // « Émettre » stays enabled only for a draft.
    QCOMPARE(w.BBTN_Emettre->isEnabled(), !issued);
    QCOMPARE(QFileInfo::exists(path), printed);
    // Only the boxes of the question kind are collected.
    const QStringList questions = [&] {
        QStringList out;
        for (const auto& box : p.boxes.shown)
            if (box.first == Dialogs::Kind::Question) out << box.second;
        return out;
    }();
    QCOMPARE(questions.size(), answer >= 0 ? 1 : 0);
    if (answer >= 0)
        QVERIFY2(questions[0].startsWith(QStringLiteral("Émettre cette facture sous le numéro F")),
                 qPrintable(questions[0]));
    // « Non » leaves the print dialog closed.
    QCOMPARE(chooserOpened, answer == int(Dialogs::Answer::No) ? 0 : 1);
    // A failed print names the file in native separators and takes no number.
    if (!writable) {
        QVERIFY2(Plain(p.boxes.last())
                     .startsWith(QStringLiteral("L'impression dans le fichier « %1 » n'a pas pu se "
                                                "faire")
                                     .arg(QDir::toNativeSeparators(path))),
                 qPrintable(p.boxes.last()));
        QCOMPARE(IssuedNumbers(), numbers);
    }
    if (!printed) return;
    // The page printed is the one the client's file holds, under its number.
    const PdfFacts page = ReadPdf([&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    // The printed output is a single A4 page.
    QCOMPARE(page.a4Pages, 1);
    QVERIFY2(page.text.contains(after.number), qPrintable(page.text));
    QVERIFY2(page.text.contains(QStringLiteral("3 360,00")), qPrintable(page.text));
    // The printed text equals the page of the invoice's Factur-X file.
    QCOMPARE(page.text, ReadPdf(InvoiceFacturXFile(id)).text);
}

int main(int argc, char** argv) {
    // Set before QApplication is built, so the windows open with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Run before the branch, so the child process starts from the same environment as the tests.
    InitTestEnvironment();
    // The child only issues one invoice and exits; it never runs the tests.
    if (qEnvironmentVariableIsSet("VELMO_KILL_CHILD")) return KillChild();
    TestInvoices tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_invoices.moc"
