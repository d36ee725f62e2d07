#pragma once
#include <QByteArray>
#include <QString>

#include "platform/Docx.h"
#include "quotes/QuoteReport.h"

class QPainter;

// The printed quote on an A4 page (10 mm margins, Liberation Sans for Arial), painted on any
// device whose coordinates start at the paper's corner: the preview, the printer, a PDF.
void PaintQuotePage(QPainter& painter, const QuoteReport& report);
// The page as a one-page PDF document.
QByteArray QuotePdf(const QuoteReport& report);
// The same content as a Word document.
Docx::Document QuoteDocument(const QuoteReport& report);

// Where an export is proposed: the user's documents folder, the report's title made a file name.
QString ProposedExportPath(const QuoteReport& report, const QString& extension);
// Writes a file whole or not at all (a temporary file renamed at the end); throws VelmoError with
// a French message when it cannot be written, and leaves no partial file.
void SaveExport(const QString& path, const QByteArray& bytes);
