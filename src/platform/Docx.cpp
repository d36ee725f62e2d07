/*
 * Builds a .docx file in memory. paragraph, table and setFooter append WordprocessingML markup to
 * the body_ and footer_ strings, with every text run escaped through XmlText. documentXml wraps
 * the body in an A4 section whose footer reference exists only when footer_ is non-empty. package
 * then zips the content types, the relationships, the document and the optional footer into an
 * in-memory libzip buffer, returns its bytes and turns any libzip failure into a VelmoError. Sizes
 * are converted from millimetres and points into the twips and half-points the format expects;
 * setFooter replaces any earlier footer.
 */
#include "platform/Docx.h"

#include <zip.h>

#include <QList>
#include <cmath>
#include <memory>

#include "data/Errors.h"

namespace Docx {

namespace {

// 1440 twips to the inch divided by 25.4 mm to the inch gives about 56.69 twips a millimetre, so
// Twips(10) = lround(566.9) = 567.
constexpr double TwipsPerMm = 1440 / 25.4;

int Twips(double mm) {
    return int(std::lround(mm * TwipsPerMm));
}

// Any alignment other than right or horizontal centre, including justified, falls back to left.
QString Justification(Qt::AlignmentFlag align) {
    switch (align) {
        case Qt::AlignRight:
            return QStringLiteral("right");
        case Qt::AlignHCenter:
            return QStringLiteral("center");
        default:
            return QStringLiteral("left");
    }
}

// w:sz is measured in half-points, so 10 pt gives 20 and 10.3 pt rounds to 21. The same value is
// repeated in szCs for complex scripts, and the font is always Arial.
QString RunProperties(const Style& style) {
    return QStringLiteral(
               "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>%1"
               "<w:sz w:val=\"%2\"/><w:szCs w:val=\"%2\"/></w:rPr>")
        .arg(style.bold ? QStringLiteral("<w:b/>") : QString())
        .arg(int(std::lround(style.points * 2)));
}

// `inner` goes between the borders and the spacing (tab stops).
QString ParagraphProperties(const Style& style, const QString& inner = QString()) {
    // The children are written in one fixed order (keepNext, borders, the tabs passed as `inner`,
    // spacing, indentation, justification); keep this order when adding properties.
    QString p = QStringLiteral("<w:pPr>");
    if (style.keepWithNext) p += QStringLiteral("<w:keepNext/>");
    if (style.framed) {
        p += QStringLiteral("<w:pBdr>");
        for (const char* side : {"top", "left", "bottom", "right"})
            p += QStringLiteral(
                     "<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"4\" w:color=\"000000\"/>")
                     .arg(QLatin1String(side));
        p += QStringLiteral("</w:pBdr>");
    }
    p += inner;
    // Spacing is measured in twentieths of a point: spaceAfter 4 gives w:after="80". The space
    // before is always zero.
    p += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"%1\"/>")
             .arg(int(std::lround(style.spaceAfter * 20)));
    // A zero or negative indent writes no element.
    if (style.indentMm > 0)
        p += QStringLiteral("<w:ind w:left=\"%1\"/>").arg(Twips(style.indentMm));
    return p + QStringLiteral("<w:jc w:val=\"%1\"/></w:pPr>").arg(Justification(style.align));
}

// The text of a run: a tab is a <w:tab/>, never a character inside <w:t>; a "\n" a line break.
QString RunText(const QString& text) {
    QString run;
    // Splitting on "\n" first keeps the line breaks, which XmlText would otherwise drop as control
    // characters. Example: "a\tb\nc" gives t(a), tab, t(b), br, t(c). An empty text still yields
    // one empty <w:t>.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i) run += QStringLiteral("<w:br/>");
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        for (int j = 0; j < parts.size(); ++j) {
            if (j) run += QStringLiteral("<w:tab/>");
            run += QStringLiteral("<w:t xml:space=\"preserve\">") + XmlText(parts[j]) +
                   QStringLiteral("</w:t>");
        }
    }
    return run;
}

// Each paragraph holds a single run, so one style covers its whole text.
QString Paragraph(const QString& text, const Style& style) {
    return QStringLiteral("<w:p>") + ParagraphProperties(style) + QStringLiteral("<w:r>") +
           RunProperties(style) + RunText(text) + QStringLiteral("</w:r></w:p>");
}

