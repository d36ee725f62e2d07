/*
 * Lays out a client document on A4 pages as text and rule items placed in millimetres, then paints
 * those items on any paged device. Composer appends the parts to one list of slices in reading
 * order: header, title and details, table, totals, text blocks, acceptance, and the legal lines
 * when they are too tall for the footer. Each slice records whether it must stay with the one
 * before it and which framed box it belongs to. paginate passes callbacks to Paginate: fits tries
 * a run of slices on a copied cursor, and step places them for real, repeating the table header
 * and closing frames at page breaks. Footers are added last, once the page count is known.
 */
#include "documents/DocumentPage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <vector>

#include "data/Errors.h"
#include "documents/Paginate.h"
#include "documents/TextLines.h"

namespace {

// Page geometry in millimetres from the paper's top left corner; with the header's constants Right
// is 198 and Width is 186.
constexpr double Top = PageMarginMm;
constexpr double Left = PageMarginMm;
constexpr double Right = PaperWidthMm - PageMarginMm;
constexpr double Width = Right - Left;
constexpr double CellPad = 1.5;  // left and right inside a table cell
constexpr double RowPad = 1.2;   // above and below a table row
constexpr double BoxPad = 2.0;   // inside a frame
constexpr double FrameRule = 0.2;
constexpr double ThinRule = 0.1;
constexpr double StrongRule = 0.3;
constexpr double SellerWidth = 92;
constexpr double ClientLeft = 112;  // where a window envelope shows the address
constexpr double ClientTop = 40;
constexpr double UnitWidth = 24;  // at most; a longer unit wraps
constexpr double LabelWidth = 70;
// 198 − 112 = 86 mm, so the totals and the acceptance frame line up with the client's frame above
// them.
constexpr double TotalsWidth = Right - ClientLeft;  // at least; in line with the client's block
constexpr double AcceptanceWidth = Right - ClientLeft;
// footer() compares this with the height of the wrapped legal lines to choose between the footer
// and the end of the flow.
constexpr double MaxLegalHeight = 20;  // beyond, the legal lines go after the content
// Assumes Total is the last enumerator; every per-style table here is indexed by int(style), so 8
// entries.
constexpr int StyleCount = int(TextStyle::Total) + 1;

// One entry per TextStyle in enum order; for example, index 5 is Title, 16 pt bold.
QFont StyleFont(TextStyle s) {
    static const struct {
        double points;
        bool bold;
    } styles[StyleCount] = {{9, false}, {9, true},  {7, false}, {7, true},
                            {12, true}, {16, true}, {11, true}, {10, true}};
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(styles[int(s)].points);
    f.setBold(styles[int(s)].bold);
    return f;
}

// The text without its blank lines at the start and its blank end.
QString Trimmed(const QString& text) {
    QString s = PageText(text);
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    int start = 0;
    for (int i = 0; i < s.size() && s[i].isSpace(); ++i)
        if (s[i] == QLatin1Char('\n')) start = i + 1;
    return s.mid(start);
}

// Millimetres measured with the fonts of one device.
class Metrics {
public:
    // kx_ and ky_ are device dots per millimetre, so 1200 dpi gives about 47.24. One QFontMetricsF
    // is held per style, in StyleCount order.
    explicit Metrics(QPaintDevice* device)
        : device_(device), kx_(device->logicalDpiX() / 25.4), ky_(device->logicalDpiY() / 25.4) {
        for (int s = 0; s < StyleCount; ++s) metrics_.emplace_back(StyleFont(TextStyle(s)), device);
    }
    // Device units are divided back into millimetres, the unit of every PageItem rect.
    double width(const QString& text, TextStyle s) const {
        return metrics_[int(s)].horizontalAdvance(text) / kx_;
    }
    double line(TextStyle s) const { return metrics_[int(s)].lineSpacing() / ky_; }
    double ascent(TextStyle s) const { return metrics_[int(s)].ascent() / ky_; }
    // The width is taken in millimetres and converted to device units for Qt's elision.
    QString elided(const QString& text, TextStyle s, double width) const {
        return metrics_[int(s)].elidedText(text, Qt::ElideRight, width * kx_);
    }

