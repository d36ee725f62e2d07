/*
 * Turns the PDF of a printed invoice into a Factur-X PDF/A-3 file with qpdf. AttachFacturX loads
 * the pages from memory and refuses encrypted or page-less files, unembedded fonts and any qpdf
 * warning. It then replaces the catalog's /Metadata with an XMP packet and its /OutputIntents with
 * one sRGB intent, attaches factur-x.xml, replaces the trailer's /Info and writes everything to
 * memory. FacturXPdf derives the XML, title, author and subject from the invoice first. One
 * timestamp feeds the PDF dates and the XMP dates, so they agree. Every failure leaves as
 * VelmoError.
 */
#include "invoices/FacturXPdf.h"

// qpdf without its old PointerHolder: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <QFile>
#include <QXmlStreamWriter>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "data/Errors.h"
#include "invoices/FacturXXml.h"

namespace {

// Used as the file spec's name, the name-tree key and the XMP fx:DocumentFileName, which must all
// match.
const QString AttachmentName = QStringLiteral("factur-x.xml");
// Built by string-literal concatenation, so VELMO_VERSION must expand to a string literal.
const char* const Producer = "Velmo " VELMO_VERSION;

std::string Std(const QString& text) {
    return text.toStdString();
}

// Copies with an explicit length, so binary data such as the ICC profile keeps any zero bytes.
std::string Std(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// One moment as the PDF dates ("D:20260315143000+01'00'") and the XMP's
// ("2026-03-15T14:30:00+01:00") write it: `pattern` takes the local time, the offset's sign,
// hours and minutes.
QString DateText(const QDateTime& t, const QString& pattern, const QString& timeFormat) {
    // Offset in minutes, split into sign, hours and minutes from its absolute value. UTC+05:30
    // gives 330, which becomes +, 05, 30. UTC-03:30 gives -210, which becomes -, 03, 30. The first
    // arg call fills %1 and %2, and each later one fills the lowest marker left.
    const int offset = t.offsetFromUtc() / 60;
    return pattern
        .arg(t.toString(timeFormat), offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
        .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QString PdfDate(const QDateTime& t) {
    return DateText(t, QStringLiteral("D:%1%2%3'%4'"), QStringLiteral("yyyyMMddHHmmss"));
}

QString XmpDate(const QDateTime& t) {
    return DateText(t, QStringLiteral("%1%2%3:%4"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// PDF/A-3 identification, the Dublin Core and XMP properties matching the document information,
// the Factur-X properties and the extension schema that declares them.
QByteArray Xmp(const PdfaInfo& info) {
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString xmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
    const QString pdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    const QString pdfaid = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
    const QString fx = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
    const QString ext = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
    const QString schema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
    const QString property = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeProcessingInstruction(
        QStringLiteral("xpacket"),
        QStringLiteral("begin=\"%1\" id=\"W5M0MpCehiHzreSzNTczkc9d\"").arg(QChar(0xFEFF)));
    // Namespaces written before the first start element are declared on xmpmeta, so every later
    // element uses these prefixes.
    for (const auto& [uri, prefix] :
         {std::pair{QStringLiteral("adobe:ns:meta/"), QStringLiteral("x")},
          {rdf, QStringLiteral("rdf")},
          {dc, QStringLiteral("dc")},
          {xmp, QStringLiteral("xmp")},
          {pdf, QStringLiteral("pdf")},
          {pdfaid, QStringLiteral("pdfaid")},
          {fx, QStringLiteral("fx")},
          {ext, QStringLiteral("pdfaExtension")},
          {schema, QStringLiteral("pdfaSchema")},
          {property, QStringLiteral("pdfaProperty")}})
        w.writeNamespace(uri, prefix);
    w.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
    w.writeStartElement(rdf, QStringLiteral("RDF"));
    // Opens an rdf:Description with an empty rdf:about; each caller closes it with
    // writeEndElement.
    auto description = [&] {
        w.writeStartElement(rdf, QStringLiteral("Description"));
        w.writeAttribute(rdf, QStringLiteral("about"), QString());
    };
    // Writes ns:name, then rdf:kind, then rdf:li holding the value, and closes all three. Title
    // and description are Alt entries tagged x-default; the creator is a Seq without a language.
    auto container = [&](const QString& ns, const QString& name, const QString& kind,
                         const QString& value, bool language) {
        w.writeStartElement(ns, name);
        w.writeStartElement(rdf, kind);
        w.writeStartElement(rdf, QStringLiteral("li"));
        if (language)
            w.writeAttribute(QStringLiteral("http://www.w3.org/XML/1998/namespace"),
                             QStringLiteral("lang"), QStringLiteral("x-default"));
        w.writeCharacters(value);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    };
    // One time string for the creation, modification and metadata dates, the same moment as the
    // /Info dates.
    const QString when = XmpDate(info.timestamp);

    description();
    w.writeTextElement(dc, QStringLiteral("format"), QStringLiteral("application/pdf"));
    container(dc, QStringLiteral("title"), QStringLiteral("Alt"), info.title, true);
    container(dc, QStringLiteral("creator"), QStringLiteral("Seq"), info.author, false);
    container(dc, QStringLiteral("description"), QStringLiteral("Alt"), info.subject, true);
    w.writeEndElement();

    description();
    w.writeTextElement(xmp, QStringLiteral("CreatorTool"), QStringLiteral("Velmo"));
    w.writeTextElement(xmp, QStringLiteral("CreateDate"), when);
    w.writeTextElement(xmp, QStringLiteral("ModifyDate"), when);
    w.writeTextElement(xmp, QStringLiteral("MetadataDate"), when);
    w.writeEndElement();

    description();
    w.writeTextElement(pdf, QStringLiteral("Producer"), QString::fromLatin1(Producer));
    w.writeEndElement();

    description();
    // Part 3, conformance B, which declares PDF/A-3b.
    w.writeTextElement(pdfaid, QStringLiteral("part"), QStringLiteral("3"));
    w.writeTextElement(pdfaid, QStringLiteral("conformance"), QStringLiteral("B"));
    w.writeEndElement();

    description();
    // These four fx properties are the ones the extension schema below declares; an undeclared
    // property would break PDF/A.
    w.writeTextElement(fx, QStringLiteral("DocumentType"), QStringLiteral("INVOICE"));
    w.writeTextElement(fx, QStringLiteral("DocumentFileName"), AttachmentName);
    w.writeTextElement(fx, QStringLiteral("Version"), QStringLiteral("1.0"));
    w.writeTextElement(fx, QStringLiteral("ConformanceLevel"), QStringLiteral("EN 16931"));
    w.writeEndElement();

    description();
    w.writeStartElement(ext, QStringLiteral("schemas"));
    w.writeStartElement(rdf, QStringLiteral("Bag"));
    w.writeStartElement(rdf, QStringLiteral("li"));
    w.writeAttribute(rdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
    w.writeTextElement(schema, QStringLiteral("schema"),
                       QStringLiteral("Factur-X PDFA Extension Schema"));
    w.writeTextElement(schema, QStringLiteral("namespaceURI"), fx);
    w.writeTextElement(schema, QStringLiteral("prefix"), QStringLiteral("fx"));
    w.writeStartElement(schema, QStringLiteral("property"));
    w.writeStartElement(rdf, QStringLiteral("Seq"));
    // Each property is declared as external Text with its description.
    const std::pair<QString, QString> properties[] = {
        {QStringLiteral("DocumentFileName"),
         QStringLiteral("Name of the embedded XML invoice file")},
        {QStringLiteral("DocumentType"), QStringLiteral("INVOICE")},
        {QStringLiteral("Version"), QStringLiteral("Version of the Factur-X XML schema")},
        {QStringLiteral("ConformanceLevel"), QStringLiteral("Factur-X profile of the XML file")}};
    for (const auto& [name, text] : properties) {
        w.writeStartElement(rdf, QStringLiteral("li"));
        w.writeAttribute(rdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
        w.writeTextElement(property, QStringLiteral("name"), name);
        w.writeTextElement(property, QStringLiteral("valueType"), QStringLiteral("Text"));
        w.writeTextElement(property, QStringLiteral("category"), QStringLiteral("external"));
        w.writeTextElement(property, QStringLiteral("description"), text);
        w.writeEndElement();
    }
    for (int i = 0; i < 6; ++i)
        w.writeEndElement();  // Seq, property, li, Bag, schemas, Description

    w.writeEndElement();  // RDF
    w.writeEndElement();  // xmpmeta
    w.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return out.trimmed();  // the packet's first byte is its header
}

// Read from the program's Qt resources; a missing profile means a broken install and is reported
// as such.
QByteArray SrgbProfile() {
    QFile file(QStringLiteral(":/invoices/sRGB.icc"));
    if (!file.open(QIODevice::ReadOnly))
        throw VelmoError(
            QStringLiteral("Le profil de couleurs sRGB du programme manque\u00a0: "
                           "réinstallez Velmo."));
    return file.readAll();
}

// PDF/A wants every font's program inside the file.
void CheckFontsEmbedded(QPDF& pdf) {
    for (QPDFObjectHandle& font : pdf.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font")) continue;
        QPDFObjectHandle subtype = font.getKey("/Subtype");
        if (subtype.isNameAndEquals("/Type0") || subtype.isNameAndEquals("/Type3")) continue;
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        if (!descriptor.isDictionary() ||
            !(descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
              descriptor.hasKey("/FontFile3"))) {
            QPDFObjectHandle name = font.getKey("/BaseFont");
            throw VelmoError(
                QStringLiteral("La police «\u00a0%1\u00a0» n'est pas incorporée à la page de la "
                               "facture\u00a0: "
                               "le fichier ne serait pas un PDF/A.")
                    .arg(QString::fromStdString(name.isName() ? name.getName().substr(1) : "?")));
        }
    }
}

QPDFObjectHandle OutputIntent(QPDF& pdf) {
    QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, Std(SrgbProfile()));
    // /N 3: the profile has three colour components, as RGB needs.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::parse(
        "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) "
        "/Info (sRGB IEC61966-2.1) /RegistryName (http://www.color.org) >>");
    // The intent dictionary is parsed as a direct object, gets the profile stream, and is made
    // indirect before being returned.
    intent.replaceKey("/DestOutputProfile", profile);
    return pdf.makeIndirectObject(intent);
}

// The embedded stream is marked text/xml and carries the same PDF date as /Info.
void Attach(QPDF& pdf, const QByteArray& xml, const QDateTime& timestamp) {
    const std::string when = Std(PdfDate(timestamp));
    QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(pdf, Std(xml));
    stream.setSubtype("text/xml").setCreationDate(when).setModDate(when);
    QPDFFileSpecObjectHelper attachment =
        QPDFFileSpecObjectHelper::createFileSpec(pdf, Std(AttachmentName), stream);
    attachment.setDescription("Factur-X");
    QPDFObjectHandle dict = attachment.getObjectHandle();
    // Points /EF /UF at the same stream, so both embedded-file keys reach the XML.
    dict.getKey("/EF").replaceKey("/UF", stream.getObjectHandle());
    dict.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle names = root.getKey("/Names");
    // Dropping the existing /EmbeddedFiles tree removes any attachment the input had, so
    // factur-x.xml is the only one.
    if (names.isDictionary()) names.removeKey("/EmbeddedFiles");
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(Std(AttachmentName), attachment);
    // /AF is replaced, not appended to, so the catalog associates exactly this file spec.
    QPDFObjectHandle af = QPDFObjectHandle::newArray();
    af.appendItem(dict);
    root.replaceKey("/AF", af);
}

// A new /Info dictionary replaces whatever the page writer put there. Text goes in as Unicode
// strings and the dates as plain strings.
void DocumentInfo(QPDF& pdf, const PdfaInfo& info) {
    const std::string when = Std(PdfDate(info.timestamp));
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(Std(info.title)));
    dict.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(Std(info.author)));
    dict.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(Std(info.subject)));
    dict.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Velmo"));
    dict.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(Producer));
    dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(when));
    dict.replaceKey("/ModDate", QPDFObjectHandle::newString(when));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dict));
}

}  // namespace