// A field the word processor computes (PAGE, NUMPAGES), showing `shown` until it does.
QString Field(const char* instruction, const Style& style, const QString& shown) {
    return QStringLiteral("<w:fldSimple w:instr=\" %1 \"><w:r>").arg(QLatin1String(instruction)) +
           RunProperties(style) + RunText(shown) + QStringLiteral("</w:r></w:fldSimple>");
}

// The page width less the left and right margins written in documentXml (11906 − 2 × 567 = 10772
// twips) is where the footer's right tab stop sits. It must follow any change to the page size or
// the margins there.
constexpr int TextWidthTwips = 11906 - 2 * 567;

// These deleters serve unique_ptr: an archive still owned at scope exit is discarded without being
// written, and a source loses one reference.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct SourceCloser {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

[[noreturn]] void Fail(const QString& what) {
    throw VelmoError(
        QStringLiteral("Le document Word n'a pas pu être préparé\u00a0: %1.").arg(what));
}

}  // namespace

// Drops the control characters other than tab, so "\r" and a stray "\n" vanish, and the
// non-characters U+FFFE and U+FFFF, which XML 1.0 cannot carry. Double quotes are escaped too, so
// the result also fits inside a double-quoted attribute. Each UTF-16 unit is handled alone, so
// surrogate pairs pass through unchanged.
QString XmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09) continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        switch (u) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

void Document::paragraph(const QString& text, const Style& style) {
    body_ += Paragraph(text, style);
}

// The header count becomes a TableStyle whose other fields keep their defaults: 10-point body,
// 12-point header, no rules and no repeated header.
void Document::table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
                     const QVector<QStringList>& rows, int headerRows) {
    TableStyle style;
    style.headerRows = headerRows;
    table(widthsMm, align, rows, style);
}

void Document::table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
                     const QVector<QStringList>& rows, const TableStyle& style) {
    // The table width is automatic with a fixed layout, so the gridCol and tcW widths taken from
    // widthsMm decide the columns.
    QString t = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>");
    if (style.position != Qt::AlignLeft)
        t += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(Justification(style.position));
    if (style.horizontalRules) {
        t += QStringLiteral("<w:tblBorders>");
        for (const char* side : {"top", "bottom", "insideH"})
            t += QStringLiteral(
                     "<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>")
                     .arg(QLatin1String(side));
        t += QStringLiteral("</w:tblBorders>");
    }
    t += QStringLiteral("<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>");
    for (double w : widthsMm) t += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(Twips(w));
    t += QStringLiteral("</w:tblGrid>");
    // Every row gets exactly widthsMm.size() cells. A missing value becomes an empty cell through
    // value(c), extra values are ignored, and a column without an alignment is left-aligned. A
    // header row counts as one of the first headerRows indices.
    for (int r = 0; r < rows.size(); ++r) {
        const bool header = r < style.headerRows;
        QString rowProperties;
        if (style.rowsCantSplit) rowProperties += QStringLiteral("<w:cantSplit/>");
        if (header && style.repeatHeader) rowProperties += QStringLiteral("<w:tblHeader/>");
        t += QStringLiteral("<w:tr>");
        if (!rowProperties.isEmpty())
            t += QStringLiteral("<w:trPr>") + rowProperties + QStringLiteral("</w:trPr>");
        for (int c = 0; c < widthsMm.size(); ++c) {
            Style s;
            s.bold = header || style.strongRows.contains(r);
            s.points = header ? style.headerPoints : style.points;
            s.align = c < align.size() ? align[c] : Qt::AlignLeft;
            s.spaceAfter = 4;
            // With keepWithNextFrom = 3, rows 3 onward keep with the next paragraph, which holds
            // the end of the table together with what follows it; -1 turns this off.
            s.keepWithNext = style.keepWithNextFrom >= 0 && r >= style.keepWithNextFrom;
            t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>")
                     .arg(Twips(widthsMm[c]));
            t += Paragraph(rows[r].value(c), s) + QStringLiteral("</w:tc>");
        }
        t += QStringLiteral("</w:tr>");
    }
    body_ += t + QStringLiteral("</w:tbl>");
}