    QStringList wrap(const QString& text, TextStyle s, double width) const {
        return WrapText(text, StyleFont(s), width, device_);
    }

private:
    QPaintDevice* device_;
    double kx_;
    double ky_;
    std::vector<QFontMetricsF> metrics_;
};

// A vertical piece of the flow, a line or a little more; pages break between slices.
struct Slice {
    // Height excludes gapBefore. step adds the gap only when the slice is not the first on its
    // page.
    double height = 0;
    double gapBefore = 0;     // dropped at the top of a page
    QVector<PageItem> items;  // y from the slice's top
    bool keepWithPrevious = false;
    bool tableRow = false;  // the table header goes above it at the top of a page
    // An index into Composer::boxes_; -1 means the slice is outside any frame.
    int box = -1;           // the frame around consecutive slices of one box
};

// The horizontal extent of a frame; role and index tag the rule items frame() creates for it.
struct Box {
    double left;
    double right;
    bool framed;
    PageRole role;
    int index;
};

// Where the flow stands on the current page.
struct Cursor {
    // A fresh cursor sits at the top margin with the page empty and no box open; boxTop is where
    // the open box's frame starts.
    double y = Top;
    bool empty = true;
    int box = -1;
    double boxTop = 0;
};

// gapBefore is the extra space in millimetres that header() adds above this line.
struct StyledLine {
    QString text;
    TextStyle style;
    double gapBefore = 0;
};

class Composer {
public:
    // The totals are built here, so a document BuildTotals rejects throws before any slice is
    // made.
    Composer(const ClientDocument& doc, QPaintDevice* device)
        : doc_(doc), m_(device), totals_(BuildTotals(doc)) {}

    // Order matters: footer() must run first because it sets bottom_, which header() uses, and
    // legalInFooter_, which is tested below. The part calls append slices in reading order.
    // pageFooter runs after paginate because it needs the page count.
    DocumentLayout run() {
        footer();
        header();
        title();
        table();
        totals();
        blocks();
        acceptance();
        if (!legalInFooter_)
            flow(legal_, TextStyle::Small, Left, Width, PageRole::Legal, -1, -1, 5, false);
        DocumentLayout layout;
        // 186 × 273 mm with a 12 mm margin on every side.
        layout.printable = QRectF(Left, Top, Width, PaperHeightMm - 2 * PageMarginMm);
        layout.pages = paginate();
        for (int p = 0; p < layout.pages.size(); ++p)
            pageFooter(layout.pages[p], p, layout.pages.size());
        layout.totals = totals_;
        return layout;
    }

private:
    // A line of text at (x, y) aligned in `width`; nothing for an empty text.
    void text(QVector<PageItem>& items, PageRole role, int index, double x, double y, double width,
              const QString& t, TextStyle s, Qt::Alignment align = Qt::AlignLeft) const {
        // Because empty text adds no item, callers can pass QStringList::value() past the end
        // without checking.
        if (t.isEmpty()) return;
        PageItem it;
        it.role = role;
        it.index = index;
        it.text = t;
        it.style = s;
        // The text's own width sets the rect; a right alignment gives left = x + width − w. The
        // rect's height is the line spacing and its baseline is the ascent.
        const double w = m_.width(t, s);
        double left = x;
        if (align & Qt::AlignRight)
            left = x + width - w;
        else if (align & Qt::AlignHCenter)
            left = x + (width - w) / 2;
        it.rect = QRectF(left, y, w, m_.line(s));
        it.baseline = m_.ascent(s);
        items.append(it);
    }
    static void rule(QVector<PageItem>& items, PageRole role, int index, const QRectF& r,
                     bool light = false) {
        PageItem it;
        it.kind = PageItem::Kind::Rule;
        it.role = role;
        it.index = index;
        it.rect = r;
        it.light = light;
        items.append(it);
    }
    // The top and bottom bars span the full width, and the side bars are shortened by both bars'
    // thickness, so the four rectangles never overlap.
    static void frame(QVector<PageItem>& items, const Box& b, double top, double bottom) {
        const double w = b.right - b.left;
        const double h = bottom - top;
        rule(items, b.role, b.index, QRectF(b.left, top, w, FrameRule));
        rule(items, b.role, b.index, QRectF(b.left, bottom - FrameRule, w, FrameRule));
        rule(items, b.role, b.index, QRectF(b.left, top + FrameRule, FrameRule, h - 2 * FrameRule));
        rule(items, b.role, b.index,
             QRectF(b.right - FrameRule, top + FrameRule, FrameRule, h - 2 * FrameRule));
    }

