#include "platform/Docx.h"

#include <zip.h>

#include <QList>
#include <cmath>
#include <memory>

#include "data/Errors.h"

namespace Docx {

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;

int Twips(double mm) {
    return int(std::lround(mm * TwipsPerMm));
}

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

QString Paragraph(const QString& text, const Style& style) {
    QString p = QStringLiteral("<w:p><w:pPr>");
    if (style.framed) {
        p += QStringLiteral("<w:pBdr>");
        for (const char* side : {"top", "left", "bottom", "right"})
            p += QStringLiteral(
                     "<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"4\" w:color=\"000000\"/>")
                     .arg(QLatin1String(side));
        p += QStringLiteral("</w:pBdr>");
    }
    p += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"%1\"/><w:jc w:val=\"%2\"/></w:pPr>")
             .arg(int(std::lround(style.spaceAfter * 20)))
             .arg(Justification(style.align));
    QString run = QStringLiteral(
                      "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>%1"
                      "<w:sz w:val=\"%2\"/><w:szCs w:val=\"%2\"/></w:rPr>")
                      .arg(style.bold ? QStringLiteral("<w:b/>") : QString())
                      .arg(int(std::lround(style.points * 2)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i) run += QStringLiteral("<w:br/>");
        run += QStringLiteral("<w:t xml:space=\"preserve\">") + XmlText(lines[i]) +
               QStringLiteral("</w:t>");
    }
    return p + run + QStringLiteral("</w:r></w:p>");
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct SourceCloser {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

[[noreturn]] void Fail(const QString& what) {
    throw VelmoError(QStringLiteral("Le document Word n'a pas pu être préparé : %1.").arg(what));
}

}  // namespace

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

void Document::table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
                     const QVector<QStringList>& rows, int headerRows) {
    QString t = QStringLiteral(
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLayout w:type=\"fixed\"/>"
        "</w:tblPr><w:tblGrid>");
    for (double w : widthsMm) t += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(Twips(w));
    t += QStringLiteral("</w:tblGrid>");
    for (int r = 0; r < rows.size(); ++r) {
        t += QStringLiteral("<w:tr>");
        for (int c = 0; c < widthsMm.size(); ++c) {
            Style s;
            s.bold = r < headerRows;
            s.points = r < headerRows ? 12 : 10;
            s.align = c < align.size() ? align[c] : Qt::AlignLeft;
            s.spaceAfter = 4;
            t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>")
                     .arg(Twips(widthsMm[c]));
            t += Paragraph(rows[r].value(c), s) + QStringLiteral("</w:tc>");
        }
        t += QStringLiteral("</w:tr>");
    }
    body_ += t + QStringLiteral("</w:tbl>");
}

QByteArray Document::documentXml() const {
    // A4 portrait, margins of 10 mm; a body ends with a paragraph.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\"><w:body>%1<w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
               "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" "
               "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(body_)
        .toUtf8();
}

QByteArray Document::package() const {
    const QList<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\"/>"},
        {"word/document.xml", documentXml()},
    };

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceCloser> buffer(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) Fail(QString::fromUtf8(zip_error_strerror(&error)));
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
        if (!s || zip_file_add(archive.get(), name, s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (s) zip_source_free(s);
            Fail(QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    if (zip_close(archive.get()) < 0) Fail(QString::fromUtf8(zip_strerror(archive.get())));
    archive.release();

    QByteArray bytes;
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
