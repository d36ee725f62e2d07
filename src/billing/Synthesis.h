#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "billing/Coefficients.h"
#include "data/ProjectFigures.h"

// The synthesis page: every billing figure of the project on one HTML page.

// The lines of the page.
QStringList SynthesisPageLines(const ProjectFigures& figures, const BillingFigures& billing);
// The page of the current project: a division by zero (no productive hours or pay) is refused
// with a French message.
QStringList SynthesisPageLines();
// The page as ISO-8859-1 bytes, one line each; the locale's narrow grouping space becomes a
// no-break space, any other character outside the set a character reference.
QByteArray SynthesisPageBytes(const QStringList& lines);
// VelmoFolder()/Synthese.htm
QString SynthesisPagePath();
// Writes the page, replacing the file; a file that cannot be written is a French error.
void WriteSynthesisPage(const QString& path, const QByteArray& bytes);