    // The wrapped lines of `t`, a slice each, the first after `gap`.
    void flow(const QString& t, TextStyle s, double x, double width, PageRole role, int index,
              int box, double gap, bool keepFirst) {
        // Whitespace-only text adds no slice at all, so its gap and keepFirst are dropped with it.
        if (t.trimmed().isEmpty()) return;
        const QStringList lines = m_.wrap(t, s, width);
        for (int i = 0; i < lines.size(); ++i) {
            Slice sl;
            sl.height = m_.line(s);
            // Each wrapped line is its own slice, and only the first line carries the gap and
            // keepFirst. A page may therefore break between later lines unless the caller marks
            // them kept.
            sl.gapBefore = i == 0 ? gap : 0;
            sl.keepWithPrevious = i == 0 ? keepFirst : false;
            sl.box = box;
            text(sl.items, role, index, x, 0, width, lines[i], s);
            slices_.append(sl);
        }
    }
    // Consecutive lines of `lines` kept together from slice `from` on.
    void keepTogether(int from) {
        // Every slice after `from`, up to the current end, is marked kept. The run becomes one
        // group, and slices_[from] keeps its own flag, so the group can still start a page.
        for (int i = from + 1; i < slices_.size(); ++i) slices_[i].keepWithPrevious = true;
    }

    void footer() {
        // The legal height is n wrapped lines × the Small line spacing; up to 20 mm it goes in the
        // footer. The footer height adds the rule and 1.2 mm, the legal lines plus 0.8 mm, and one
        // Small line for the page line. bottom_ leaves a further 3 mm between the content and the
        // footer.
        legal_ = SellerLegalLines(doc_.seller).join(QLatin1Char('\n'));
        const double legal = legal_.isEmpty() ? 0
                                              : m_.wrap(legal_, TextStyle::Small, Width).size() *
                                                    m_.line(TextStyle::Small);
        legalInFooter_ = legal <= MaxLegalHeight;
        footerHeight_ = FrameRule + 1.2 + (legalInFooter_ && legal > 0 ? legal + 0.8 : 0) +
                        m_.line(TextStyle::Small);
        bottom_ = PaperHeightMm - PageMarginMm - footerHeight_ - 3;
    }

    void pageFooter(QVector<PageItem>& items, int page, int pages) const {
        // The steps mirror footer()'s heights: the rule at the footer's top, the centred legal
        // lines below it, and the page line on the last line of the printable area.
        double y = PaperHeightMm - PageMarginMm - footerHeight_;
        rule(items, PageRole::Legal, -1, QRectF(Left, y, Width, ThinRule));
        y += FrameRule + 1.2;
        if (legalInFooter_ && !legal_.isEmpty()) {
            for (const QString& l : m_.wrap(legal_, TextStyle::Small, Width)) {
                text(items, PageRole::Legal, -1, Left, y, Width, l, TextStyle::Small,
                     Qt::AlignHCenter);
                y += m_.line(TextStyle::Small);
            }
        }
        y = PaperHeightMm - PageMarginMm - m_.line(TextStyle::Small);
        const QString number = QStringLiteral("Page %1/%2").arg(page + 1).arg(pages);
        const double numberWidth = m_.width(number, TextStyle::Small);
        // Both parts are trimmed after joining, so a missing title or reference leaves no stray
        // space.
        const QString name =
            QStringList{doc_.title.trimmed(), ReferenceText(doc_)}.join(QLatin1Char(' ')).trimmed();
        // A reminder of what page 1 prints in full: shortened rather than run into the number.
        text(items, PageRole::PageLine, page, Left, y, Width,
             m_.elided(PageText(name), TextStyle::Small, Width - numberWidth - 5),
             TextStyle::Small);
        text(items, PageRole::PageLine, page, Left, y, Width, number, TextStyle::Small,
             Qt::AlignRight);
    }

