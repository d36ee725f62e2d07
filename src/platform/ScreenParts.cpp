/*
 * Builds shared screen pieces: clickable category labels with their own accessibility interface, a
 * hidden panel of per-row delete buttons, grid and layout helpers, a filter that keeps a window's
 * least size, and a widget that puts help beside or around content depending on width. Mouse
 * clicks, Space or Enter, Alt+digit shortcuts and accessibility presses all end in the label's
 * onClick. A label's current flag and optional preview palette together decide its weight, colour
 * and painting. The delete panel stays hidden until offer shows it, and it hides itself again
 * after any button click.
 */
#include "platform/ScreenParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"

namespace {

// Presents a CategoryLabel as a checkable button whose checked state follows isCurrent, so
// assistive tools can announce the current category and press it.
class CategoryLabelAccessible : public QAccessibleWidget {
public:
    explicit CategoryLabelAccessible(CategoryLabel* label)
        : QAccessibleWidget(label, QAccessible::Button), label_(label) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? label_->text() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = label_->isCurrent();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && label_->onClick) label_->onClick();
    }

private:
    CategoryLabel* label_;
};

// Returns nullptr for every other object so that Qt falls back to its default interfaces.
QAccessibleInterface* CategoryLabelFactory(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<CategoryLabel*>(object))
        return new CategoryLabelAccessible(label);
    return nullptr;
}

}  // namespace

CategoryLabel::CategoryLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // A function-local static initialises once, so the factory is installed by the first label
    // only.
    static const bool factory = [] {
        QAccessible::installFactory(CategoryLabelFactory);
        return true;
    }();
    Q_UNUSED(factory);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
    // Room on the left for the mark of the current one.
    setContentsMargins(12, 4, 6, 4);
    // An interface made while the label was still being built would announce static text.
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(this);
        a && a->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(a));
}

void CategoryLabel::mousePressEvent(QMouseEvent* event) {
    // The handler runs on the left-button press; the event is not passed on to QLabel.
    if (event->button() == Qt::LeftButton && onClick) onClick();
}

void CategoryLabel::keyPressEvent(QKeyEvent* event) {
    // Only Space, Return and Enter activate; other keys go to QLabel, so focus keys keep working.
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onClick) onClick();
            return;
        default:
            QLabel::keyPressEvent(event);
    }
}

const Palette& CategoryLabel::shownPalette() const {
    // Once setPreview has run, the preview palette overrides the current one for weight and
    // painting.
    return preview_ ? *preview_ : CurrentPalette();
}

void CategoryLabel::setPreview(const Palette& palette) {
    preview_ = palette;
    // Recolours the text, then reuses setCurrent to recompute weight and repaint from the preview.
    SetLabelColour(this, current_ ? palette.activeLabel.text : palette.label.text);
    setCurrent(current_);
}

void CategoryLabel::setCurrent(bool current) {
    current_ = current;
    QFont f = font();
    // When activeByWeight is true, only the current label is bold; when it is false, every label
    // is bold and the background and marker mark the current one.
    f.setBold(current || !shownPalette().activeByWeight);
    setFont(f);
    update();
}

