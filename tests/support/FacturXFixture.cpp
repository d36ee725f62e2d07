/*
 * Builds the fixture invoices from one seller, one business buyer and a line helper that computes
 * each line's total with LineTotal. Common fills the header every fixture shares, and each public
 * fixture then sets its own lines and calls ComputeTotals last, so the totals always follow the
 * final lines and the prepaid amount. The other helpers draw a plain PDF of an invoice with
 * QPdfWriter, run outside programs through QProcess, read a Factur-X file with a node script, turn
 * JSON euro amounts into cents, and capture the message of a thrown VelmoError.
 */
#include "support/FacturXFixture.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include "data/Errors.h"

namespace {

ClientParty BusinessBuyer() {
    ClientParty b;
    b.name = QStringLiteral("SCI Les Tilleuls & Fils");
    b.siren = QStringLiteral("987654321");
    b.address = QStringLiteral("4 place Bellecour\nBâtiment B");
    b.postcode = QStringLiteral("69002");
    b.city = QStringLiteral("Lyon");
    b.email = QStringLiteral("gestion@tilleuls.example");
    b.worksiteAddress = QStringLiteral("8 chemin du Moulin");
    b.worksitePostcode = QStringLiteral("69500");
    b.worksiteCity = QStringLiteral("Bron");
    return b;
}

// Quantities are in thousandths, prices in cents, and rates in hundredths of a percent, so the
// default of 2000 is 20 %.
InvoiceLine Line(int id, const QString& designation, qint64 quantityMilli, const QString& unit,
                 qint64 priceCents, int rate = 2000) {
    InvoiceLine l;
    l.id = QString::number(id);
    l.designation = designation;
    l.quantityMilli = quantityMilli;
    l.unitCode = unit;
    l.unitPriceCents = priceCents;
    // For the labour line, 13 750 thousandths × 4 000 cents is 13.75 h × 40.00 = 55 000 cents, the
    // quote's 550.
    l.totalCents = LineTotal(quantityMilli, priceCents);
    l.vatRate = rate;
    return l;
}

// The quote's four lines at the client's price: 1 500 + 550 + 200 + 550 = 2 800 HT.
QVector<InvoiceLine> QuoteLines() {
    return {Line(1, QStringLiteral("Receveur de douche extra-plat 90 × 120 et mitigeur"), 1000,
                 UnitOne, 150000),
            Line(2, QStringLiteral("Faïence murale posée (sous-traitance)"), 11000, UnitSquareMetre,
                 5000),
            Line(3, QStringLiteral("Évacuation et raccords"), 1000, UnitOne, 20000),
            Line(4, QStringLiteral("Main-d'œuvre"), 13750, UnitHour, 4000)};
}

// Notes are built from the buyer and the seller as they stand here: a buyer with a SIREN, then the
// franchise test. A fixture that changes the buyer or the VAT regime afterwards must rebuild the
// notes, as FranchiseInvoice does.
InvoiceData Common(InvoiceType type, const QString& number, const QDate& issued) {
    InvoiceData inv;
    inv.type = type;
    inv.number = number;
    inv.issueDate = issued;
    inv.seller = FixtureSeller();
    inv.buyer = BusinessBuyer();
    // Issued on 2026-03-02, the invoice falls due on 2026-04-01.
    inv.dueDate = issued.addDays(30);
    inv.paymentTerms = QStringLiteral("Paiement à 30 jours par virement");
    inv.notes =
        LegalNotes(OperationCategory::GoodsAndServices,
                   QStringLiteral("Pénalités de retard\u00a0: taux BCE majoré de 10 points."),
                   !inv.buyer.siren.isEmpty(), IsFranchise(inv));
    return inv;
}

}  // namespace

SellerIdentity FixtureSeller() {
    SellerIdentity s;
    s.tradeName = QStringLiteral("Plomberie du Rhône");
    s.name = QStringLiteral("Éloïse Martin");
    s.address = QStringLiteral("12 rue des Lilas");
    s.postcode = QStringLiteral("69003");
    s.city = QStringLiteral("Lyon");
    s.siret = QStringLiteral("12345678900017");
    s.vatNumber = QStringLiteral("FR32123456789");
    s.registration = QStringLiteral("RM 123 456 789 69");
    s.email = QStringLiteral("contact@plomberie-rhone.example");
    s.phone = QStringLiteral("04 78 00 00 00");
    return s;
}

