#pragma once
#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>
#include <functional>

#include "platform/Docx.h"
#include "platform/Printing.h"
#include "quotes/QuoteReport.h"

class QPagedPaintDevice;
class QPainter;

// The craftsman's costing sheet on A4 pages (10 mm margins, Liberation Sans for Arial): the
// template's header and data bands, then the total, the notes in a frame that grows with them,
// the observations and the acceptance, which go on over the next page when the first is full.
struct SheetItem {
    enum class Kind { Text, Frame };
    Kind kind = Kind::Text;
    QRectF rect;  // millimetres from the paper's top left corner
    QString text;
    QFont font;
    int flags = 0;  // alignment and wrapping, as QPainter::drawText takes them
};
QVector<QVector<SheetItem>> LayOutQuoteSheet(const QuoteReport& report);
// Paints the pages of the sheet on `device` (a new page each): the preview, a printer, a PDF.
void PaintQuoteSheet(QPainter& painter, QPagedPaintDevice& device, const QuoteReport& report);
// The sheet as a PDF document.
QByteArray QuotePdf(const QuoteReport& report);

// The same content as a Word document.
Docx::Document QuoteDocument(const QuoteReport& report);

// Where an export is proposed: the user's documents folder, `title` made a file name.
QString ProposedExportPath(const QString& title, const QString& extension);
// Writes a file whole or not at all (a temporary file renamed at the end); throws VelmoError with
// a French message when it cannot be written, and leaves no partial file.
void SaveExport(const QString& path, const QByteArray& bytes);
