/*
 * Builds a word-processing document for a ClientDocument from the same texts the page uses. It
 * writes the seller header, a framed client block, the title and details, the line table, a
 * right-aligned totals table, the text blocks, an acceptance frame and a footer. BuildTotals runs
 * first, so a document whose lines or totals fail its checks throws before anything is written.
 * keepWithNext flags chain paragraphs and table rows, so the totals, texts and acceptance stay
 * with what comes before them.
 */
#include "documents/DocumentDocx.h"

#include "documents/DocumentPage.h"

namespace {

constexpr double TextWidth = 190;  // A4 less the word-processing margins of 10 mm
constexpr double ClientIndent = 100;
constexpr double AcceptanceIndent = 105;

// Every paragraph starts from this style, and callers then change frame, indent and spacing on
// their own copy.
Docx::Style Text(double points = 9, bool bold = false) {
    Docx::Style s;
    s.points = points;
    s.bold = bold;
    return s;
}

}  // namespace

Docx::Document ClientDocumentDocx(const ClientDocument& doc) {
    const DocumentTotals totals = BuildTotals(doc);
    Docx::Document d;

    for (const SellerLine& l : SellerHeaderLines(doc.seller))
        d.paragraph(l.text, l.strong ? Text(12, true) : Text());
    const QStringList client = ClientLines(doc.client) + WorksiteLines(doc.client);
    for (int i = 0; i < client.size(); ++i) {
        // The first client line is bold. Every line but the last keeps with the next, so the
        // framed block is not split across pages.
        Docx::Style s = Text(9, i == 0);
        s.framed = true;
        s.indentMm = ClientIndent;
        s.keepWithNext = i + 1 < client.size();
        d.paragraph(client[i], s);
    }

    Docx::Style title = Text(16, true);
    title.keepWithNext = true;
    d.paragraph(QString(), Text());
    if (!doc.title.trimmed().isEmpty()) d.paragraph(doc.title.trimmed(), title);
    const QString reference = ReferenceText(doc);
    Docx::Style ref = Text(11, true);
    ref.keepWithNext = true;
    ref.spaceAfter = 4;
    if (!reference.isEmpty()) d.paragraph(reference, ref);
    for (const LabelValue& v : doc.details)
        d.paragraph(v.label.trimmed() + QStringLiteral("\u00a0: ") + v.value, Text());
    d.paragraph(QString(), Text());

    const QVector<LineColumn> columns = LineColumns(doc);
    // Column widths in millimetres. The first, the designation, is set below to whatever TextWidth
    // leaves after the others.
    QVector<double> widths{0, 16, 16, 26};
    // Six columns means the VAT column is present, and its width goes before the Total HT width,
    // in the order LineColumns uses. With it the designation gets 190 − 101 = 89 mm; without it,
    // 190 − 86 = 104 mm.
    if (columns.size() == 6) widths << 15;
    widths << 28;
    double others = 0;
    for (double w : widths) others += w;
    widths[0] = TextWidth - others;
    QVector<Qt::AlignmentFlag> align;
    QStringList captions;
    for (const LineColumn& c : columns) {
        align << (c.number ? Qt::AlignRight : Qt::AlignLeft);
        captions << c.caption;
    }
    QVector<QStringList> rows{captions};
    for (const DocumentLine& l : doc.lines) rows << LineCells(doc, l);
    Docx::TableStyle lines;
    lines.headerRows = 1;
    lines.repeatHeader = true;
    lines.rowsCantSplit = true;
    lines.horizontalRules = true;
    lines.points = 9;
    lines.headerPoints = 9;
    // The last line row keeps with the next paragraph, so it stays on the page of the totals.
    lines.keepWithNextFrom = rows.size() - 1;
    d.table(widths, align, rows, lines);
    // Two tables in a row would be read as one.
    Docx::Style spacer = Text(4);
    spacer.keepWithNext = true;
    d.paragraph(QString(), spacer);

    const QVector<TotalRow> totalRows = TotalRows(doc, totals);
    QVector<QStringList> sums;
    Docx::TableStyle sumsStyle;
    sumsStyle.position = Qt::AlignRight;
    sumsStyle.rowsCantSplit = true;
    sumsStyle.points = 9;
    for (int i = 0; i < totalRows.size(); ++i) {
        sums << QStringList{totalRows[i].label, totalRows[i].amount};
        if (totalRows[i].strong) sumsStyle.strongRows << i;
    }
    // With an acceptance, every totals row from the first keeps with the next, which ties the
    // totals to the text that follows.
    sumsStyle.keepWithNextFrom = doc.acceptance ? 0 : -1;
    d.table({62, 34}, {Qt::AlignLeft, Qt::AlignRight}, sums, sumsStyle);

    for (const TextBlock& b : doc.texts) {
        if (b.text.trimmed().isEmpty()) continue;
        Docx::Style caption = Text(9, true);
        caption.keepWithNext = true;
        d.paragraph(QString(), Text());
        if (!b.caption.trimmed().isEmpty()) d.paragraph(b.caption.trimmed(), caption);
        Docx::Style body = Text();
        body.framed = b.framed;
        // Text blocks keep with the next only when an acceptance follows, so the last block and
        // the signature frame stay together.
        body.keepWithNext = bool(doc.acceptance);
        d.paragraph(b.text.trimmed(), body);
    }

    if (doc.acceptance) {
        d.paragraph(QString(), Text());
        const QStringList& lines = doc.acceptance->lines;
        Docx::Style head = Text(9, true);
        head.framed = true;
        head.indentMm = AcceptanceIndent;
        head.keepWithNext = true;
        head.spaceAfter = 6;
        d.paragraph(doc.acceptance->title, head);
        for (int i = 0; i < lines.size(); ++i) {
            Docx::Style s = head;
            s.bold = false;
            // Every acceptance line but the last keeps with the next, so the frame and its title
            // move as one.
            const bool last = i + 1 == lines.size();
            s.keepWithNext = !last;
            s.spaceAfter = 17;  // room to write; inside the frame, as the breaks of the last line
            d.paragraph(last ? lines[i] + QStringLiteral("\n\n\n\n") : lines[i], s);
        }
    }

    // The title and reference are joined by a space and trimmed, so a missing title or reference
    // leaves no stray space in the footer.
    d.setFooter(SellerLegalLines(doc.seller),
                QStringList{doc.title.trimmed(), reference}.join(QLatin1Char(' ')).trimmed());
    return d;
}

QByteArray DocumentWord(const ClientDocument& doc) {
    // Any VelmoError from BuildTotals passes through to the caller, and no bytes are returned.
    return ClientDocumentDocx(doc).package();
}
