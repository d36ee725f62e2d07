#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The synthesis page: every billing figure of the project on one HTML page, from the
// process-wide values the amounts refresh keeps current.

// The lines of the page. A division by zero (no productive hours or pay) is refused with a
// French message.
QStringList SynthesisPageLines();
// The page as ISO-8859-1 bytes, one line each; the locale's narrow grouping space becomes a
// no-break space, any other character outside the set a character reference.
QByteArray SynthesisPageBytes(const QStringList& lines);
// VelmoFolder()/Synthese.htm
QString SynthesisPagePath();
// Writes the page, replacing the file; a file that cannot be written is a French error.
void WriteSynthesisPage(const QString& path, const QByteArray& bytes);