InvoiceData DepositInvoice() {
    // The 84 000 cents come to 840.00, which is 30 % of the quote's 2 800 HT.
    InvoiceData inv = Common(InvoiceType::Deposit, QStringLiteral("F2026-0001"), {2026, 3, 2});
    inv.lines = {
        Line(1, QStringLiteral("Acompte de 30 % sur le devis D2026-0001"), 1000, UnitOne, 84000)};
    inv.paymentTerms = QStringLiteral("Acompte payable à réception");
    ComputeTotals(inv);
    return inv;
}

InvoiceData FinalInvoice() {
    InvoiceData inv = Common(InvoiceType::Invoice, QStringLiteral("F2026-0002"), {2026, 4, 20});
    inv.serviceDate = QDate(2026, 4, 15);
    inv.lines = QuoteLines();
    inv.preceding = {{QStringLiteral("F2026-0001"), QDate(2026, 3, 2)}};
    // 100 800 cents is the deposit's 1 008.00 TTC. It is set before ComputeTotals, so the amount
    // due comes to 3 360 − 1 008 = 2 352.
    inv.totals.prepaidCents = 100800;
    ComputeTotals(inv);
    return inv;
}

InvoiceData DepositCreditNote() {
    // The credit note is dated after the deposit and names it as the preceding invoice.
    InvoiceData inv = Common(InvoiceType::CreditNote, QStringLiteral("F2026-0003"), {2026, 3, 10});
    inv.lines = {Line(1, QStringLiteral("Annulation de la facture d'acompte F2026-0001"), 1000,
                      UnitOne, 84000)};
    inv.preceding = {{QStringLiteral("F2026-0001"), QDate(2026, 3, 2)}};
    inv.paymentTerms = QStringLiteral("Remboursement par virement");
    ComputeTotals(inv);
    return inv;
}

InvoiceData FranchiseInvoice() {
    InvoiceData inv = Common(InvoiceType::Invoice, QStringLiteral("F2026-0007"), {2026, 5, 6});
    inv.seller.vatRegime = VatRegime::Franchise;
    // A new ClientParty drops the business buyer's SIREN and worksite, so this one has no SIREN.
    inv.buyer = ClientParty();
    inv.buyer.name = QStringLiteral("Mme Zoé Dupont");
    inv.buyer.address = QStringLiteral("3 impasse des Écoles");
    inv.buyer.postcode = QStringLiteral("69100");
    inv.buyer.city = QStringLiteral("Villeurbanne");
    inv.periodStart = QDate(2026, 5, 4);
    inv.periodEnd = QDate(2026, 5, 5);
    // Every line is at rate 0; the first is 2 500 thousandths × 4 500 cents, that is 2.5 h × 45.00
    // = 112.50.
    inv.lines = {Line(1, QStringLiteral("Dépannage chauffe-eau"), 2500, UnitHour, 4500, 0),
                 Line(2, QStringLiteral("Groupe de sécurité"), 1000, UnitOne, 3890, 0),
                 Line(3, QStringLiteral("Déplacement"), 1000, UnitOne, 2500, 0)};
    // The notes are rebuilt because Common built them before the regime and the buyer changed:
    // services, no buyer SIREN, franchise.
    inv.notes = LegalNotes(OperationCategory::Services, QString(), false, true);
    ComputeTotals(inv);
    return inv;
}

// The values are fixed formulas of i, so every run gives the same invoice; the unit cycles with i
// % 4 and the rate with i % 3. For i = 1: unit, 2 000 thousandths, 8 056 cents, rate 1000. For i =
// 4: hour, 5 750 thousandths, 31 813 cents, rate 1000. Each designation holds &, < and > signs and
// non-breaking spaces.
InvoiceData FortyLineInvoice() {
    InvoiceData inv = Common(InvoiceType::Invoice, QStringLiteral("F2026-0040"), {2026, 6, 30});
    inv.serviceDate = QDate(2026, 6, 26);
    const int rates[] = {550, 1000, 2000};
    const QString units[] = {UnitHour, UnitOne, UnitSquareMetre, UnitMetre};
    for (int i = 1; i <= 40; ++i) {
        const QString unit = units[i % 4];
        // The default formula holds only for square metres and metres, and lies between 125 and 40
        // 124 thousandths.
        qint64 quantity = (qint64(i) * 3217 % 40000) + 125;
        if (unit == UnitOne) quantity = (i % 7 + 1) * 1000;
        if (unit == UnitHour) quantity = (qint64(i) * 1375 % 20000) + 250;
        inv.lines.append(
            Line(i,
                 QStringLiteral("Poste n°%1\u00a0: pose «\u00a0grès cérame\u00a0» & joints <époxy>")
                     .arg(i),
                 quantity, unit, (qint64(i) * 7919 % 90000) + 137, rates[i % 3]));
    }
    ComputeTotals(inv);
    return inv;
}