    // The issuer at the left, the client in a frame at the right; one above the other when
    // together they would not fit a page.
    void header() {
        // A strong seller line uses the Name style. The first client line is Strong, and the first
        // worksite line is SmallStrong with 2.5 mm above it.
        QVector<StyledLine> seller;
        for (const SellerLine& l : SellerHeaderLines(doc_.seller))
            seller.append({l.text, l.strong ? TextStyle::Name : TextStyle::Body});
        QVector<StyledLine> client;
        const QStringList who = ClientLines(doc_.client);
        for (int i = 0; i < who.size(); ++i)
            client.append({who[i], i == 0 ? TextStyle::Strong : TextStyle::Body});
        const QStringList site = WorksiteLines(doc_.client);
        for (int i = 0; i < site.size(); ++i)
            client.append(
                {site[i], i == 0 ? TextStyle::SmallStrong : TextStyle::Body, i == 0 ? 2.5 : 0.0});
        // With no header at all, slices_ stays empty, so title() uses no gap.
        if (seller.isEmpty() && client.isEmpty()) return;

        const Box clientBox{ClientLeft, Right, true, PageRole::Client, -1};
        const double clientInner = Right - ClientLeft - 2 * BoxPad;
        // One slice holds both blocks: the seller at its top, and the client frame starting 40 −
        // 12 = 28 mm lower, i.e. 40 mm from the paper's top. Its height is the taller of the two.
        Slice h;
        double y = 0;
        for (const StyledLine& l : seller)
            for (const QString& part : m_.wrap(l.text, l.style, SellerWidth)) {
                text(h.items, PageRole::Seller, -1, Left, y, SellerWidth, part, l.style);
                y += m_.line(l.style);
            }
        h.height = y;
        if (!client.isEmpty()) {
            const double top = ClientTop - Top;
            double cy = top + BoxPad;
            for (const StyledLine& l : client) {
                cy += l.gapBefore;
                for (const QString& part : m_.wrap(l.text, l.style, clientInner)) {
                    text(h.items, PageRole::Client, -1, ClientLeft + BoxPad, cy, clientInner, part,
                         l.style);
                    cy += m_.line(l.style);
                }
            }
            cy += BoxPad;
            frame(h.items, clientBox, top, cy);
            h.height = std::max(h.height, cy);
        }
        // If the single slice is taller than a page, the header falls back to one slice per
        // wrapped line. The seller lines then span the full width and the client lines sit in a
        // registered box, so the frame is drawn piece by piece on each page.
        if (h.height <= bottom_ - Top) {
            slices_.append(h);
            return;
        }
        for (const StyledLine& l : seller)
            flow(l.text, l.style, Left, Width, PageRole::Seller, -1, -1, 0, false);
        boxes_.append(clientBox);
        for (int i = 0; i < client.size(); ++i)
            flow(client[i].text, client[i].style, ClientLeft + BoxPad, clientInner,
                 PageRole::Client, -1, boxes_.size() - 1, i == 0 ? 4 : client[i].gapBefore, false);
    }

    void title() {
        const QString title = PageText(doc_.title).trimmed();
        const QString reference = PageText(ReferenceText(doc_));
        const int first = slices_.size();
        // 8 mm separates the title from the header; there is no gap when the title opens the page.
        const double gap = slices_.isEmpty() ? 0 : 8;
        // Title, 4 mm, then reference, on one line only if the total is within 186 mm; otherwise
        // they are flowed as separate lines.
        const double together =
            m_.width(title, TextStyle::Title) + 4 + m_.width(reference, TextStyle::Reference);
        if (!title.isEmpty() && !reference.isEmpty() && together <= Width) {
            Slice s;
            s.gapBefore = gap;
            s.height = m_.line(TextStyle::Title);
            text(s.items, PageRole::Title, -1, Left, 0, Width, title, TextStyle::Title);
            // On the title's baseline.
            text(s.items, PageRole::Title, -1, Left + m_.width(title, TextStyle::Title) + 4,
                 m_.ascent(TextStyle::Title) - m_.ascent(TextStyle::Reference), Width, reference,
                 TextStyle::Reference);
            slices_.append(s);
        } else {
            flow(title, TextStyle::Title, Left, Width, PageRole::Title, -1, -1, gap, false);
            // Passing keepFirst keeps the reference line with the title above it.
            flow(reference, TextStyle::Reference, Left, Width, PageRole::Title, -1, -1, 0, true);
        }
        // The label column is the widest "label :" in Strong, capped at 70 mm, so longer labels
        // wrap. The no-break space keeps the colon with its word.
        double labels = 0;
        for (const LabelValue& d : doc_.details)
            labels =
                std::max(labels, m_.width(PageText(d.label).trimmed() + QStringLiteral("\u00a0:"),
                                          TextStyle::Strong));
        labels = std::min(labels, LabelWidth);
        for (int i = 0; i < doc_.details.size(); ++i) {
            const LabelValue& d = doc_.details[i];
            const QString label = PageText(d.label).trimmed();
            const QStringList l = label.isEmpty() ? QStringList()
                                                  : m_.wrap(label + QStringLiteral("\u00a0:"),
                                                            TextStyle::Strong, labels);
            // Values start 2 mm right of the label column, or at the left margin when no label has
            // width.
            const double valueLeft = Left + (labels > 0 ? labels + 2 : 0);
            const QStringList v = m_.wrap(d.value, TextStyle::Body, Right - valueLeft);
            // Row j pairs the j-th label line with the j-th value line; the shorter side yields
            // empty strings, which text() skips.
            for (int j = 0; j < std::max(l.size(), v.size()); ++j) {
                Slice s;
                s.height = m_.line(TextStyle::Body);
                s.gapBefore = i == 0 && j == 0 ? 2 : 0;
                text(s.items, PageRole::Detail, i, Left, 0, labels, l.value(j), TextStyle::Strong);
                text(s.items, PageRole::Detail, i, valueLeft, 0, Right - valueLeft, v.value(j),
                     TextStyle::Body);
                slices_.append(s);
            }
        }
        // Title, reference and all details become one group, starting at the title's slice.
        keepTogether(first);
    }