// Type label, one space, number: an invoice numbered A1 gives "Facture A1".
QString FacturXTitle(const InvoiceData& invoice) {
    return InvoiceTypeLabel(invoice.type) + QLatin1Char(' ') + invoice.number;
}

QByteArray FacturXPdf(const QByteArray& pagesPdf, const InvoiceData& invoice,
                      const QDateTime& timestamp) {
    const QByteArray xml = FacturXXml(invoice);
    PdfaInfo info;
    info.title = FacturXTitle(invoice);
    info.author = invoice.seller.legalName();
    // With title "Facture A1", seller "X" and buyer "  Y ", the subject is "Facture A1 de X à Y";
    // the buyer's name is trimmed.
    info.subject =
        QStringLiteral("%1 de %2 à %3").arg(info.title, info.author, invoice.buyer.name.trimmed());
    info.timestamp = timestamp;
    return AttachFacturX(pagesPdf, xml, info);
}

QByteArray AttachFacturX(const QByteArray& pagesPdf, const QByteArray& xml, const PdfaInfo& info) {
    const QString unreadable = QStringLiteral(
        "La page de la facture n'est pas un PDF lisible\u00a0: le fichier Factur-X ne "
        "peut pas être assemblé.");
    try {
        QPDF pdf;
        // Suppression only silences the printing; warnings are still recorded and checked below.
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("facture", pagesPdf.constData(), size_t(pagesPdf.size()));
        if (pdf.isEncrypted() || pdf.getRoot().getKey("/Pages").getKey("/Count").getIntValue() < 1)
            throw VelmoError(unreadable);
        CheckFontsEmbedded(pdf);
        // Checked after the font scan, which reads every object, so warnings raised while reading
        // any of them also refuse the file.
        if (pdf.anyWarnings()) throw VelmoError(unreadable);

        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, Std(Xmp(info)));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        root.replaceKey("/Metadata", metadata);
        QPDFObjectHandle intents = QPDFObjectHandle::newArray();
        intents.appendItem(OutputIntent(pdf));
        root.replaceKey("/OutputIntents", intents);
        Attach(pdf, xml, info.timestamp);
        DocumentInfo(pdf, info);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setNewlineBeforeEndstream(true);  // PDF/A: an end of line before endstream
        writer.setMinimumPDFVersion("1.7");      // PDF/A-3 is built on PDF 1.7
        // Derives /ID from the content, so the same pages, XML and info give the same bytes.
        writer.setDeterministicID(true);
        writer.write();
        // Copied into the QByteArray before the writer and its buffer go out of scope.
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          qsizetype(out->getSize()));
    } catch (const VelmoError&) {
        throw;
    } catch (const std::exception&) {
        throw VelmoError(unreadable);
    }
}
