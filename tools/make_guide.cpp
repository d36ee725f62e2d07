// Lays out the user guide (HTML) on A4 pages and writes it as a PDF.
// Usage: make_guide <guide.html> <guide.pdf>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

namespace {

// All layout sizes below are in dots at this density, so the body, page and footer numbers scale
// with it.
constexpr int Resolution = 300;  // dots per inch of the PDF's layout
// This is the height taken from the bottom of the body for the footer band; MmToDots turns it into
// 10 / 25.4 × 300 ≈ 118 dots.
constexpr double FooterMm = 10.0;

// Returns 1 so that main can hand it back directly as the exit status.
int Fail(const QString& message) {
    std::fprintf(stderr, "make_guide: %s\n", qPrintable(message));
    return 1;
}

// For example, 25.4 mm gives 300 dots and 18 mm gives about 213.
double MmToDots(double mm) {
    return mm / 25.4 * Resolution;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) return Fail(QStringLiteral("usage: make_guide <guide.html> <guide.pdf>"));

    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly))
        return Fail(source.fileName() + QStringLiteral(": ") + source.errorString());
    const QString html = QString::fromUtf8(source.readAll());
    if (html.trimmed().isEmpty()) return Fail(source.fileName() + QStringLiteral(": empty file"));

    const QString target = QString::fromLocal8Bit(argv[2]);
    // Write to a temporary name first so that a failed run never leaves a truncated guide behind.
    const QString partial = target + QStringLiteral(".part");
    // A leftover .part from an earlier run is cleared so the writer starts fresh.
    QFile::remove(partial);
    {
        // The enclosing braces destroy the painter and writer before the rename below, so the PDF
        // is closed first.
        QPdfWriter writer(partial);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 16, 18, 14), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Velmo - Guide de l'utilisateur"));
        writer.setCreator(QStringLiteral("Velmo"));

        QFont font(QStringLiteral("Liberation Sans"), 10);
        // QFontInfo reports the family actually matched; a mismatch only warns, and the substitute
        // is used.
        if (QFontInfo(font).family() != font.family())
            std::fprintf(stderr, "make_guide: warning: font Liberation Sans not found, using %s\n",
                         qPrintable(QFontInfo(font).family()));

        QTextDocument doc;
        // Text is measured with the writer's 300 dpi metrics, so layout matches what is painted.
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setDefaultFont(font);
        // The margins already come from the page layout, so a nonzero document margin would add to
        // them.
        doc.setDocumentMargin(0);
        doc.setHtml(html);

        // This is the area inside the margins, in dots; for the A4 width, 210 − 36 = 174 mm gives
        // about 2055 dots.
        const QRectF body = writer.pageLayout().paintRectPixels(Resolution);
        const double footer = MmToDots(FooterMm);
        // The text pages are shorter than the body by the footer, so text never runs into the
        // footer band.
        const QSizeF page(body.width(), body.height() - footer);
        doc.setPageSize(page);
        const int pages = doc.pageCount();

        QPainter painter;
        if (!painter.begin(&writer)) return Fail(partial + QStringLiteral(": cannot be written"));
        QFont footerFont(font);
        footerFont.setPointSizeF(8.5);
        for (int i = 0; i < pages; ++i) {
            // QPdfWriter begins with one open page, so a new page is needed only from the second
            // on.
            if (i > 0) writer.newPage();
            painter.save();
            // Shifting up by i page heights and drawing the i-th slice puts that slice at the top
            // of the sheet; for i = 1 the slice from y = page height to 2 × page height lands at y
            // = 0.
            painter.translate(0, -i * page.height());
            doc.drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
            painter.restore();

            // The footer fills the lower 60 % of the reserved band, leaving 40 % as a gap, and the
            // rule is drawn on its top edge.
            const QRectF footerRect(0, body.height() - footer * 0.6, body.width(), footer * 0.6);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            painter.setFont(footerFont);
            painter.drawLine(QPointF(0, footerRect.top()), QPointF(body.width(), footerRect.top()));
            painter.drawText(footerRect, Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Velmo - Guide de l'utilisateur"));
            painter.drawText(footerRect, Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Page %1 / %2").arg(i + 1).arg(pages));
        }
        if (!painter.end()) return Fail(partial + QStringLiteral(": cannot be written"));
    }
    // QFile::rename does not replace an existing file, so the old guide is removed first.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return Fail(target + QStringLiteral(": cannot be written"));
    return 0;
}
