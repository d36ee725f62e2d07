/*
 * Sets up A4 printers and runs painting on them, turning every failure into a thrown error whose
 * French message PrintFailure builds.
 */
#include "platform/Printing.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "data/Errors.h"

namespace {
// The message depends on the cause: an output file set, no printer name, or a named printer that
// failed.
QString PrintFailure(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral(
                   "L'impression dans le fichier «\u00a0%1\u00a0» n'a pas pu se faire\u00a0: le "
                   "dossier n'existe pas ou n'accepte pas l'écriture.")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (printer.printerName().isEmpty())
        return QStringLiteral(
            "L'impression n'a pas pu se faire\u00a0: aucune imprimante n'est installée sur cet "
            "ordinateur.");
    return QStringLiteral(
               "L'impression n'a pas pu se faire\u00a0: l'imprimante «\u00a0%1\u00a0» ne répond "
               "pas ou refuse le document. Vérifiez qu'elle est allumée et reliée, puis imprimez "
               "de nouveau.")
        .arg(printer.printerName());
}
}  // namespace

void SetUpA4Printer(QPrinter& printer, const QString& title) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Full-page mode puts the painter's origin at the paper corner, matching the zero margins.
    printer.setFullPage(true);
    printer.setDocName(title);
}

void PrintPages(QPrinter& printer,
                const std::function<void(QPainter&, QPagedPaintDevice&)>& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) throw VelmoError(PrintFailure(printer));
    try {
        paint(painter, printer);
    } catch (...) {
        // An exception from the painting code aborts the job before being rethrown, so no partial
        // document is printed.
        printer.abort();
        throw;
    }
    // Both a failed end and an error state count, since a job can fail after painting has started.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw VelmoError(PrintFailure(printer));
}
