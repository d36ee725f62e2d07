#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

// A word-processing document in Office Open XML (DOCX): paragraphs and tables in Arial on an A4
// page, zipped with libzip into the bytes of a .docx file.
namespace Docx {

struct Style {
    bool bold = false;
    double points = 10;
    Qt::AlignmentFlag align = Qt::AlignLeft;
    bool framed = false;    // a border on the four sides
    double spaceAfter = 0;  // points
};

class Document {
public:
    // One paragraph; each "\n" of the text is a line break.
    void paragraph(const QString& text, const Style& style = {});
    // A table: column widths in millimetres, one alignment a column, the first `headerRows` rows
    // in bold.
    void table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
               const QVector<QStringList>& rows, int headerRows = 0);

    QByteArray documentXml() const;
    // The .docx file: [Content_Types].xml, _rels/.rels, word/document.xml and its relations.
    // Throws VelmoError when the package cannot be made.
    QByteArray package() const;

private:
    QString body_;
};

// Text as XML character data: markup characters escaped, characters XML cannot hold dropped.
QString XmlText(const QString& text);

}  // namespace Docx