    void table() {
        // Column 0 takes whatever width the others leave; every other column gets its widest
        // caption or cell plus 2 × CellPad.
        const QVector<LineColumn> columns = LineColumns(doc_);
        QVector<QStringList> cells;
        for (const DocumentLine& l : doc_.lines) cells.append(LineCells(doc_, l));
        const int unit = 2;  // the unit column wraps like the designation, in a narrow width
        QVector<double> widths(columns.size(), 0);
        for (int c = 1; c < columns.size(); ++c) {
            double w = m_.width(columns[c].caption, TextStyle::Strong);
            const double header = w;
            for (const QStringList& row : cells)
                w = std::max(w, m_.width(PageText(row[c]), TextStyle::Body));
            // For example, a 10 mm caption with cells up to 30 mm gives max(10, min(30, 21)) = 21
            // mm, so the unit column is 24 mm wide.
            if (c == unit) w = std::max(header, std::min(w, UnitWidth - 2 * CellPad));
            widths[c] = w + 2 * CellPad;
        }
        double others = 0;
        for (int c = 1; c < columns.size(); ++c) others += widths[c];
        // Column 0 gets at least 30 mm; for example, other columns totalling 120 mm leave 186 −
        // 120 = 66 mm for it.
        widths[0] = std::max(30.0, Width - others);
        QVector<double> x(columns.size(), Left);
        for (int c = 1; c < columns.size(); ++c) x[c] = x[c - 1] + widths[c - 1];

        const TextStyle head = TextStyle::Strong;
        Slice h;
        h.gapBefore = 6;
        // The header height is a strong rule, padding, one caption line, padding and a strong
        // rule.
        h.height = StrongRule + RowPad + m_.line(head) + RowPad + StrongRule;
        rule(h.items, PageRole::TableHeader, -1, QRectF(Left, 0, Width, StrongRule));
        for (int c = 0; c < columns.size(); ++c)
            text(h.items, PageRole::TableHeader, -1, x[c] + CellPad, StrongRule + RowPad,
                 widths[c] - 2 * CellPad, columns[c].caption, head,
                 columns[c].number ? Qt::AlignRight : Qt::AlignLeft);
        rule(h.items, PageRole::TableHeader, -1,
             QRectF(Left, h.height - StrongRule, Width, StrongRule));
        // This copy without the 6 mm gap is what step places above the rows at the top of each
        // later page.
        header_ = h;
        header_.gapBefore = 0;
        slices_.append(h);

        const double line = m_.line(TextStyle::Body);
        for (int i = 0; i < cells.size(); ++i) {
            QVector<QStringList> wrapped(columns.size());
            int n = 1;
            for (int c = 0; c < columns.size(); ++c) {
                // Number cells are never wrapped: one right-aligned line each.
                wrapped[c] = columns[c].number
                                 ? QStringList{PageText(cells[i][c])}
                                 : m_.wrap(cells[i][c], TextStyle::Body, widths[c] - 2 * CellPad);
                n = std::max(n, int(wrapped[c].size()));
            }
            for (int j = 0; j < n; ++j) {
                Slice s;
                s.tableRow = true;
                // Continuation lines stay with their row's first line, so a row never splits, and
                // the first row stays with the header slice.
                s.keepWithPrevious = j > 0 || i == 0;
                // RowPad goes above a row's first line and below its last; the last slice also
                // gets the grey rule at its bottom.
                const double top = j == 0 ? RowPad : 0;
                s.height = top + line + (j == n - 1 ? RowPad : 0);
                for (int c = 0; c < columns.size(); ++c)
                    text(s.items, PageRole::Row, i, x[c] + CellPad, top, widths[c] - 2 * CellPad,
                         wrapped[c].value(j), TextStyle::Body,
                         columns[c].number ? Qt::AlignRight : Qt::AlignLeft);
                if (j == n - 1)
                    rule(s.items, PageRole::Row, i,
                         QRectF(Left, s.height - ThinRule, Width, ThinRule), true);
                slices_.append(s);
            }
        }
    }

