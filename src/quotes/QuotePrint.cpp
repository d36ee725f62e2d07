#include "quotes/QuotePrint.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

#include "data/Errors.h"

namespace {

constexpr double PageWidth = 210;
constexpr double PageHeight = 297;
constexpr double Margin = 10;
constexpr double PrintableWidth = PageWidth - 2 * Margin;
constexpr double HeaderBand = 62;
constexpr double DataBand = 9;
constexpr double SmallestPoints = 6;

QFont ReportFont(double points = 10, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Millimetres on the painter's device.
class Page {
public:
    explicit Page(QPainter& p) : p_(p), k_(p.device()->logicalDpiX() / 25.4) {}

    QRectF rect(double x, double y, double w, double h) const {
        return QRectF(x * k_, y * k_, w * k_, h * k_);
    }
    double widthOf(const QString& text, const QFont& font) const {
        return QFontMetricsF(font, p_.device()).horizontalAdvance(text) / k_;
    }
    // Height in millimetres of `text` wrapped in `width`.
    double heightOf(const QString& text, const QFont& font, double width) const {
        return QFontMetricsF(font, p_.device())
                   .boundingRect(QRectF(0, 0, width * k_, 1e6), Qt::TextWordWrap, text)
                   .height() /
               k_;
    }

    // One line of text at (x, y) in a box w × h. A growing box widens with its text up to
    // `room`; a text still too wide is drawn smaller, down to 6 pt, then wrapped: never cut.
    void text(double x, double y, double w, double h, const QString& text, QFont font,
              Qt::Alignment align = Qt::AlignLeft, double room = 0) {
        if (text.isEmpty()) return;
        const double limit = qMax(w, room);
        while (widthOf(text, font) > limit && font.pointSizeF() > SmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        const double needed = widthOf(text, font);
        const double width = qMin(qMax(w, needed), limit);
        if (align & Qt::AlignRight && width > w) x -= width - w;
        int flags = int(align) | Qt::AlignTop;
        if (needed > width) {
            flags |= Qt::TextWordWrap;
            h = qMax(h, heightOf(text, font, width));
        }
        p_.setFont(font);
        p_.drawText(rect(x, y, width, h), flags, text);
    }

    // A block of several lines in a box of fixed width; drawn smaller until it fits `h`.
    void block(double x, double y, double w, double h, const QString& text, QFont font) {
        while (heightOf(text, font, w) > h && font.pointSizeF() > SmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        p_.setFont(font);
        p_.drawText(rect(x, y, w, qMax(h, heightOf(text, font, w))),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    void frame(double x, double y, double w, double h) {
        p_.save();
        p_.setPen(QPen(Qt::black, 0.2 * k_));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(rect(x, y, w, h));
        p_.restore();
    }

private:
    QPainter& p_;
    double k_;
};

}  // namespace

namespace {
constexpr double DetailsWidth = 120;
constexpr double ObservationsTop = 43;  // in the footer band, under its caption
constexpr double TextWidth = 182;
constexpr double TextGap = 1.5;
constexpr double AcceptanceWidth = 80;
constexpr double AcceptanceHeight = 26;

// The texts above the header band and in the observations area, at one font size.
struct Additions {
    double points = 10;
    double top = 0;           // height above the header band
    double observations = 0;  // height of the observations area
};

QStringList ObservationTexts(const QuoteReport& r) {
    QStringList texts;
    for (const QString& t : {r.validity, r.paymentTerms, r.mentions})
        if (!t.isEmpty()) texts << t;
    return texts;
}

Additions Measure(const Page& page, const QuoteReport& r, double points) {
    Additions a;
    a.points = points;
    const QFont font = ReportFont(points);
    a.top = qMax(5.0, r.details.isEmpty() ? 0 : page.heightOf(r.details, font, DetailsWidth)) + 4;
    for (const QString& t : ObservationTexts(r))
        a.observations += page.heightOf(t, font, TextWidth) + TextGap;
    a.observations += 2 + AcceptanceHeight;
    return a;
}
}  // namespace

void PaintQuotePage(QPainter& painter, const QuoteReport& r) {
    painter.save();
    painter.setPen(Qt::black);
    Page page(painter);
    const QFont normal = ReportFont();
    const QFont bold = ReportFont(10, true);
    const QFont title = ReportFont(12, true);
    const double x0 = Margin;
    const double right = Margin + PrintableWidth;

    // The details and the observations share the room the bands leave; they are drawn smaller
    // rather than pushed off the page.
    const double bands = Margin + HeaderBand + DataBand * r.rows.size() + ObservationsTop;
    const double bottom = PageHeight - Margin;
    Additions add = Measure(page, r, 10);
    while (bands + add.top + add.observations > bottom && add.points > SmallestPoints)
        add = Measure(page, r, add.points - 0.5);
    const bool fits = bands + add.top + add.observations <= bottom;
    const QFont addition = ReportFont(add.points);

    // Who issues the quote, and when.
    page.block(x0 + 6.0, Margin, DetailsWidth, add.top, r.details, addition);
    page.text(right - 64, Margin, 64, 5, r.issued, normal, Qt::AlignRight);

    // Header of the data band.
    double y = Margin + add.top;
    page.text(x0 + 6.0, y + 4.2, 25, 5, r.devis, normal, Qt::AlignLeft, 52.1 - 6.0 - 1);
    page.text(x0 + 52.1, y + 4.2, 25, 5, r.nomPrenom, normal, Qt::AlignLeft, 155.1 - 52.1 - 1);
    page.text(x0 + 155.1, y + 4.0, 25, 5, r.dateText(), normal, Qt::AlignLeft,
              right - (x0 + 155.1));
    page.text(x0 + 6.0, y + 12.9, 25, 5, r.cas, normal, Qt::AlignLeft, right - (x0 + 6.0));
    page.text(x0 + 6.0, y + 21.6, 25, 5, r.tva, normal, Qt::AlignLeft, 94.1 - 6.0 - 1);
    page.text(x0 + 94.1, y + 21.6, 25, 5, r.margeBenInfos, normal, Qt::AlignLeft,
              right - (x0 + 94.1));
    page.text(x0 + 6.0, y + 30.3, 25, 5, r.tauxH, normal, Qt::AlignLeft, 94.1 - 6.0 - 1);
    page.text(x0 + 94.1, y + 30.3, 25, 5, r.coeffFour, normal, Qt::AlignLeft, right - (x0 + 94.1));
    page.text(x0 + 6.0, y + 39.0, 25, 5, r.st, normal, Qt::AlignLeft, right - (x0 + 6.0));
    page.text(x0 + 6.0, y + 53.0, 28, 6, QStringLiteral("Natures"), title);
    page.text(x0 + 122.1, y + 52.9, 21, 6, QStringLiteral("Déboursé"), title, Qt::AlignLeft, 34);
    page.text(x0 + 157.0, y + 53.0, 27, 6, QStringLiteral("Montant HT"), title, Qt::AlignLeft,
              right - (x0 + 157.0));
    y += HeaderBand;

    // One data band a row.
    for (const QuoteReportRow& row : r.rows) {
        page.text(x0 + 6.0, y + 2.0, 105, 5, row.categorie, normal);
        page.text(x0 + 112.0, y + 2.0, 25, 5, row.nbHeures, normal, Qt::AlignRight, 40);
        page.text(x0 + 153.1, y + 1.5, 25, 5, row.total, normal, Qt::AlignRight, 40);
        y += DataBand;
    }

    // Footer of the data band.
    page.text(x0 + 78.0, y + 1.0, 100, 5, r.mtDevis, bold, Qt::AlignRight, 100);
    page.text(x0 + 3.0, y + 7.6, 25, 4, QStringLiteral("Notes :"), bold);
    page.frame(x0 + 3.0, y + 13.7, 182, 19);
    page.block(x0 + 4.0, y + 14.2, 180, 18, r.notes, normal);
    page.text(x0 + 3.0, y + 37.6, 25, 4, QStringLiteral("Observations"), bold);

    // Validity, terms, mentions, and where the client accepts.
    y += ObservationsTop;
    if (fits) {
        for (const QString& t : ObservationTexts(r)) {
            const double h = page.heightOf(t, addition, TextWidth);
            page.block(x0 + 3.0, y, TextWidth, h, t, addition);
            y += h + TextGap;
        }
    } else {
        page.block(x0 + 3.0, y, TextWidth, 10,
                   r.validity + QStringLiteral("\nLes mentions sont trop longues pour tenir sur la "
                                               "page : raccourcissez-les dans « Mentions du "
                                               "devis »."),
                   bold);
        y += 10;
    }
    y += 2;
    // Under the right end of the notes frame.
    const double ax = x0 + 3.0 + TextWidth - AcceptanceWidth;
    page.frame(ax, y, AcceptanceWidth, AcceptanceHeight);
    page.text(ax + 2, y + 2, AcceptanceWidth - 4, 5, r.acceptance, bold);
    double ay = y + 8;
    for (const QString& line : r.acceptanceLines) {
        page.text(ax + 2, ay, AcceptanceWidth - 4, 5, line, normal);
        ay += 6;
    }
    painter.restore();
}

QByteArray QuotePdf(const QuoteReport& report) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Velmo"));
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        PaintQuotePage(painter, report);
    }
    return bytes;
}

Docx::Document QuoteDocument(const QuoteReport& r) {
    Docx::Document d;
    Docx::Style line;
    line.spaceAfter = 6;
    if (!r.details.isEmpty()) d.paragraph(r.details, line);
    Docx::Style issued = line;
    issued.align = Qt::AlignRight;
    d.paragraph(r.issued, issued);
    d.paragraph(r.devis + QStringLiteral("\t") + r.nomPrenom, line);
    Docx::Style date = line;
    date.align = Qt::AlignRight;
    d.paragraph(r.dateText(), date);
    for (const QString& t : {r.cas, r.tva, r.margeBenInfos, r.tauxH, r.coeffFour, r.st})
        d.paragraph(t, line);
    QVector<QStringList> rows{
        {QStringLiteral("Natures"), QStringLiteral("Déboursé"), QStringLiteral("Montant HT")}};
    for (const QuoteReportRow& row : r.rows) rows.append({row.categorie, row.nbHeures, row.total});
    d.table({110, 35, 45}, {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight}, rows, 1);
    Docx::Style total = line;
    total.bold = true;
    total.align = Qt::AlignRight;
    d.paragraph(r.mtDevis, total);
    Docx::Style caption = line;
    caption.bold = true;
    d.paragraph(QStringLiteral("Notes :"), caption);
    Docx::Style notes = line;
    notes.framed = true;
    d.paragraph(r.notes, notes);
    d.paragraph(QStringLiteral("Observations"), caption);
    for (const QString& t : {r.validity, r.paymentTerms, r.mentions})
        if (!t.isEmpty()) d.paragraph(t, line);
    Docx::Style acceptance = caption;
    acceptance.align = Qt::AlignRight;
    d.paragraph(r.acceptance, acceptance);
    Docx::Style signature = line;
    signature.align = Qt::AlignRight;
    signature.spaceAfter = 18;
    for (const QString& t : r.acceptanceLines) d.paragraph(t, signature);
    return d;
}

QString ProposedExportPath(const QuoteReport& report, const QString& extension) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(SafeFileName(report.title, extension));
}

namespace {
QString WriteFailure(const QSaveFile& file) {
    switch (file.error()) {
        case QFileDevice::PermissionsError:
            return QStringLiteral("l'accès à ce dossier est refusé.");
        case QFileDevice::ResourceError:
            return QStringLiteral("le disque est plein.");
        case QFileDevice::OpenError:
            return QStringLiteral("le fichier ne peut pas être créé à cet endroit.");
        default:
            return QStringLiteral("l'écriture a échoué (disque plein ou retiré ?).");
    }
}
}  // namespace

void SaveExport(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    auto fail = [&] {
        const QString reason = WriteFailure(file);
        file.cancelWriting();
        throw VelmoError(QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré : %2")
                             .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) fail();
    if (!file.commit()) fail();
}
