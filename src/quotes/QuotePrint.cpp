/*
 * Lays a quote report out on A4 pages in millimetres, then renders it on a paint device, as PDF
 * bytes or as a Docx::Document, and writes exports to disk. SheetComposer cuts the sheet into
 * slices (details, header band, one band per row, footer), each with a height, a gap and a
 * keep-with-previous flag. paginate() then places them through Paginate and reopens the notes
 * frame on each page it spans. PaintQuoteSheet scales the millimetre items to the device's dots;
 * QuotePdf drives it on a margin-free A4 writer at the resolution the composer measured with.
 */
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
#include "documents/Paginate.h"
#include "documents/TextLines.h"

namespace {

// A4 portrait in millimetres; every coordinate here and in SheetItem uses this unit.
constexpr double PageWidth = 210;
constexpr double PageHeight = 297;
constexpr double Margin = 10;
constexpr double PrintableWidth = PageWidth - 2 * Margin;
constexpr double X0 = Margin;
constexpr double Right = Margin + PrintableWidth;
constexpr double PageNumberHeight = 6;  // kept free at the bottom of every page
// 297 - 10 - 6 = 281 mm, the lowest point a slice may reach.
constexpr double Bottom = PageHeight - Margin - PageNumberHeight;
constexpr double HeaderBand = 62;
constexpr double DataBand = 9;
// Text is shrunk in half-point steps, never below this size.
constexpr double SmallestPoints = 6;
constexpr double DetailsWidth = 120;
constexpr double NotesLeft = X0 + 3;
constexpr double NotesWidth = 182;
constexpr double NotesMinHeight = 19;
constexpr double NotesPad = 0.5;
constexpr double TextWidth = 182;
constexpr double TextGap = 1.5;
constexpr double AcceptanceWidth = 80;
constexpr double AcceptanceHeight = 26;
// Shared by the measuring writer and QuotePdf's writer.
constexpr int Resolution = 600;

QFont ReportFont(double points = 10, bool bold = false) {
    // The sans-serif style hint lets Qt substitute another sans family when this one is not
    // installed.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A vertical piece of the sheet; pages break between slices.
struct Slice {
    double height = 0;
    double gapBefore = 0;  // dropped at the top of a page
    bool keepWithPrevious = false;
    bool framed = false;       // inside the notes frame
    QVector<SheetItem> items;  // y from the slice's top
};

// Lays the sheet out in millimetres, measured with the fonts of the PDF writer so that the
// preview, the printer and the PDF break the pages alike.
class SheetComposer {
public:
    explicit SheetComposer(const QuoteReport& r) : r_(r) {
        reference_.setResolution(Resolution);
        // k_ is the writer's dots per millimetre; at 600 dpi that is 600 / 25.4, about 23.6.
        k_ = reference_.logicalDpiX() / 25.4;
    }

    QVector<QVector<SheetItem>> run() {
        // The calls follow the sheet from top to bottom, and paginate must come last, once every
        // slice is appended.
        details();
        band();
        rows();
        footer();
        return paginate();
    }

private:
    // Each measure turns the writer's dots back into millimetres by dividing by k_.
    double widthOf(const QString& text, const QFont& font) const {
        return QFontMetricsF(font, &reference_).horizontalAdvance(text) / k_;
    }
    double lineOf(const QFont& font) const {
        return QFontMetricsF(font, &reference_).lineSpacing() / k_;
    }
    double heightOf(const QString& text, const QFont& font, double width) const {
        // A 1e6 height puts no vertical limit on the wrap, so the full wrapped height comes back.
        return QFontMetricsF(font, &reference_)
                   .boundingRect(QRectF(0, 0, width * k_, 1e6), Qt::TextWordWrap, text)
                   .height() /
               k_;
    }

    // One line of text at (x, y) in a box w × h. A growing box widens with its text up to
    // `room`; a text still too wide is drawn smaller, down to 6 pt, then wrapped: never cut.
    void text(QVector<SheetItem>& items, double x, double y, double w, double h, const QString& t,
              QFont font, Qt::Alignment align = Qt::AlignLeft, double room = 0) const {
        if (t.isEmpty()) return;
        // Example: with w 25 and room 40, a 45 mm text shrinks until it fits 40 mm or reaches 6
        // pt, then takes a box as wide as itself, at most 40 mm. Only a text still too wide at 6
        // pt wraps, and its box is made tall enough to hold it.
        const double limit = qMax(w, room);
        while (widthOf(t, font) > limit && font.pointSizeF() > SmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        const double needed = widthOf(t, font);
        const double width = qMin(qMax(w, needed), limit);
        // A widened right-aligned box grows leftwards, so its right edge stays at x + w.
        if (align & Qt::AlignRight && width > w) x -= width - w;
        int flags = int(align) | Qt::AlignTop;
        if (needed > width) {
            flags |= Qt::TextWordWrap;
            h = qMax(h, heightOf(t, font, width));
        }
        items.append({SheetItem::Kind::Text, QRectF(x, y, width, h), t, font, flags});
    }

    // The wrapped lines of `t` at (x, …) in `width`, a slice each, the first after `gap`.
    void flow(const QString& t, const QFont& font, double x, double width, double gap,
              bool keepFirst, bool framed = false) {
        // Each wrapped line becomes a slice of its own, so pages can break between lines; only the
        // first carries the gap and the keep flag.
        const QStringList lines = WrapText(t, font, width, &reference_);
        for (int i = 0; i < lines.size(); ++i) {
            Slice s;
            s.height = lineOf(font);
            s.gapBefore = i == 0 ? gap : 0;
            s.keepWithPrevious = i == 0 ? keepFirst : false;
            s.framed = framed;
            text(s.items, x, 0, width, s.height, lines[i], font);
            slices_.append(s);
        }
    }

    // Who issues the quote, and when.
    void details() {
        const QFont normal = ReportFont();
        const int first = slices_.size();
        if (!r_.details.isEmpty()) flow(r_.details, normal, X0 + 6.0, DetailsWidth, 0, false);
        // With no details, an empty 5 mm slice is added, so the issue text always has a first
        // slice to sit at the right of.
        if (slices_.size() == first) slices_.append(Slice{5, 0, false, false, {}});
        text(slices_[first].items, Right - 64, 0, 64, 5, r_.issued, normal, Qt::AlignRight);
    }

    // The header of the data band, as the template places it.
    void band() {
        const QFont normal = ReportFont();
        const QFont title = ReportFont(12, true);
        Slice s;
        s.height = HeaderBand;
        s.gapBefore = 4;
        QVector<SheetItem>& i = s.items;
        // Positions follow the template. Each field may widen up to the start of the next one on
        // its line, less 1 mm, or up to the right margin.
        text(i, X0 + 6.0, 4.2, 25, 5, r_.devis, normal, Qt::AlignLeft, 52.1 - 6.0 - 1);
        text(i, X0 + 52.1, 4.2, 25, 5, r_.nomPrenom, normal, Qt::AlignLeft, 155.1 - 52.1 - 1);
        text(i, X0 + 155.1, 4.0, 25, 5, r_.dateText(), normal, Qt::AlignLeft, Right - (X0 + 155.1));
        text(i, X0 + 6.0, 12.9, 25, 5, r_.cas, normal, Qt::AlignLeft, Right - (X0 + 6.0));
        text(i, X0 + 6.0, 21.6, 25, 5, r_.tva, normal, Qt::AlignLeft, 94.1 - 6.0 - 1);
        text(i, X0 + 94.1, 21.6, 25, 5, r_.margeBenInfos, normal, Qt::AlignLeft,
             Right - (X0 + 94.1));
        text(i, X0 + 6.0, 30.3, 25, 5, r_.tauxH, normal, Qt::AlignLeft, 94.1 - 6.0 - 1);
        text(i, X0 + 94.1, 30.3, 25, 5, r_.coeffFour, normal, Qt::AlignLeft, Right - (X0 + 94.1));
        text(i, X0 + 6.0, 39.0, 25, 5, r_.st, normal, Qt::AlignLeft, Right - (X0 + 6.0));
        text(i, X0 + 6.0, 53.0, 28, 6, QStringLiteral("Natures"), title);
        text(i, X0 + 122.1, 52.9, 21, 6, QStringLiteral("Déboursé"), title, Qt::AlignLeft, 34);
        text(i, X0 + 157.0, 53.0, 27, 6, QStringLiteral("Montant HT"), title, Qt::AlignLeft,
             Right - (X0 + 157.0));
        slices_.append(s);
    }

    // One data band a row, kept with the header above them.
    void rows() {
        const QFont normal = ReportFont();
        for (const QuoteReportRow& row : r_.rows) {
            Slice s;
            s.height = DataBand;
            // Each row is chained to the slice before it, so the band and all its rows form one
            // group for Paginate.
            s.keepWithPrevious = true;
            text(s.items, X0 + 6.0, 2.0, 105, 5, row.categorie, normal);
            text(s.items, X0 + 112.0, 2.0, 25, 5, row.nbHeures, normal, Qt::AlignRight, 40);
            text(s.items, X0 + 153.1, 1.5, 25, 5, row.total, normal, Qt::AlignRight, 40);
            slices_.append(s);
        }
    }

    // The total, the notes in a frame that grows with them, the observations and the
    // acceptance: each pushes what follows down, onto the next page when the page is full.
    void footer() {
        const QFont normal = ReportFont();
        const QFont bold = ReportFont(10, true);
        Slice total;
        total.height = 7.6;
        // The total is chained to the last row, or to the band when there are no rows.
        total.keepWithPrevious = true;
        text(total.items, X0 + 78.0, 1.0, 100, 5, r_.mtDevis, bold, Qt::AlignRight, 100);
        slices_.append(total);

        Slice notes;
        // Heights are differences between template offsets: the notes caption spans 7.6 mm to 13.7
        // mm below the total's top.
        notes.height = 13.7 - 7.6;
        text(notes.items, X0 + 3.0, 0, 25, 4, QStringLiteral("Notes\u00a0:"), bold);
        slices_.append(notes);
        const int first = slices_.size();
        // Notes lines are framed, and the first one is kept with the caption.
        flow(r_.notes, normal, NotesLeft + 1, NotesWidth - 2, 0, true, true);
        double height = 0;
        for (int i = first; i < slices_.size(); ++i) height += slices_[i].height;
        // Short notes get a framed filler, so the frame with its two 0.5 mm pads reaches
        // NotesMinHeight. Lines totalling 9 mm, for example, get an 18 - 9 = 9 mm filler. The
        // filler is kept with the caption only when there are no note lines.
        if (height < NotesMinHeight - 2 * NotesPad)
            slices_.append(Slice{
                NotesMinHeight - 2 * NotesPad - height, 0, slices_.size() == first, true, {}});

        Slice caption;
        // 37.6 - (13.7 + 19) = 4.9 mm between the notes frame and the Observations caption, as in
        // the template.
        caption.gapBefore = 37.6 - (13.7 + NotesMinHeight);
        caption.height = 43 - 37.6;
        text(caption.items, X0 + 3.0, 0, 25, 4, QStringLiteral("Observations"), bold);
        slices_.append(caption);
        bool firstText = true;
        // Empty texts are skipped. The first one present sticks to the caption with no gap; each
        // later one starts 1.5 mm lower.
        for (const QString& t : {r_.validity, r_.paymentTerms, r_.mentions}) {
            if (t.isEmpty()) continue;
            flow(t, normal, X0 + 3.0, TextWidth, firstText ? 0 : TextGap, firstText);
            firstText = false;
        }

        // Under the right end of the notes frame, never alone at the top of a page.
        Slice acceptance;
        acceptance.gapBefore = TextGap + 2;
        acceptance.height = AcceptanceHeight;
        acceptance.keepWithPrevious = true;
        // 10 + 3 + 182 - 80 = 115 mm, so the box's right edge lines up with the notes frame's
        // right edge at 195 mm.
        const double ax = X0 + 3.0 + TextWidth - AcceptanceWidth;
        acceptance.items.append({SheetItem::Kind::Frame,
                                 QRectF(ax, 0, AcceptanceWidth, AcceptanceHeight), QString(),
                                 QFont(), 0});
        text(acceptance.items, ax + 2, 2, AcceptanceWidth - 4, 5, r_.acceptance, bold);
        // Signature lines start 8 mm into the box and follow 6 mm apart.
        double ay = 8;
        for (const QString& line : r_.acceptanceLines) {
            text(acceptance.items, ax + 2, ay, AcceptanceWidth - 4, 5, line, normal);
            ay += 6;
        }
        slices_.append(acceptance);
    }

    // Where the flow stands on the current page.
    struct Cursor {
        // A fresh cursor starts at the top margin, with nothing placed and no frame open.
        double y = Margin;
        bool empty = true;
        double frameTop = -1;  // where the open notes frame began; -1 when none is open
    };
    static void closeFrame(Cursor& c, QVector<SheetItem>* out) {
        // Adds the bottom pad, then, when out is given, draws the frame from where it opened down
        // to here. With a null out it only advances the cursor, as fits needs.
        c.y += NotesPad;
        if (out)
            out->append({SheetItem::Kind::Frame,
                         QRectF(NotesLeft, c.frameTop, NotesWidth, c.y - c.frameTop), QString(),
                         QFont(), 0});
        c.frameTop = -1;
    }
    static void step(Cursor& c, const Slice& s, QVector<SheetItem>* out) {
        // This is the only place where a slice's position is decided, used both for trials (out
        // null) and for placing, so the two cannot disagree. The gap is dropped at a page's top;
        // entering framed slices opens the frame with a top pad, and leaving them closes it.
        if (c.frameTop >= 0 && !s.framed) closeFrame(c, out);
        if (!c.empty) c.y += s.gapBefore;
        if (s.framed && c.frameTop < 0) {
            c.frameTop = c.y;
            c.y += NotesPad;
        }
        if (out)
            for (SheetItem it : s.items) {
                it.rect.translate(0, c.y);
                out->append(it);
            }
        c.y += s.height;
        c.empty = false;
    }
    bool fits(const Cursor& c, int from, int to) const {
        // Tries slices [from, to) on a copy of the cursor. A frame still open must leave room for
        // its bottom pad, and the 1e-9 absorbs rounding in the summed heights.
        Cursor t = c;
        for (int i = from; i < to; ++i) step(t, slices_[i], nullptr);
        return t.y + (t.frameTop >= 0 ? NotesPad : 0) <= Bottom + 1e-9;
    }

    // Greedy by groups of slices kept together; a group taller than a page breaks where it
    // must. The notes frame is closed at the bottom of a page and opened again on the next.
    QVector<QVector<SheetItem>> paginate() const {
        // Starts with one page, so even a report with no rows yields a page.
        QVector<QVector<SheetItem>> pages(1);
        Cursor c;
        auto newPage = [&] {
            // A page that ends inside the notes closes the frame there; the next slice, being
            // framed, opens it again at the top of the new page.
            if (c.frameTop >= 0) closeFrame(c, &pages.last());
            pages.append(QVector<SheetItem>());
            c = Cursor();
        };
        // Paginate receives the keep flag, the empty-page test, the fit test, the placement and
        // the page break; these lambdas share the cursor c and the pages with it.
        Paginate(slices_.size(),
                 {[&](int i) { return slices_[i].keepWithPrevious; }, [&] { return c.empty; },
                  [&](int from, int to) { return fits(c, from, to); },
                  [&](int i) { step(c, slices_[i], &pages.last()); }, newPage});
        // Closes a frame still open after the last slice.
        if (c.frameTop >= 0) closeFrame(c, &pages.last());
        // Page numbers appear only when there are several pages, in the 6 mm kept free at the
        // bottom: "Page 2/3".
        if (pages.size() > 1) {
            const QFont small = ReportFont(8);
            for (int p = 0; p < pages.size(); ++p)
                pages[p].append({SheetItem::Kind::Text,
                                 QRectF(X0, PageHeight - Margin - 4, PrintableWidth, 4),
                                 QStringLiteral("Page %1/%2").arg(p + 1).arg(pages.size()), small,
                                 int(Qt::AlignRight | Qt::AlignTop)});
        }
        return pages;
    }

    const QuoteReport& r_;
    mutable QBuffer nowhere_;
    // The writer targets an unopened buffer and is never painted on; it only supplies font metrics
    // at Resolution.
    mutable QPdfWriter reference_{&nowhere_};
    double k_ = 1;
    QVector<Slice> slices_;
};

}  // namespace

QVector<QVector<SheetItem>> LayOutQuoteSheet(const QuoteReport& report) {
    return SheetComposer(report).run();
}

void PaintQuoteSheet(QPainter& painter, QPagedPaintDevice& device, const QuoteReport& report) {
    const QVector<QVector<SheetItem>> pages = LayOutQuoteSheet(report);
    // The device's dots per millimetre on each axis; every sheet item is scaled by these.
    const double kx = device.logicalDpiX() / 25.4;
    const double ky = device.logicalDpiY() / 25.4;
    // A printer that keeps its margins puts the origin inside them.
    QPointF origin;
    const QPageLayout layout = device.pageLayout();
    // Only in standard mode do the margins shift the origin, so items are moved up and left by
    // them; in full-page mode they stay where they were laid out.
    if (layout.mode() == QPageLayout::StandardMode) {
        const QMarginsF m = layout.margins(QPageLayout::Millimeter);
        origin = QPointF(m.left(), m.top());
    }
    painter.save();
    // A 0.2 mm pen for every frame.
    painter.setPen(QPen(Qt::black, 0.2 * kx));
    painter.setBrush(Qt::NoBrush);
    for (int p = 0; p < pages.size(); ++p) {
        // The painter has already opened the first page. Each later page needs newPage, and a
        // refusal stops the print with a French message.
        if (p > 0 && !device.newPage())
            throw VelmoError(QStringLiteral("La page %1 n'a pas pu être commencée.").arg(p + 1));
        for (const SheetItem& it : pages[p]) {
            const QRectF r((it.rect.left() - origin.x()) * kx, (it.rect.top() - origin.y()) * ky,
                           it.rect.width() * kx, it.rect.height() * ky);
            if (it.kind == SheetItem::Kind::Frame) {
                painter.drawRect(r);
            } else {
                painter.setFont(it.font);
                painter.drawText(r, it.flags, it.text);
            }
        }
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
        writer.setResolution(Resolution);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw VelmoError(QStringLiteral("Le document PDF n'a pas pu être préparé."));
        PaintQuoteSheet(painter, writer, report);
        painter.end();
    }
    return bytes;
}

Docx::Document QuoteDocument(const QuoteReport& r) {
    // Follows the sheet's order from top to bottom, but adds no page numbers and no page breaks.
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
    d.paragraph(QStringLiteral("Notes\u00a0:"), caption);
    Docx::Style notes = line;
    notes.framed = true;
    d.paragraph(r.notes, notes);
    d.paragraph(QStringLiteral("Observations"), caption);
    // As on the sheet, only the non-empty observation texts are written.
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

QString ProposedExportPath(const QString& title, const QString& extension) {
    // Falls back to the home folder when no documents folder is known.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(SafeFileName(title, extension));
}

namespace {
QString WriteFailure(const QSaveFile& file) {
    // Turns the file's error into the French reason at the end of SaveExport's message; unlisted
    // errors get a generic reason.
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
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure
    // leaves any existing file at path as it was. fail reads the reason, cancels the write and
    // throws; a short write counts as a failure too.
    QSaveFile file(path);
    auto fail = [&] {
        const QString reason = WriteFailure(file);
        file.cancelWriting();
        throw VelmoError(
            QStringLiteral("Le fichier «\u00a0%1\u00a0» n'a pas pu être enregistré\u00a0: %2")
                .arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes) != bytes.size()) fail();
    if (!file.commit()) fail();
}
