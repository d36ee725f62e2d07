// Reads a Factur-X PDF as an independent program would: factur-x-kit finds factur-x.xml in the
// PDF, parses it and checks it against the EN 16931 profile and its business rules; pdf-lib reads
// the PDF/A-3 structure around it. Prints what it read as JSON; exits 1 with the reason when it
// cannot read the file.
import { readFile } from 'node:fs/promises';
import { FacturX } from 'factur-x-kit';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFStream } from 'pdf-lib';

// A name's text with its #xx escapes decoded ("text#2Fxml" is text/xml).
const name = (dict, key) => dict.get(PDFName.of(key))?.decodeText()
    .replace(/#([0-9a-fA-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
const text = (dict, key) => dict.lookup(PDFName.of(key))?.decodeText();

// The catalogue's attachment, output intent and metadata, as Factur-X and PDF/A-3 ask for them.
async function structure(bytes) {
    const pdf = await PDFDocument.load(bytes, { updateMetadata: false });
    const catalog = pdf.catalog;
    const attached = catalog.lookup(PDFName.of('AF'), PDFArray).lookup(0, PDFDict);
    const file = attached.lookup(PDFName.of('EF'), PDFDict).lookup(PDFName.of('F'), PDFStream);
    const embedded = catalog.lookup(PDFName.of('Names'), PDFDict)
        .lookup(PDFName.of('EmbeddedFiles'), PDFDict).lookup(PDFName.of('Names'), PDFArray);
    const intents = catalog.lookup(PDFName.of('OutputIntents'), PDFArray);
    const intent = intents.lookup(0, PDFDict);
    const profile = intent.lookup(PDFName.of('DestOutputProfile'), PDFStream);
    const metadata = catalog.lookup(PDFName.of('Metadata'), PDFStream);
    return {
        afRelationship: name(attached, 'AFRelationship'),
        embeddedName: embedded.lookup(0).decodeText(),
        fileName: text(attached, 'F'),
        unicodeFileName: text(attached, 'UF'),
        mimeType: name(file.dict, 'Subtype'),
        modDate: text(file.dict.lookup(PDFName.of('Params'), PDFDict), 'ModDate'),
        outputIntents: intents.size(),
        outputIntent: name(intent, 'S'),
        profileComponents: profile.dict.lookup(PDFName.of('N')).asNumber(),
        metadataFiltered: metadata.dict.has(PDFName.of('Filter')),
        pages: pdf.getPageCount(),
    };
}

try {
    const bytes = new Uint8Array(await readFile(process.argv[2]));
    const facturX = await FacturX.fromPDF(bytes);
    const o = facturX.object;
    const result = facturX.validate();
    const t = o.totals;
    console.log(JSON.stringify({
        valid: result.valid,
        errors: (result.errors || []).map((e) => e.message),
        profile: o.profile,
        id: o.document.id,
        type: o.document.type,
        seller: o.seller.name,
        buyer: o.buyer.name,
        lines: o.invoiceLines.map((l) => ({
            id: l.generalLineData.lineId,
            quantity: l.delivery.itemQuantity.quantity,
            unit: l.delivery.itemQuantity.unit,
            price: l.productPriceAgreement.productNetPricing.netPricePerItem,
            total: l.settlement.lineTotals.netTotal,
        })),
        vat: t.taxBreakdown.map((b) => ({
            category: b.categoryCode,
            rate: b.rateApplicablePercent ?? 0,
            basis: b.basisAmount,
            amount: b.calculatedAmount,
            exemption: b.exemptionReason ?? '',
        })),
        lineTotal: t.sumWithoutAllowancesAndCharges,
        taxBasis: t.netTotal,
        vatTotal: (t.taxTotal || []).reduce((sum, a) => sum + a.amount, 0),
        grandTotal: t.grossTotal,
        prepaid: t.prepaidAmount ?? 0,
        due: t.openAmount,
        preceding: (o.referencedDocuments?.referencedInvoice || []).map((r) => r.documentId),
        notes: (o.document.notes || []).map((n) => [n.subject ?? '', n.content]),
        structure: await structure(bytes),
    }));
} catch (error) {
    console.error(String(error && error.stack ? error.stack : error));
    process.exit(1);
}