    // At the right, never apart from the last line of the table.
    void totals() {
        const QVector<TotalRow> rows = TotalRows(doc_, totals_);
        auto style = [](const TotalRow& r) {
            return r.strong ? TextStyle::Total : TextStyle::Body;
        };
        // Only rows with an amount set the columns. A row without one is a note, printed Small
        // across the full width.
        double amounts = 0, labels = 0;
        for (const TotalRow& r : rows) {
            if (r.amount.isEmpty()) continue;
            amounts = std::max(amounts, m_.width(r.amount, style(r)));
            labels = std::max(labels, m_.width(PageText(r.label), style(r)));
        }
        // Labels are capped so that label, 6 mm and amount always fit within 186 mm.
        labels = std::min(labels, Width - amounts - 6);
        // For example, 40 mm of labels and 25 mm of amounts give 71 mm, raised to 86, so left =
        // 198 − 86 = 112.
        const double width = std::min(Width, std::max(TotalsWidth, labels + 6 + amounts));
        const double left = Right - width;
        const int first = slices_.size();
        for (const TotalRow& r : rows) {
            const TextStyle s = r.amount.isEmpty() ? TextStyle::Small : style(r);
            const QStringList lines =
                m_.wrap(r.label, s, r.amount.isEmpty() ? width : width - amounts - 6);
            for (int j = 0; j < lines.size(); ++j) {
                Slice sl;
                // A rule-above row is 1.8 mm taller, with a 0.2 mm rule drawn 0.4 mm from its top.
                const double above = j == 0 && r.ruleAbove ? 1.8 : 0;
                sl.height = above + m_.line(s) + (j == lines.size() - 1 ? 0.8 : 0);
                if (above > 0) rule(sl.items, PageRole::Totals, -1, QRectF(left, 0.4, width, 0.2));
                text(sl.items, PageRole::Totals, -1, left, above, width, lines[j], s);
                // The amount is printed once, right-aligned on the first line of a wrapped label.
                if (j == 0)
                    text(sl.items, PageRole::Totals, -1, left, above, width, r.amount, s,
                         Qt::AlignRight);
                slices_.append(sl);
            }
        }
        // The totals' first slice gets 3 mm and is kept with the table's last row, and all the
        // totals form one group.
        if (slices_.size() > first) {
            slices_[first].gapBefore = 3;
            slices_[first].keepWithPrevious = true;
            keepTogether(first);
        }
    }

    // Notes, terms and mentions: boxes that grow with their text and go on over the pages.
    void blocks() {
        for (int i = 0; i < doc_.texts.size(); ++i) {
            const TextBlock& b = doc_.texts[i];
            // A block whose text is blank is skipped together with its caption.
            const QString t = Trimmed(b.text);
            if (t.trimmed().isEmpty()) continue;
            const QString caption = PageText(b.caption).trimmed();
            const bool captioned = !caption.isEmpty();
            // The caption takes the 5 mm gap and stays outside the frame. The text then follows it
            // by 1 mm, kept with it; without a caption the text takes the 5 mm itself.
            if (captioned)
                flow(caption, TextStyle::Strong, Left, Width, PageRole::Block, i, -1, 5, false);
            int box = -1;
            if (b.framed) {
                boxes_.append({Left, Right, true, PageRole::Block, i});
                box = boxes_.size() - 1;
            }
            const int first = slices_.size();
            // Framed text is inset by BoxPad on both sides, within the full-width frame.
            const double inset = b.framed ? BoxPad : 0;
            flow(t, TextStyle::Body, Left + inset, Width - 2 * inset, PageRole::Block, i, box,
                 captioned ? 1 : 5, captioned);
            // Neither a first line alone at the bottom of a page nor a last one alone at the top.
            if (slices_.size() > first + 1) slices_[first + 1].keepWithPrevious = true;
            if (slices_.size() > first + 2) slices_.last().keepWithPrevious = true;
        }
    }

