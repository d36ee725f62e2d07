#pragma once
#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

// Typed text as a page prints it: line breaks of any kind made "\n", a tab a space, other
// control characters dropped.
QString PageText(const QString& text);

// The lines of typed `text` in `widthMm` millimetres at `font` on `device`: broken at word
// boundaries, inside a word too long for the width; an empty line for each empty paragraph.
QStringList WrapText(const QString& text, const QFont& font, double widthMm, QPaintDevice* device);
