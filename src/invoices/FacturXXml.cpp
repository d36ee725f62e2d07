/*
 * Turns a checked InvoiceData into the CII XML of a Factur-X file, in one pass through a
 * QXmlStreamWriter that writes straight into a byte array. FacturXXml runs CheckInvoice first and
 * only then lets CiiWriter::write walk the invoice: header context, document, line items,
 * agreement, delivery, then settlement. The writer's private helpers open and close `ram:`
 * elements, and the nesting comes only from how their calls pair up. Decimal and CiiAmount turn
 * integer cents, thousandths and hundredths of a percent into the decimal text CII expects.
 * Address folds typed address lines into the three lines CII allows.
 */
#include "invoices/FacturXXml.h"

#include <QXmlStreamWriter>
#include <cstdlib>

#include "documents/Identity.h"

namespace {

// The four namespaces declared on the root. Rsm is used only for the root and its three top-level
// children. Ram is used for every element written through open/text. Udt is the default for dates,
// and Qdt only for the date of a referenced invoice.
const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

// "14", "13.75", "0.125": a fixed-point number without its trailing zeros.
QString Decimal(qint64 value, int decimals) {
    // scale is 10^decimals, and magnitude is split into a whole part and a remainder. For example,
    // Decimal(1375, 2) gives "13" and "75", so "13.75", and Decimal(14000, 3) gives "14" and
    // "000", so "14".
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const qint64 magnitude = std::llabs(value);
    QString text = QString::number(magnitude / scale);
    // Padding the remainder to `decimals` digits keeps its leading zeros: 125 thousandths give
    // "125" → "0.125", and 5 thousandths give "005" → "0.005". Zeros are stripped only from the
    // right.
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    // The sign is put back after formatting the magnitude, so Decimal(-550, 2) is "5" and "50" →
    // "5.5" → "-5.5".
    return value < 0 ? QLatin1Char('-') + text : text;
}

// A postal address as CII writes it: up to three lines, the rest joined to the third; in France.
struct PostalAddress {
    QStringList lines;
    QString postcode;
    QString city;
};

// Lines beyond the third are appended to the third, one at a time, separated by ", ". For example,
// five lines A…E become A, B and "C, D, E". Postcode and city are only trimmed and may stay empty.
PostalAddress Address(const QString& typed, const QString& postcode, const QString& city) {
    PostalAddress a;
    a.lines = TypedLines(typed);
    for (QString& l : a.lines) l = l.trimmed();
    while (a.lines.size() > 3) a.lines[2] += QStringLiteral(", ") + a.lines.takeAt(3);
    a.postcode = postcode.trimmed();
    a.city = city.trimmed();
    return a;
}

// Writes one invoice per instance into the byte array given to the constructor. The schema fixes
// the order of child elements, so the sequence of calls in each method is part of the output's
// validity. Every open() must be matched by exactly one close() for the nesting to come out right.
class CiiWriter {
public:
    // Auto-formatting only indents the output. It does not change the elements written.
    explicit CiiWriter(QByteArray* out) : w_(out) { w_.setAutoFormatting(true); }

