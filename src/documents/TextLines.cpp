/*
 * Prepares typed text for printing. PageText normalizes line breaks and control characters.
 * WrapText splits the result into paragraphs and lays each out with QTextLayout into the lines
 * that fit a width in millimetres.
 */
#include "documents/TextLines.h"

#include <QFont>
#include <QPaintDevice>
#include <QTextLayout>
#include <algorithm>

QString PageText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text[i].unicode();
        if (u == '\r') {
            // A \r followed by \n emits nothing, and the \n then emits the break, so "\r\n" gives
            // one line break. A lone \r gives one too.
            if (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')) out += QLatin1Char('\n');
        } else if (u == 0x2028 || u == 0x2029 || u == '\n') {
            out += QLatin1Char('\n');
        } else if (u == '\t') {
            out += QLatin1Char(' ');
        } else if (u >= 0x20 && !(u >= 0x7F && u < 0xA0)) {
            out += text[i];
        }
    }
    return out;
}

QStringList WrapText(const QString& text, const QFont& font, double widthMm, QPaintDevice* device) {
    QStringList out;
    // Pixels per millimetre: at 96 dpi, 96 / 25.4 ≈ 3,78, so 50 mm is about 189 pixels.
    const double k = device->logicalDpiX() / 25.4;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : PageText(text).split(QLatin1Char('\n'))) {
        // A paragraph of spaces only still yields one empty line, so blank lines typed between
        // paragraphs are kept.
        if (paragraph.trimmed().isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // A text measured to fit exactly stays on one line.
            l.setLineWidth(std::max(widthMm, 1.0) * k + 1);
            QString part = paragraph.mid(l.textStart(), l.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            out << part;
        }
        layout.endLayout();
    }
    return out;
}
