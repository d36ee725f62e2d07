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
    bool framed = false;        // a border on the four sides
    double spaceAfter = 0;      // points
    bool keepWithNext = false;  // on the page of the paragraph that follows
    double indentMm = 0;        // from the left margin
};

struct TableStyle {
    int headerRows = 0;                          // bold, in headerPoints
    bool repeatHeader = false;                   // the header rows again at the top of every page
    bool rowsCantSplit = false;                  // a row is never broken across two pages
    bool horizontalRules = false;                // a line above, between and below the rows
    Qt::AlignmentFlag position = Qt::AlignLeft;  // the table on the page
    double points = 10;
    double headerPoints = 12;
    QVector<int> strongRows;    // bold rows besides the header
    int keepWithNextFrom = -1;  // the rows from this one on stay with what follows
};

class Document {
public:
    // One paragraph; each "\n" of the text is a line break, each tab a tab.
    void paragraph(const QString& text, const Style& style = {});
    // A table: column widths in millimetres, one alignment a column, the first `headerRows` rows
    // in bold.
    void table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
               const QVector<QStringList>& rows, int headerRows = 0);
    void table(const QVector<double>& widthsMm, const QVector<Qt::AlignmentFlag>& align,
               const QVector<QStringList>& rows, const TableStyle& style);
    // On every page: `lines` centred in small type, then `name` at the left and "Page n/N" at
    // the right.
    void setFooter(const QStringList& lines, const QString& name);

    QByteArray documentXml() const;
    // The .docx file: [Content_Types].xml, _rels/.rels, word/document.xml and its relations.
    // Throws VelmoError when the package cannot be made.
    QByteArray package() const;

private:
    QString body_;
    QString footer_;
};

// Text as XML character data: markup characters escaped, characters XML cannot hold dropped.
QString XmlText(const QString& text);

}  // namespace Docx