    void write(const InvoiceData& inv) {
        w_.writeStartDocument();
        w_.writeNamespace(Rsm, QStringLiteral("rsm"));
        w_.writeNamespace(Qdt, QStringLiteral("qdt"));
        w_.writeNamespace(Ram, QStringLiteral("ram"));
        w_.writeNamespace(Udt, QStringLiteral("udt"));
        w_.writeStartElement(Rsm, QStringLiteral("CrossIndustryInvoice"));

        w_.writeStartElement(Rsm, QStringLiteral("ExchangedDocumentContext"));
        open(QStringLiteral("GuidelineSpecifiedDocumentContextParameter"));
        text(QStringLiteral("ID"), QStringLiteral("urn:cen.eu:en16931:2017"));
        close();
        w_.writeEndElement();

        w_.writeStartElement(Rsm, QStringLiteral("ExchangedDocument"));
        text(QStringLiteral("ID"), inv.number);
        // The enum's values are the codes themselves: 380 for an invoice, 386 for a deposit, 381
        // for a credit note.
        text(QStringLiteral("TypeCode"), QString::number(int(inv.type)));
        date(QStringLiteral("IssueDateTime"), inv.issueDate);
        for (const InvoiceNote& n : inv.notes) {
            open(QStringLiteral("IncludedNote"));
            text(QStringLiteral("Content"), n.text);
            if (!n.subjectCode.isEmpty()) text(QStringLiteral("SubjectCode"), n.subjectCode);
            close();
        }
        w_.writeEndElement();

        w_.writeStartElement(Rsm, QStringLiteral("SupplyChainTradeTransaction"));
        // The category is chosen once from the seller's regime and shared by every line and every
        // VAT breakdown, so lines and breakdown always agree: E under the franchise, S otherwise.
        const QString category = IsFranchise(inv) ? QStringLiteral("E") : QStringLiteral("S");
        // Line items come before the header agreement, delivery and settlement, in the order the
        // transaction element requires.
        for (const InvoiceLine& l : inv.lines) line(l, category);
        agreement(inv);
        delivery(inv);
        settlement(inv, category);
        w_.writeEndElement();

        w_.writeEndElement();
        w_.writeEndDocument();
    }

private:
    // open/close handle only the Ram namespace. Elements of other namespaces use w_ directly, as
    // write() and date() do.
    void open(const QString& name) { w_.writeStartElement(Ram, name); }
    void close() { w_.writeEndElement(); }
    void text(const QString& name, const QString& value) { w_.writeTextElement(Ram, name, value); }
    // Writes an element with one attribute and text, such as an ID with its schemeID or a quantity
    // with its unitCode.
    void text(const QString& name, const QString& value, const QString& attribute,
              const QString& attributeValue) {
        open(name);
        w_.writeAttribute(attribute, attributeValue);
        w_.writeCharacters(value);
        close();
    }
    // Amounts always have two decimals through CiiAmount, whatever Decimal would strip, and carry
    // no currency attribute.
    void amount(const QString& name, qint64 cents) {
        text(name, QString::fromLatin1(CiiAmount(cents)));
    }
    // Format 102 is the yyyyMMdd form written below. ns lets a caller put DateTimeString in Qdt
    // instead of the default Udt.
    void date(const QString& name, const QDate& day, const QString& ns = Udt) {
        open(name);
        w_.writeStartElement(ns, QStringLiteral("DateTimeString"));
        w_.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        w_.writeCharacters(day.toString(QStringLiteral("yyyyMMdd")));
        w_.writeEndElement();
        close();
    }
    // Postcode comes before the lines and city after them, and CountryID is always FR because
    // every address is taken to be in France.
    void address(const PostalAddress& a) {
        open(QStringLiteral("PostalTradeAddress"));
        if (!a.postcode.isEmpty()) text(QStringLiteral("PostcodeCode"), a.postcode);
        static const QString names[] = {QStringLiteral("LineOne"), QStringLiteral("LineTwo"),
                                        QStringLiteral("LineThree")};
        // Address already holds at most three lines. The bound here also keeps names[] in range
        // for any PostalAddress built otherwise.
        for (int i = 0; i < a.lines.size() && i < 3; ++i) text(names[i], a.lines.at(i));
        if (!a.city.isEmpty()) text(QStringLiteral("CityName"), a.city);
        text(QStringLiteral("CountryID"), QStringLiteral("FR"));
        close();
    }
    void email(const QString& typed) {
        const QString address = typed.trimmed();
        // Nothing is written when the trimmed address is empty, so an absent e-mail leaves no
        // empty element.
        if (address.isEmpty()) return;
        open(QStringLiteral("URIUniversalCommunication"));
        text(QStringLiteral("URIID"), address, QStringLiteral("schemeID"), QStringLiteral("EM"));
        close();
    }
    void tax(const QString& category, int rate) {
        text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        text(QStringLiteral("CategoryCode"), category);
        // Rates are hundredths of a percent: 2000 → "20", 550 → "5.5".
        text(QStringLiteral("RateApplicablePercent"), Decimal(rate, 2));
    }