    // Where the client signs: a frame at the right, never alone at the top of a page.
    void acceptance() {
        if (!doc_.acceptance) return;
        // The frame is 86 mm wide at the right margin.
        boxes_.append({Right - AcceptanceWidth, Right, true, PageRole::Acceptance, -1});
        const int box = boxes_.size() - 1;
        const double x = Right - AcceptanceWidth + BoxPad;
        const double w = AcceptanceWidth - 2 * BoxPad;
        const int first = slices_.size();
        // The title and each line pass keepFirst, so every slice stays with the one before it, and
        // the frame starts only together with the content preceding it.
        flow(doc_.acceptance->title, TextStyle::Strong, x, w, PageRole::Acceptance, -1, box, 6,
             true);
        const QStringList& lines = doc_.acceptance->lines;
        for (int i = 0; i < lines.size(); ++i) {
            flow(lines[i], TextStyle::Body, x, w, PageRole::Acceptance, -1, box, 2, true);
            // Extra height under each line: 6 mm, and 18 mm under the last.
            slices_.last().height += i == lines.size() - 1 ? 18 : 6;  // room to write
        }
        // If the title flows to nothing, the first line's 2 mm gap is replaced by 6. keepTogether
        // then makes the whole frame one group.
        if (slices_.size() > first) {
            slices_[first].gapBefore = 6;
            keepTogether(first);
        }
    }

    // A null `out` is the dry run that fits() uses to measure without building items.
    void place(const QVector<PageItem>& items, double y, QVector<PageItem>* out) const {
        if (!out) return;
        for (PageItem it : items) {
            it.rect.translate(0, y);
            out->append(it);
        }
    }
    // BoxPad goes below the box's last slice before the frame is drawn from boxTop to the new y.
    void closeBox(Cursor& c, QVector<PageItem>* out) const {
        c.y += BoxPad;
        if (out && boxes_[c.box].framed) frame(*out, boxes_[c.box], c.boxTop, c.y);
        c.box = -1;
    }
    // The steps run in order: close the box the slice leaves; at a page's top put the header above
    // a table row, otherwise add the gap; open the slice's box with BoxPad above; then place the
    // slice.
    void step(Cursor& c, const Slice& s, QVector<PageItem>* out) const {
        if (c.box >= 0 && s.box != c.box) closeBox(c, out);
        if (c.empty && s.tableRow) {
            place(header_.items, c.y, out);
            c.y += header_.height;
        } else if (!c.empty) {
            c.y += s.gapBefore;
        }
        if (s.box >= 0 && c.box != s.box) {
            c.box = s.box;
            c.boxTop = c.y;
            c.y += BoxPad;
        }
        place(s.items, c.y, out);
        c.y += s.height;
        c.empty = false;
    }
    // The run is stepped on a copy of the cursor. An open box's pending bottom padding counts
    // against bottom_, and 1e-9 absorbs rounding.
    bool fits(const Cursor& c, int from, int to) const {
        Cursor t = c;
        for (int i = from; i < to; ++i) step(t, slices_[i], nullptr);
        return t.y + (t.box >= 0 ? BoxPad : 0) <= bottom_ + 1e-9;
    }

    // Greedy by groups of slices kept together; a group taller than a page breaks where it must.
    QVector<QVector<PageItem>> paginate() const {
        // The first page exists from the start. newPage closes an open frame on the old page, and
        // the next slice of that box reopens it on the new one.
        QVector<QVector<PageItem>> pages(1);
        Cursor c;
        auto newPage = [&] {
            if (c.box >= 0) closeBox(c, &pages.last());
            pages.append(QVector<PageItem>());
            c = Cursor();
        };
        Paginate(slices_.size(),
                 {[&](int i) { return slices_[i].keepWithPrevious; }, [&] { return c.empty; },
                  [&](int from, int to) { return fits(c, from, to); },
                  [&](int i) { step(c, slices_[i], &pages.last()); }, newPage});
        // A box still open after the last slice is closed on the last page.
        if (c.box >= 0) closeBox(c, &pages.last());
        return pages;
    }

