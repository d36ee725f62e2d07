#pragma once
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QVector>

#include "documents/ClientDocument.h"

class QPagedPaintDevice;
class QPainter;

// The client document on A4 pages: laid out first as rectangles per page (what tests check: no
// two overlap, all inside the printable area), then painted as laid out on any paged device
// (PDF writer, printer, preview) in Liberation Sans.

enum class TextStyle { Body, Strong, Small, SmallStrong, Name, Title, Reference, Total };

enum class PageRole {
    Seller,       // the issuer's block, first page
    Client,       // the client's block and the worksite
    Title,        // title and reference
    Detail,       // dates and other label/value lines
    TableHeader,  // the column captions, repeated on every page the table runs on
    Row,          // a line of the table (index: the line)
    Totals,
    Block,  // a text block (index: its place in ClientDocument::texts)
    Acceptance,
    Legal,     // SIRET, registration, VAT number, insurance
    PageLine,  // the document's name and "Page n/N", every page
};

struct PageItem {
    enum class Kind { Text, Rule };
    Kind kind = Kind::Text;
    PageRole role = PageRole::Seller;
    int index = -1;
    QRectF rect;  // millimetres from the paper's top left corner; a text's own extent
    QString text;
    TextStyle style = TextStyle::Body;
    double baseline = 0;  // millimetres below rect.top()
    bool light = false;   // a grey rule
};

struct DocumentLayout {
    QRectF printable;  // millimetres
    QVector<QVector<PageItem>> pages;
    DocumentTotals totals;
};

constexpr double PaperWidthMm = 210;
constexpr double PaperHeightMm = 297;
constexpr double PageMarginMm = 12;
constexpr int PdfResolution = 1200;

// The pages of `doc`, measured once with the fonts of the PDF writer so that the preview, the
// printer and the PDF break the pages alike. Throws VelmoError (BuildTotals) when a line or a
// total is beyond what a document prints.
DocumentLayout LayOutDocument(const ClientDocument& doc);
// Paints `layout` page after page on `device` (a new page each), from the paper's corner.
void PaintLayout(QPainter& painter, QPagedPaintDevice& device, const DocumentLayout& layout);
// Both, for a preview or a printer.
void PaintDocument(QPainter& painter, QPagedPaintDevice& device, const ClientDocument& doc);

enum class PdfFlavour {
    Plain,
    PdfA1b,  // PDF/A-1b, a sound base for an archive or a PDF/A-3 wrapper
};
// The document as PDF bytes (fonts embedded); throws VelmoError with a French message.
QByteArray DocumentPdf(const ClientDocument& doc, PdfFlavour flavour = PdfFlavour::Plain);
// The document as a word-processing file (.docx), with the content and table of its pages.
// Made by the word-processing writer (DocumentDocx.cpp, with the windows, as platform/Docx is).
QByteArray DocumentWord(const ClientDocument& doc);