// Order matters: background and marker go first, QLabel's text is drawn over them, and the dotted
// focus frame goes on top.
void CategoryLabel::paintEvent(QPaintEvent* event) {
    if (current_) {
        const Palette& palette = shownPalette();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (palette.activeLabel.back.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.activeLabel.back);
            // The half-pixel inset keeps the antialiased edge inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        // A 4-pixel bar at x=2, inset 3 pixels top and bottom, sitting in the 12-pixel left
        // margin.
        p.fillRect(QRect(2, 3, 4, height() - 6), palette.activeMarker);
    }
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

DeletePanel::DeletePanel(QWidget* parent, const Geometry& g, const QString& accessibleName,
                         const QString& toolTip)
    : QFrame(parent), firstRow_(g.firstRow) {
    setObjectName(QStringLiteral("PN_Suppression"));
    setFixedSize(26, g.height);
    SetBackgroundColour(this, CurrentPalette().deletePanel);
    for (int k = 1; k <= g.count; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SB_Suppr%1").arg(k));
        b->setIcon(WasteBinIcon());
        b->setAutoRaise(true);
        // For example, with firstRowTop 30 and rowHeight 24, button 2 sits at y=55 and is 22
        // pixels high.
        b->setGeometry(3, g.firstRowTop + (k - 1) * g.rowHeight + 1, 20, g.rowHeight - 2);
        // The name uses firstRow+k while the handler gets firstRow+k-1, so with firstRow 0 the
        // first button is named with 1 and deletes row 0.
        b->setAccessibleName(accessibleName.arg(g.firstRow + k));
        b->setToolTip(toolTip);
        const int row = g.firstRow + k - 1;
        QObject::connect(b, &QToolButton::clicked, this, [this, row] {
            // Hide's destructor runs after RunGuarded returns or throws, so the panel closes after
            // every click.
            struct Hide {
                QWidget* panel;
                ~Hide() { panel->hide(); }
            } hide{this};
            if (onDelete) RunGuarded([&] { onDelete(row); }, window());
        });
        buttons << b;
    }
    // What stands beside it keeps its place when the panel comes and goes.
    QSizePolicy keep = sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    setSizePolicy(keep);
    hide();
}

void DeletePanel::offer(const QString& hint, const std::function<bool(int row)>& deletable) {
    Dialogs::ShowInfo(hint, window());
    placeButtons(deletable);
    show();
}

void DeletePanel::placeButtons(const std::function<bool(int row)>& deletable) {
    // Button k stands for row firstRow_+k, and deletable is asked once per button.
    for (int k = 0; k < buttons.size(); ++k) buttons[k]->setVisible(deletable(firstRow_ + k));
}

void DeletePanel::setRowButtonVisible(int row, bool visible) {
    const int k = row - firstRow_;
    // Rows outside the panel's range are ignored.
    if (k >= 0 && k < buttons.size()) buttons[k]->setVisible(visible);
}

void PrepareRecapGrid(Grid* grid) {
    grid->clearRows();
    // Dropping to zero rows before setting six leaves no old row behind.
    grid->setRowCount(0);
    grid->setRowCount(6);
    grid->setColumnWidths({450, 75});
    grid->applyPalette(CurrentPalette());
}

void MakeGrowingGrid(Grid* grid, int stretchColumn) {
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setStretchColumn(stretchColumn);
    // With both scroll bars off, the minimum width and fixed height equal the full grid, so all of
    // it is always shown and the surrounding layout grows instead.
    grid->setMinimumWidth(grid->fullWidth());
    grid->setFixedHeight(grid->fullHeight());
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab goes on to the next control; the arrows move from cell to cell.
    grid->setTabKeyNavigation(false);
}

namespace {
// Keeps a window's least size at `least` or what its content needs, whichever is larger, as
// parts of it come and go; a window left smaller than that grows.
class LeastSize : public QObject {
public:
    // Parented to the window, so it is deleted with it.
    LeastSize(QWidget* window, const QSize& least) : QObject(window), least_(least) {}

    void apply(QWidget* window) const {
        QLayout* layout = window->layout();
        // For example, with least 400x300 and a layout minimum of 500x250, needed becomes 500x300,
        // and a 450x320 window is resized to 500x320.
        QSize needed = least_;
        if (layout) {
            needed = needed.expandedTo(layout->totalMinimumSize());
            // Wrapped lines need more height the narrower the window is.
            if (layout->hasHeightForWidth())
                needed.setHeight(std::max(needed.height(), layout->minimumHeightForWidth(std::max(
                                                               window->width(), needed.width()))));
        }
        // Setting it only when it changes avoids triggering another layout request for nothing.
        if (window->minimumSize() != needed) window->setMinimumSize(needed);
        // Maximised and full-screen windows keep their size.
        if (!window->isMaximized() && !window->isFullScreen() &&
            (window->width() < needed.width() || window->height() < needed.height()))
            window->resize(window->size().expandedTo(needed));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window's layout has just been brought up to date.
        if (event->type() == QEvent::LayoutRequest) apply(static_cast<QWidget*>(watched));
        // Returning false lets the window handle the event as usual.
        return false;
    }

private:
    QSize least_;
};
}  // namespace

void AllowGrowth(QWidget* dialog, const QSize& least) {
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* keeper = new LeastSize(dialog, least);
    dialog->installEventFilter(keeper);
    // Applied once at once; later layout requests keep it up to date, and the window starts at
    // least at its size hint.
    keeper->apply(dialog);
    dialog->resize(dialog->minimumSize().expandedTo(dialog->sizeHint()));
}

QVBoxLayout* FlushColumn(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    // A negative spacing keeps the style's default.
    if (spacing >= 0) column->setSpacing(spacing);
    return column;
}

namespace {
QHBoxLayout* RowUpTo(QWidget* content, int widest, bool centred) {
    content->setMaximumWidth(widest);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (centred) row->addStretch(1);
    // A stretch of 1000 against the side stretches of 1 gives the content nearly all the width up
    // to widest; only the rest goes to the stretch(es).
    row->addWidget(content, 1000);
    row->addStretch(1);
    return row;
}
}  // namespace

QHBoxLayout* CentredRow(QWidget* content, int widest) {
    return RowUpTo(content, widest, true);
}

QHBoxLayout* LeadingRow(QWidget* content, int widest) {
    return RowUpTo(content, widest, false);
}

void PlaceCard(QVBoxLayout* outer, QWidget* card, int widest) {
    // Stretches of 1 above and 2 below put the card a third of the way down the spare height.
    outer->addStretch(1);
    outer->addLayout(CentredRow(card, widest));
    outer->addStretch(2);
}

HelpBeside::HelpBeside(QWidget* content, QWidget* help, int besideFrom, int contentWidest,
                       Narrow narrow, QWidget* parent)
    : QWidget(parent),
      content_(content),
      help_(help),
      besideFrom_(besideFrom),
      contentWidest_(contentWidest),
      narrow_(narrow) {
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    content->setParent(this);
    help->setParent(this);
    // Width 0 gives the stacked arrangement unless besideFrom is 0 or less.
    arrange(0);
}

bool HelpBeside::helpBeside() const {
    return layout_->direction() == QBoxLayout::LeftToRight;
}

void HelpBeside::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rearranges only when the width crosses besideFrom: with 800, going from 799 to 800 moves the
    // help beside, while going from 900 to 850 does nothing.
    if ((width() >= besideFrom_) != helpBeside()) arrange(width());
}