    const ClientDocument& doc_;
    Metrics m_;
    DocumentTotals totals_;
    QVector<Slice> slices_;
    QVector<Box> boxes_;
    Slice header_;
    QString legal_;
    bool legalInFooter_ = true;
    double footerHeight_ = 0;
    double bottom_ = 0;
};

}  // namespace

DocumentLayout LayOutDocument(const ClientDocument& doc) {
    // The buffer is never opened and nothing is painted; the writer only supplies 1200 dpi font
    // metrics for the layout.
    QBuffer nowhere;
    QPdfWriter reference(&nowhere);
    reference.setResolution(PdfResolution);
    return Composer(doc, &reference).run();
}

void PaintLayout(QPainter& painter, QPagedPaintDevice& device, const DocumentLayout& layout) {
    // Device dots per millimetre, used to convert every item's rect.
    const double kx = device.logicalDpiX() / 25.4;
    const double ky = device.logicalDpiY() / 25.4;
    // A printer that keeps its margins puts the origin inside them.
    QPointF origin;
    const QPageLayout page = device.pageLayout();
    // Only in standard mode does the device place its origin inside the margins, so item positions
    // are shifted by them; in full-page mode the origin stays at the paper's corner.
    if (page.mode() == QPageLayout::StandardMode) {
        const QMarginsF m = page.margins(QPageLayout::Millimeter);
        origin = QPointF(m.left(), m.top());
    }
    std::vector<QFont> fonts;
    for (int s = 0; s < StyleCount; ++s) fonts.push_back(StyleFont(TextStyle(s)));
    painter.save();
    painter.setPen(Qt::black);
    for (int p = 0; p < layout.pages.size(); ++p) {
        // The device's first page is already open, so a new page is requested only from the second
        // on. Failure throws with a French message.
        if (p > 0 && !device.newPage())
            throw VelmoError(QStringLiteral("La page %1 n'a pas pu être commencée.").arg(p + 1));
        for (const PageItem& it : layout.pages[p]) {
            const QRectF r((it.rect.left() - origin.x()) * kx, (it.rect.top() - origin.y()) * ky,
                           it.rect.width() * kx, it.rect.height() * ky);
            if (it.kind == PageItem::Kind::Rule) {
                // At a screen's resolution a rule of 0.2 mm is less than a dot: drawn as one.
                QRectF rule = r;
                // Each side is at least one device unit.
                if (rule.width() < 1) rule.setWidth(1);
                if (rule.height() < 1) rule.setHeight(1);
                painter.fillRect(rule, it.light ? QColor(160, 160, 160) : QColor(Qt::black));
            } else {
                painter.setFont(fonts[size_t(it.style)]);
                // Text is drawn at its baseline, the rect's top plus the baseline converted to
                // device units.
                painter.drawText(QPointF(r.left(), r.top() + it.baseline * ky), it.text);
            }
        }
    }
    painter.restore();
}

void PaintDocument(QPainter& painter, QPagedPaintDevice& device, const ClientDocument& doc) {
    PaintLayout(painter, device, LayOutDocument(doc));
}

QByteArray DocumentPdf(const ClientDocument& doc, PdfFlavour flavour) {
    const DocumentLayout layout = LayOutDocument(doc);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer and painter live in an inner scope, so they are gone before the bytes are
    // returned.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        // A4 portrait with zero margins, so PaintLayout's origin is the paper's corner.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (flavour == PdfFlavour::PdfA1b) writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        // The PDF title metadata is the document's title and reference, joined by a space.
        writer.setTitle(
            QStringList{doc.title.trimmed(), doc.reference.trimmed()}.join(QLatin1Char(' ')));
        writer.setCreator(QStringLiteral("Velmo"));
        QPainter painter;
        // If the painter cannot begin on the writer, this throws before anything is painted.
        if (!painter.begin(&writer))
            throw VelmoError(QStringLiteral("Le document PDF n'a pas pu être préparé."));
        PaintLayout(painter, writer, layout);
        painter.end();
    }
    return bytes;
}
