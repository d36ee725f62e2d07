#pragma once
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// What every printed document shares: A4 paper drawn from its corner, and a print that either
// happens or says why in French.

// A4 portrait without margins (the pages are laid out from the paper's corner), named `title`.
void SetUpA4Printer(QPrinter& printer, const QString& title);

// Paints pages on a printer; throws VelmoError with a French message when the printer cannot
// start (none installed, a file that cannot be written) or fails on the way, so that a print that
// did not happen is never taken for one that did.
void PrintPages(QPrinter& printer, const std::function<void(QPainter&, QPagedPaintDevice&)>& paint);