QByteArray InvoicePagesPdf(const InvoiceData& inv, QPagedPaintDevice::PdfVersion version) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(version);
    writer.setResolution(300);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    const double mm = 300 / 25.4;
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    double y = 20 * mm;
    auto row = [&](const QString& text, double x = 15) {
        p.drawText(QPointF(x * mm, y), text);
        y += 5.5 * mm;
    };
    row(QStringLiteral("%1 — %2").arg(inv.seller.tradeName, inv.seller.name));
    row(QStringLiteral("%1 n° %2 du %3")
            .arg(InvoiceTypeLabel(inv.type), inv.number,
                 inv.issueDate.toString(QStringLiteral("dd/MM/yyyy"))));
    row(QStringLiteral("Client\u00a0: %1").arg(inv.buyer.name));
    int onPage = 0;
    for (const InvoiceLine& l : inv.lines) {
        // onPage is reset to 1 because the current line is the first one on the new page.
        if (++onPage > 30) {
            writer.newPage();
            y = 20 * mm;
            onPage = 1;
        }
        row(QStringLiteral("%1  %2  %3 %4 × %5 = %6")
                .arg(l.id, l.designation, FormatQuantity(l.quantityMilli), l.unitCode,
                     FormatEuros(l.unitPriceCents), FormatEuros(l.totalCents)));
    }
    // VAT rows start at 100 mm and the totals row at 60 mm, instead of the 15 mm default.
    for (const VatBreakdown& b : inv.vat)
        row(QStringLiteral("TVA %1  sur %2\u00a0: %3")
                .arg(FormatRate(b.rate), FormatEuros(b.basisCents), FormatEuros(b.vatCents)),
            100);
    row(QStringLiteral("Total HT %1 — TTC %2 — Net à payer %3")
            .arg(FormatEuros(inv.totals.taxBasisCents), FormatEuros(inv.totals.grandTotalCents),
                 FormatEuros(inv.totals.duePayableCents)),
        60);
    for (const InvoiceNote& n : inv.notes) row(n.text);
    // end() finishes the PDF into the buffer; before it, bytes does not hold a complete file.
    p.end();
    return bytes;
}

// Waits up to 120 000 ms. If the program does not start or does not finish in time, only err is
// filled and code stays −1. A crash gives code −1 but keeps whatever output was read.
ProcessOutput RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ProcessOutput o;
    if (!p.waitForFinished(120000)) {
        o.err = program.toUtf8() + " n'a pas pu être lancé ou n'a pas fini";
        return o;
    }
    o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.out = p.readAllStandardOutput();
    o.err = p.readAllStandardError();
    return o;
}

// VELMO_FACTURX_READER is a string macro joined with "/read.mjs" when compiled. A non-zero exit
// logs stderr and returns an empty object, and output that is not a JSON object also yields an
// empty one.
QJsonObject ReadFacturX(const QString& path) {
    const ProcessOutput o =
        RunTool(QStringLiteral("node"), {QStringLiteral(VELMO_FACTURX_READER "/read.mjs"), path});
    if (o.code != 0) {
        qWarning("%s", o.err.constData());
        return {};
    }
    return QJsonDocument::fromJson(o.out).object();
}

// Rounding absorbs binary error: 0.29 × 100 gives 28.999…, which rounds to 29 cents. A missing
// value reads as 0.
qint64 JsonCents(const QJsonValue& amount) {
    return qRound64(amount.toDouble() * 100);
}

// Only VelmoError is caught, so any other exception goes on to the caller.
QString Refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const VelmoError& e) {
        return e.message();
    }
    return QString();
}
