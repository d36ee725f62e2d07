#include "invoices/FacturXXml.h"

#include <QXmlStreamWriter>
#include <cstdlib>

namespace {

const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");

// "14", "13.75", "0.125": a fixed-point number without its trailing zeros.
QString Decimal(qint64 value, int decimals) {
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const qint64 magnitude = std::llabs(value);
    QString text = QString::number(magnitude / scale);
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString CategoryCode(VatCategory category) {
    return category == VatCategory::Exempt ? QStringLiteral("E") : QStringLiteral("S");
}

class CiiWriter {
public:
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
        for (const InvoiceLine& l : inv.lines) line(l);
        agreement(inv);
        delivery(inv);
        settlement(inv);
        w_.writeEndElement();

        w_.writeEndElement();
        w_.writeEndDocument();
    }

private:
    void open(const QString& name) { w_.writeStartElement(Ram, name); }
    void close() { w_.writeEndElement(); }
    void text(const QString& name, const QString& value) { w_.writeTextElement(Ram, name, value); }
    void text(const QString& name, const QString& value, const QString& attribute,
              const QString& attributeValue) {
        open(name);
        w_.writeAttribute(attribute, attributeValue);
        w_.writeCharacters(value);
        close();
    }
    void amount(const QString& name, qint64 cents) {
        text(name, QString::fromLatin1(CiiAmount(cents)));
    }
    void date(const QString& name, const QDate& day, const QString& ns = Udt) {
        open(name);
        w_.writeStartElement(ns, QStringLiteral("DateTimeString"));
        w_.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        w_.writeCharacters(day.toString(QStringLiteral("yyyyMMdd")));
        w_.writeEndElement();
        close();
    }
    void address(const PostalAddress& a) {
        open(QStringLiteral("PostalTradeAddress"));
        if (!a.postcode.isEmpty()) text(QStringLiteral("PostcodeCode"), a.postcode);
        static const QString names[] = {QStringLiteral("LineOne"), QStringLiteral("LineTwo"),
                                        QStringLiteral("LineThree")};
        for (int i = 0; i < a.lines.size() && i < 3; ++i) text(names[i], a.lines.at(i));
        if (!a.city.isEmpty()) text(QStringLiteral("CityName"), a.city);
        text(QStringLiteral("CountryID"), a.country);
        close();
    }
    void email(const QString& address) {
        if (address.isEmpty()) return;
        open(QStringLiteral("URIUniversalCommunication"));
        text(QStringLiteral("URIID"), address, QStringLiteral("schemeID"), QStringLiteral("EM"));
        close();
    }
    void tax(VatCategory category, int rate) {
        text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        text(QStringLiteral("CategoryCode"), CategoryCode(category));
        text(QStringLiteral("RateApplicablePercent"), Decimal(rate, 2));
    }

    void line(const InvoiceLine& l) {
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
        text(QStringLiteral("BilledQuantity"), Decimal(l.quantityMilli, 3),
             QStringLiteral("unitCode"), l.unitCode);
        close();
        open(QStringLiteral("SpecifiedLineTradeSettlement"));
        open(QStringLiteral("ApplicableTradeTax"));
        tax(l.vatCategory, l.vatRate);
        close();
        open(QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
        amount(QStringLiteral("LineTotalAmount"), l.totalCents);
        close();
        close();
        close();
    }

    void agreement(const InvoiceData& inv) {
        const InvoiceSeller& s = inv.seller;
        open(QStringLiteral("ApplicableHeaderTradeAgreement"));
        open(QStringLiteral("SellerTradeParty"));
        text(QStringLiteral("GlobalID"), s.siret, QStringLiteral("schemeID"),
             QStringLiteral("0009"));
        text(QStringLiteral("Name"), s.name);
        if (!s.registration.isEmpty()) text(QStringLiteral("Description"), s.registration);
        open(QStringLiteral("SpecifiedLegalOrganization"));
        text(QStringLiteral("ID"), s.siret.left(9), QStringLiteral("schemeID"),
             QStringLiteral("0002"));
        if (!s.tradeName.isEmpty() && s.tradeName != s.name)
            text(QStringLiteral("TradingBusinessName"), s.tradeName);
        close();
        if (!s.phone.isEmpty() || !s.email.isEmpty()) {
            open(QStringLiteral("DefinedTradeContact"));
            if (!s.phone.isEmpty()) {
                open(QStringLiteral("TelephoneUniversalCommunication"));
                text(QStringLiteral("CompleteNumber"), s.phone);
                close();
            }
            if (!s.email.isEmpty()) {
                open(QStringLiteral("EmailURIUniversalCommunication"));
                text(QStringLiteral("URIID"), s.email);
                close();
            }
            close();
        }
        address(s.address);
        email(s.email);
        open(QStringLiteral("SpecifiedTaxRegistration"));
        text(QStringLiteral("ID"), s.vatNumber, QStringLiteral("schemeID"), QStringLiteral("VA"));
        close();
        close();

        const InvoiceBuyer& b = inv.buyer;
        open(QStringLiteral("BuyerTradeParty"));
        text(QStringLiteral("Name"), b.name);
        if (b.isBusiness()) {
            open(QStringLiteral("SpecifiedLegalOrganization"));
            text(QStringLiteral("ID"), b.siren, QStringLiteral("schemeID"), QStringLiteral("0002"));
            close();
        }
        address(b.address);
        email(b.email);
        close();
        close();
    }

    void delivery(const InvoiceData& inv) {
        open(QStringLiteral("ApplicableHeaderTradeDelivery"));
        if (inv.worksite) {
            open(QStringLiteral("ShipToTradeParty"));
            address(*inv.worksite);
            close();
        }
        if (inv.serviceDate.isValid()) {
            open(QStringLiteral("ActualDeliverySupplyChainEvent"));
            date(QStringLiteral("OccurrenceDateTime"), inv.serviceDate);
            close();
        }
        close();
    }

    void settlement(const InvoiceData& inv) {
        open(QStringLiteral("ApplicableHeaderTradeSettlement"));
        text(QStringLiteral("InvoiceCurrencyCode"), QStringLiteral("EUR"));
        for (const VatBreakdown& b : inv.vat) {
            open(QStringLiteral("ApplicableTradeTax"));
            amount(QStringLiteral("CalculatedAmount"), b.vatCents);
            text(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
            if (b.category == VatCategory::Exempt)
                text(QStringLiteral("ExemptionReason"), FranchiseMention);
            amount(QStringLiteral("BasisAmount"), b.basisCents);
            text(QStringLiteral("CategoryCode"), CategoryCode(b.category));
            if (b.category == VatCategory::Exempt)
                text(QStringLiteral("ExemptionReasonCode"), FranchiseExemptionCode);
            text(QStringLiteral("RateApplicablePercent"), Decimal(b.rate, 2));
            close();
        }
        if (inv.periodStart.isValid()) {
            open(QStringLiteral("BillingSpecifiedPeriod"));
            date(QStringLiteral("StartDateTime"), inv.periodStart);
            date(QStringLiteral("EndDateTime"), inv.periodEnd);
            close();
        }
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
        text(QStringLiteral("TaxTotalAmount"), QString::fromLatin1(CiiAmount(t.vatCents)),
             QStringLiteral("currencyID"), QStringLiteral("EUR"));
        amount(QStringLiteral("GrandTotalAmount"), t.grandTotalCents);
        if (t.prepaidCents != 0) amount(QStringLiteral("TotalPrepaidAmount"), t.prepaidCents);
        amount(QStringLiteral("DuePayableAmount"), t.duePayableCents);
        close();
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

QByteArray CiiAmount(qint64 cents) {
    const qint64 magnitude = std::llabs(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray FacturXXml(const InvoiceData& invoice) {
    CheckInvoice(invoice);
    QByteArray xml;
    CiiWriter(&xml).write(invoice);
    return xml;
}