void HelpBeside::arrange(int width) {
    // Both are taken out first so they can be re-added in the order the new direction needs.
    layout_->removeWidget(content_);
    layout_->removeWidget(help_);
    if (width >= besideFrom_) {
        layout_->setDirection(QBoxLayout::LeftToRight);
        // Side by side, the content is capped at contentWidest unless its own minimum needs more.
        content_->setMaximumWidth(std::max(contentWidest_, content_->minimumSizeHint().width()));
        layout_->addWidget(content_, 1);
        layout_->addWidget(help_, 1);
    } else {
        content_->setMaximumWidth(QWIDGETSIZE_MAX);
        layout_->setDirection(QBoxLayout::TopToBottom);
        // Stacked, the help takes the spare height and the content keeps its natural height.
        if (narrow_ == HelpAbove) layout_->addWidget(help_, 1);
        layout_->addWidget(content_, 0);
        if (narrow_ == HelpBelow) layout_->addWidget(help_, 1);
    }
}

CategoryLabel* AddPanelLabel(QFrame* panel, int number, const QString& caption,
                             std::function<void()> onClick) {
    auto* label = new CategoryLabel(caption, panel);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(15);
    label->setFont(font);
    label->onClick = std::move(onClick);
    auto* layout = static_cast<QVBoxLayout*>(panel->layout());
    // Inserts before the layout's last item so that item stays at the end; the panel must already
    // have a QVBoxLayout.
    layout->insertWidget(layout->count() - 1, label);
    // Numbers 1 to 9 get Alt+1 to Alt+9 on the whole window; for example, 3 gives Alt+3.
    if (number >= 1 && number <= 9) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + number)), panel->window());
        QObject::connect(shortcut, &QShortcut::activated, label, [label] {
            // A hidden label ignores its shortcut.
            if (label->isVisible() && label->onClick) label->onClick();
        });
        label->setToolTip(QStringLiteral("Alt+%1").arg(number));
    }
    return label;
}
