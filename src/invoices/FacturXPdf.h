#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "invoices/InvoiceData.h"

// The Factur-X file: a PDF/A-3 (level B) whose pages are the printed invoice and which embeds
// factur-x.xml. The pages come from Qt's PDF writer: every PdfVersion embeds the fonts, and
// PdfVersion_A1b also keeps transparency off the page, so prefer it. This adds the attachment
// (AFRelationship /Alternative, as the EN 16931 profile asks), the XMP metadata of PDF/A-3 and
// Factur-X, the sRGB output intent and the document information, agreeing with the XMP; what Qt
// wrote of its own metadata and output intent is replaced.

// What the document information and the XMP metadata say.
struct PdfaInfo {
    QString title;
    QString author;
    QString subject;
    QDateTime timestamp;  // when the file and its attachment were made
};

// The Factur-X file of `invoice` from the PDF of its printed pages, to be written whole or not at
// all (SaveExport). Throws VelmoError with a French message when the invoice does not hold
// together (CheckInvoice) or the pages are not a readable PDF whose fonts are embedded. The same
// pages, invoice and timestamp give the same bytes.
QByteArray FacturXPdf(const QByteArray& pagesPdf, const InvoiceData& invoice,
                      const QDateTime& timestamp = QDateTime::currentDateTime());

// The same from factur-x.xml already written (an issued invoice's stored copy).
QByteArray AttachFacturX(const QByteArray& pagesPdf, const QByteArray& xml, const PdfaInfo& info);

// "Facture F2026-0001", "Avoir F2026-0003": the title of the file.
QString FacturXTitle(const InvoiceData& invoice);