    void line(const InvoiceLine& l, const QString& category) {
        open(QStringLiteral("IncludedSupplyChainTradeLineItem"));
        open(QStringLiteral("AssociatedDocumentLineDocument"));
        text(QStringLiteral("LineID"), l.id);
        close();
        open(QStringLiteral("SpecifiedTradeProduct"));
        text(QStringLiteral("Name"), l.designation);
        close();
        open(QStringLiteral("SpecifiedLineTradeAgreement"));
        open(QStringLiteral("NetPriceProductTradePrice"));
        amount(QStringLiteral("ChargeAmount"), l.unitPriceCents);
        close();
        close();
        open(QStringLiteral("SpecifiedLineTradeDelivery"));
        // Quantities are thousandths: 14000 → "14", 12500 → "12.5".
        text(QStringLiteral("BilledQuantity"), Decimal(l.quantityMilli, 3),
             QStringLiteral("unitCode"), l.unitCode);
        close();
        open(QStringLiteral("SpecifiedLineTradeSettlement"));
        open(QStringLiteral("ApplicableTradeTax"));
        tax(category, l.vatRate);
        close();
        open(QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
        amount(QStringLiteral("LineTotalAmount"), l.totalCents);
        close();
        close();
        close();
    }

    void agreement(const InvoiceData& inv) {
        const SellerIdentity& s = inv.seller;
        // The SIRET is compacted once and reused. CheckInvoice has already required 14 digits of
        // it.
        const QString siret = CompactIdentifier(s.siret);
        open(QStringLiteral("ApplicableHeaderTradeAgreement"));
        open(QStringLiteral("SellerTradeParty"));
        // The full SIRET goes with scheme 0009. Its first nine digits, the SIREN, go with 0002
        // below.
        text(QStringLiteral("GlobalID"), siret, QStringLiteral("schemeID"), QStringLiteral("0009"));
        text(QStringLiteral("Name"), s.legalName());
        if (!s.registration.trimmed().isEmpty())
            text(QStringLiteral("Description"), s.registration.trimmed());
        open(QStringLiteral("SpecifiedLegalOrganization"));
        text(QStringLiteral("ID"), siret.left(9), QStringLiteral("schemeID"),
             QStringLiteral("0002"));
        const QString tradeName = s.tradeName.trimmed();
        // The trade name is written only when it differs from the legal name already given as
        // Name.
        if (!tradeName.isEmpty() && tradeName != s.legalName())
            text(QStringLiteral("TradingBusinessName"), tradeName);
        close();
        const QString phone = s.phone.trimmed();
        const QString mail = s.email.trimmed();
        // The contact element appears only when it has something in it. The e-mail may then be
        // written twice: once here and once as the party's URI.
        if (!phone.isEmpty() || !mail.isEmpty()) {
            open(QStringLiteral("DefinedTradeContact"));
            if (!phone.isEmpty()) {
                open(QStringLiteral("TelephoneUniversalCommunication"));
                text(QStringLiteral("CompleteNumber"), phone);
                close();
            }
            if (!mail.isEmpty()) {
                open(QStringLiteral("EmailURIUniversalCommunication"));
                text(QStringLiteral("URIID"), mail);
                close();
            }
            close();
        }
        address(Address(s.address, s.postcode, s.city));
        email(mail);
        open(QStringLiteral("SpecifiedTaxRegistration"));
        // Without a VAT number, which CheckInvoice allows only under the franchise, the SIREN
        // stands as tax registration with scheme FC.
        if (CompactIdentifier(s.vatNumber).isEmpty())
            text(QStringLiteral("ID"), CompactIdentifier(s.siret).left(9),
                 QStringLiteral("schemeID"), QStringLiteral("FC"));
        else
            text(QStringLiteral("ID"), CompactIdentifier(s.vatNumber), QStringLiteral("schemeID"),
                 QStringLiteral("VA"));
        close();
        close();

        const ClientParty& b = inv.buyer;
        open(QStringLiteral("BuyerTradeParty"));
        text(QStringLiteral("Name"), b.name.trimmed());
        // The buyer's legal organisation is written only when a SIREN was typed. CheckInvoice has
        // required it to be nine digits then.
        if (!b.siren.trimmed().isEmpty()) {
            open(QStringLiteral("SpecifiedLegalOrganization"));
            text(QStringLiteral("ID"), CompactIdentifier(b.siren), QStringLiteral("schemeID"),
                 QStringLiteral("0002"));
            close();
        }
        address(Address(b.address, b.postcode, b.city));
        email(b.email);
        close();
        close();
    }

    void delivery(const InvoiceData& inv) {
        open(QStringLiteral("ApplicableHeaderTradeDelivery"));
        const ClientParty& b = inv.buyer;
        // The ship-to party is written only when ClientParty reports that its worksite differs
        // from its address.
        if (b.worksiteDiffers()) {
            open(QStringLiteral("ShipToTradeParty"));
            address(Address(b.worksiteAddress, b.worksitePostcode, b.worksiteCity));
            close();
        }
        if (inv.serviceDate.isValid()) {
            open(QStringLiteral("ActualDeliverySupplyChainEvent"));
            date(QStringLiteral("OccurrenceDateTime"), inv.serviceDate);
            close();
        }
        close();
    }

    void settlement(const InvoiceData& inv, const QString& category) {
        open(QStringLiteral("ApplicableHeaderTradeSettlement"));
        text(QStringLiteral("InvoiceCurrencyCode"), QStringLiteral("EUR"));
        for (const VatBreakdown& b : inv.vat) {
            open(QStringLiteral("ApplicableTradeTax"));
            amount(QStringLiteral("CalculatedAmount"), b.vatCents);
            // Under the franchise, each breakdown also carries the exemption reason and its code,
            // each at its own place in the element's sequence.
            const bool exempt = IsFranchise(inv);
            text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
            if (exempt) text(QStringLiteral("ExemptionReason"), FranchiseMention);
            amount(QStringLiteral("BasisAmount"), b.basisCents);
            text(QStringLiteral("CategoryCode"), category);
            if (exempt) text(QStringLiteral("ExemptionReasonCode"), FranchiseExemptionCode);
            text(QStringLiteral("RateApplicablePercent"), Decimal(b.rate, 2));
            close();
        }
        // CheckInvoice requires both period dates or neither, so periodEnd is valid here too.
        if (inv.periodStart.isValid()) {
            open(QStringLiteral("BillingSpecifiedPeriod"));
            date(QStringLiteral("StartDateTime"), inv.periodStart);
            date(QStringLiteral("EndDateTime"), inv.periodEnd);
            close();
        }
        // Either due date or terms suffices to open the element. CheckInvoice requires one of them
        // whenever something is due.
        if (inv.dueDate.isValid() || !inv.paymentTerms.isEmpty()) {
            open(QStringLiteral("SpecifiedTradePaymentTerms"));
            if (!inv.paymentTerms.isEmpty()) text(QStringLiteral("Description"), inv.paymentTerms);
            if (inv.dueDate.isValid()) date(QStringLiteral("DueDateDateTime"), inv.dueDate);
            close();
        }
        const InvoiceTotals& t = inv.totals;
        open(QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
        amount(QStringLiteral("LineTotalAmount"), t.linesCents);
        amount(QStringLiteral("TaxBasisTotalAmount"), t.taxBasisCents);
        // TaxTotalAmount is the one amount written with a currencyID attribute, so it goes through
        // the four-argument text().
        text(QStringLiteral("TaxTotalAmount"), QString::fromLatin1(CiiAmount(t.vatCents)),
             QStringLiteral("currencyID"), QStringLiteral("EUR"));
        amount(QStringLiteral("GrandTotalAmount"), t.grandTotalCents);
        // TotalPrepaidAmount is left out when no deposit is deducted, while DuePayableAmount is
        // always written.
        if (t.prepaidCents != 0) amount(QStringLiteral("TotalPrepaidAmount"), t.prepaidCents);
        amount(QStringLiteral("DuePayableAmount"), t.duePayableCents);
        close();
        // One reference per preceding invoice, in the order given: deducted deposits, or the
        // invoice a credit note corrects.
        for (const InvoiceReference& r : inv.preceding) {
            open(QStringLiteral("InvoiceReferencedDocument"));
            text(QStringLiteral("IssuerAssignedID"), r.number);
            date(QStringLiteral("FormattedIssueDateTime"), r.issueDate, Qdt);
            close();
        }
        close();
    }

    QXmlStreamWriter w_;
};

}  // namespace

// The sign is added separately and the remainder is padded to two digits: -5 → "-0.05", 280000 →
// "2800.00".
QByteArray CiiAmount(qint64 cents) {
    const qint64 magnitude = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// CheckInvoice throws before any byte is written, so a refused invoice never yields partial XML.
QByteArray FacturXXml(const InvoiceData& invoice) {
    CheckInvoice(invoice);
    QByteArray xml;
    CiiWriter(&xml).write(invoice);
    return xml;
}
