#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextEdit;

// A small RTF reader for the help documents: groups, paragraphs, bold, italic, underline,
// font sizes, the colour table, cp1252 and Unicode escapes, alignment and indents.
// Unknown controls are ignored; pictures and ignorable destinations are skipped. Malformed input
// (unbalanced braces, truncated escapes, plain text) never fails: whatever can be read is shown.

// Replaces the document's content with the RTF data.
void LoadRtf(QTextDocument* document, const QByteArray& rtf);

// Clears the box, makes it read-only and loads the file into it. Throws VelmoError with a
// French message when the file is missing or cannot be read. Returns false when the file is
// not RTF (it is then shown as plain text).
bool LoadRtfFile(QTextEdit* edit, const QString& path);

// Lets only the reading keys act in the box: Page Up, Page Down, Home, End and the four arrows
// (Tab and Shift+Tab still move the focus, Escape still closes a dialog). Every other key and
// typed character is ignored.
void AllowOnlyNavigationKeys(QTextEdit* edit);