// The footer holds the centred lines in 7 pt, then one left-aligned paragraph with a right tab
// stop at the text width. That paragraph reads: name, tab, "Page ", the PAGE field, "/", the
// NUMPAGES field, for example "name … Page 2/5".
void Document::setFooter(const QStringList& lines, const QString& name) {
    Style small;
    small.points = 7;
    small.align = Qt::AlignHCenter;
    // Clearing first makes a later call replace the footer rather than add to it.
    footer_.clear();
    for (const QString& line : lines) footer_ += Paragraph(line, small);
    small.align = Qt::AlignLeft;
    footer_ += QStringLiteral("<w:p>") +
               ParagraphProperties(small, QStringLiteral("<w:tabs><w:tab w:val=\"right\" "
                                                         "w:pos=\"%1\"/></w:tabs>")
                                              .arg(TextWidthTwips)) +
               QStringLiteral("<w:r>") + RunProperties(small) + RunText(name + "\tPage ") +
               QStringLiteral("</w:r>") + Field("PAGE", small, QStringLiteral("1")) +
               QStringLiteral("<w:r>") + RunProperties(small) + RunText(QStringLiteral("/")) +
               QStringLiteral("</w:r>") + Field("NUMPAGES", small, QStringLiteral("1")) +
               QStringLiteral("</w:p>");
}

// The four-argument arg fills all the placeholders in one pass, so a "%2" inside the body text is
// not substituted. The r namespace and the footerReference appear only with a footer, and the
// footer distance is 0 without one.
QByteArray Document::documentXml() const {
    // A4 portrait, margins of 10 mm; a body ends with a paragraph.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\"%2><w:body>%1<w:p/><w:sectPr>%3<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" "
               "w:header=\"0\" w:footer=\"%4\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(body_,
             footer_.isEmpty()
                 ? QString()
                 : QStringLiteral(" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
                                  "2006/relationships\""),
             footer_.isEmpty()
                 ? QString()
                 : QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/>"),
             footer_.isEmpty() ? QStringLiteral("0") : QStringLiteral("284"))
        .toUtf8();
}

// All parts are built first and kept alive in `parts`: zip_source_buffer with freep 0 only points
// at their bytes, and libzip reads those bytes only when zip_close writes the archive.
QByteArray Document::package() const {
    const bool footer = !footer_.isEmpty();
    QList<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml",
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>") +
             (footer ? "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
                     : "") +
             "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         footer ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships\"><Relationship Id=\"rIdFooter\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "footer\" Target=\"footer1.xml\"/></Relationships>"
                : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships\"/>"},
        {"word/document.xml", documentXml()},
    };
    // The footer part is added only when footer_ is non-empty, which matches the override in the
    // content types and the relationship written above.
    if (footer)
        parts.append({"word/footer1.xml",
                      (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                      "standalone=\"yes\"?>\n<w:ftr xmlns:w=\"http://"
                                      "schemas.openxmlformats.org/wordprocessingml/2006/main\">") +
                       footer_ + QStringLiteral("</w:ftr>"))
                          .toUtf8()});

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceCloser> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) Fail(QString::fromUtf8(zip_error_strerror(&error)));
    // The extra reference keeps the buffer source alive after zip_close frees the archive, so the
    // written bytes can still be read back. The unique_ptr drops that reference at the end.
    zip_source_keep(buffer.get());
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer.get());  // the reference zip_open_from_source did not take
        Fail(QString::fromUtf8(zip_error_strerror(&error)));
    }
    for (const auto& [name, data] : parts) {
        zip_source_t* s =
            zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0);
        // ZIP_FL_OVERWRITE replaces an entry of the same name. When zip_file_add fails the source
        // still belongs to the caller, so it is freed here.
        if (!s || zip_file_add(archive.get(), name, s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (s) zip_source_free(s);
            Fail(QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    // On success zip_close writes the archive into the buffer and frees the archive, and release()
    // keeps ZipCloser from discarding it a second time. On failure the archive is still owned and
    // is discarded when Fail throws.
    if (zip_close(archive.get()) < 0) Fail(QString::fromUtf8(zip_strerror(archive.get())));
    archive.release();

    QByteArray bytes;
    // Reads the written archive back: the size comes from seeking to the end, and a short read
    // fails rather than return a truncated file. A buffer of size zero gives an empty array.
    if (zip_source_open(buffer.get()) < 0) Fail(QStringLiteral("archive illisible"));
    zip_source_seek(buffer.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer.get());
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(qsizetype(size));
        if (zip_source_read(buffer.get(), bytes.data(), zip_uint64_t(size)) != size) {
            zip_source_close(buffer.get());
            Fail(QStringLiteral("archive incomplète"));
        }
    }
    zip_source_close(buffer.get());
    return bytes;
}

}  // namespace Docx
