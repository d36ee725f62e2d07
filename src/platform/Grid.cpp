/*
 * Implements Grid, a table widget whose columns are described by GridColumn records. A custom
 * header paints per-column colours and shrinks captions that are too wide, and a delegate draws
 * each cell with the grid's masked text, colours and weight, editing it in a single-line editor.
 * Cell text is stored unmasked; displayText applies grouping, decimals and blank-zero only when
 * painting. An edit passes through Grid::edit (editable flag and before-edit veto), then the
 * delegate's createEditor and setEditorData, then editorCommitted, which checks numbers, stores
 * the normalised text and calls the after-edit handler. The editor_ pointer links these steps: it
 * is set when an editor is created, cleared on commit or close, and read by the arrow-key filter.
 */
#include "platform/Grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cmath>

#include "data/Numbers.h"
#include "platform/Colours.h"
#include "platform/Guard.h"

// Starts from a default GridColumn (Text kind, no grouping, empty defaultText) and sets only
// caption, width and editability; integer and decimal are built on top of it.
GridColumn GridColumn::text(const QString& caption, int width, bool editable) {
    GridColumn c;
    c.caption = caption;
    c.width = width;
    c.editable = editable;
    return c;
}

// Builds on text() so caption, width and editable are set in one place; grouping and the "0"
// default make an unset cell read and sum as zero.
GridColumn GridColumn::integer(const QString& caption, int width, bool editable) {
    GridColumn c = text(caption, width, editable);
    c.kind = Kind::Integer;
    c.grouping = true;
    c.defaultText = QStringLiteral("0");
    return c;
}

// Layered on integer(), so a decimal column also groups thousands and reads "0" when unset; only
// kind and decimals differ, e.g. decimal with 2 decimals shows a stored "1234.5" through
// displayText with two decimals.
GridColumn GridColumn::decimal(const QString& caption, int width, int decimals, bool editable) {
    GridColumn c = integer(caption, width, editable);
    c.kind = Kind::Decimal;
    c.decimals = decimals;
    return c;
}

namespace {

// Reads a cell text (own storage, a grouped display text or a typed text) as a number.
bool ParseCellNumber(const QString& text, double* value) {
    // After StripGroupSpaces and the comma-to-dot swap, a typed "1234,5" and a stored "1234.5"
    // both parse as 1234.5; trimming keeps surrounding blanks from making a cell unreadable.
    QString t = StripGroupSpaces(text.trimmed());
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Infinity and NaN are refused like unparsable text, so callers that fall back to 0 never get
    // a non-finite value; on failure *value is left untouched.
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Horizontal header that fills each section with the grid's header colour when one is set;
// sections cannot be clicked and the current column is not highlighted.
class GridHeader : public QHeaderView {
public:
    GridHeader(Grid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    // An invalid colour, which every column has after setColumns, leaves the section to the
    // style's own painting.
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        const QColor colour = grid_->headerColour(logicalIndex);
        if (!colour.isValid()) {
            QHeaderView::paintSection(p, rect, logicalIndex);
            return;
        }
        p->save();
        p->fillRect(rect, colour);
        // Right and bottom edges are drawn in a darker shade of the fill so neighbouring coloured
        // sections stay apart.
        p->setPen(colour.darker(135));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        p->setPen(palette().color(QPalette::ButtonText));
        const QString caption = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        // A caption wider than its column is drawn smaller rather than cut.
        QFont f = font();
        // Two pixels are kept free on each side; the loop then steps down half a point at a time,
        // e.g. a 9-point caption tries 8.5, 8, and so on, stopping as soon as it fits or at 6
        // points, where it is drawn even if still too wide.
        const QRect area = rect.adjusted(2, 0, -2, 0);
        while (QFontMetrics(f).horizontalAdvance(caption) > area.width() && f.pointSizeF() > 6)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        p->setFont(f);
        p->drawText(area, Qt::AlignCenter, caption);
        p->restore();
    }

private:
    Grid* grid_;
};

}  // namespace

// Links the view's editing and painting to the grid: it creates the line editor, loads and commits
// text through the grid's own storage functions rather than the model, and styles each cell from
// the column and cell settings; as a friend of Grid it reaches editorCreated, editorCommitted and
// the column text colours.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // columnSpec hands back a default column for an out-of-range index, so this lookup cannot
        // fail.
        const GridColumn& c = grid_->columnSpec(index.column());
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAccessibleName(c.caption);
        // A number cell keeps every key typed: a text that is not a number of the column is
        // refused when the cell is left, with the reason, and the cell keeps its value.
        if (c.isRightAligned()) editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only text columns get a length cap; number cells are checked as a whole in
        // editorCommitted through ParseTypedNumber.
        if (!c.isNumber() && c.maxLength > 0) editor->setMaxLength(c.maxLength);
        // Registers the editor as the grid's current one and puts the grid's key filter on it;
        // without this, isEditing, commitEdit and arrow-key navigation would not see the editor.
        grid_->editorCreated(editor, index.column());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Cells gives the stored text or the column default, so a number cell opens unmasked
            // (no grouping) and an unset integer cell opens as "0".
            const QString text = grid_->Cells(index.column(), index.row());
            e->setText(text);
            // The opening text is kept on the editor so editorCommitted can tell a real change
            // from an editor left as it was.
            e->setProperty("initialText", text);
        }
    }

    // The model argument is ignored: storage, validation and the after-edit callback all go
    // through editorCommitted.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            grid_->editorCommitted(index.column(), index.row(), e->text(),
                                   e->property("initialText").toString());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int col = index.column();
        // The shown text comes from displayText rather than the item, so masks apply at paint time
        // while the stored text stays unmasked.
        option->text = grid_->displayText(col, index.row());
        if (col < grid_->columnCount() && grid_->columnSpec(col).isRightAligned())
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        else
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // A cell colour set by setCellColour lives in the item's BackgroundRole and is painted by
        // the base class; only cells without one fall back to cellColour, which then gives the
        // column's colour.
        if (!index.data(Qt::BackgroundRole).isValid()) {
            const QColor colour = grid_->cellColour(col, index.row());
            if (colour.isValid()) option->backgroundBrush = colour;
        }
        // Same order for text colour: a cell's own ForegroundRole wins over the column text
        // colour.
        if (!index.data(Qt::ForegroundRole).isValid() && col < grid_->columnTextColours_.size() &&
            grid_->columnTextColours_[col].isValid())
            option->palette.setColor(QPalette::Text, grid_->columnTextColours_[col]);
        // cellBold gives the cell's own weight when it has a FontRole, otherwise the column's.
        if (grid_->cellBold(col, index.row())) option->font.setBold(true);
    }

    // A text cut short by its column shows whole in a tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = grid_->displayText(index.column(), index.row());
            // The 6-pixel allowance covers the cell's text margins; only a text wider than the
            // remaining width gets a tooltip, otherwise the base handler runs.
            if (option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 6) {
                QToolTip::showText(event->globalPos(), text, view);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    Grid* grid_;
};

// The fixed row height of 20 and header height of 22 are what fullHeight adds up; single-cell
// selection with tab navigation makes the grid move cell by cell like a form.
Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(16);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed opens the editor on the first key typed; every trigger still goes through the
    // overridden edit() and its veto.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Another column shown, hidden or resized: the stretching one takes up the difference.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        // A resize of the stretch column itself is ignored, since fitStretchColumn's own
        // setColumnWidth would otherwise set it off again.
        if (logical != stretch_) fitStretchColumn();
    });
}

// An open editor is committed first, since it belongs to the old columns. The colour, text-colour
// and bold vectors are rebuilt at the new size, so every per-column setting is reset on each call.
void Grid::setColumns(const QVector<GridColumn>& columns) {
    commitEdit();
    columns_ = columns;
    columnColours_ = QVector<QColor>(columns.size());
    headerColours_ = QVector<QColor>(columns.size());
    columnTextColours_ = QVector<QColor>(columns.size());
    columnBold_ = QVector<bool>(columns.size(), false);
    setColumnCount(columns.size());
    QStringList captions;
    for (const GridColumn& c : columns) captions << c.caption;
    setHorizontalHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i) setColumnWidth(i, columns[i].width);
    fitStretchColumn();
}

// Out-of-range columns get one shared default column (Text, editable, empty default) instead of
// failing, so callers may pass any index.
const GridColumn& Grid::columnSpec(int col) const {
    static const GridColumn none;
    return col >= 0 && col < columns_.size() ? columns_[col] : none;
}

// Widths past the column count are ignored; each width is also written into columns_ because
// fullWidth and fitStretchColumn read the spec's width as the column's own.
void Grid::setColumnWidths(const QVector<int>& widths) {
    for (int i = 0; i < widths.size() && i < columnCount(); ++i) {
        setColumnWidth(i, widths[i]);
        if (i < columns_.size()) columns_[i].width = widths[i];
    }
    fitStretchColumn();
}

// Returns null for a cell outside the grid even when create is true, which turns the setters built
// on it into no-ops there.
QTableWidgetItem* Grid::cellItem(int col, int row, bool create) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(row, col);
    if (!it && create) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    return it;
}

// A missing item and an empty stored text both read as the column default, so an integer cell set
// to "" still reads "0".
QString Grid::Cells(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return QString();
    const QTableWidgetItem* it = item(row, col);
    const QString text = it ? it->text() : QString();
    if (text.isEmpty()) return columnSpec(col).defaultText;
    return text;
}

void Grid::setCells(int col, int row, const QString& text) {
    if (QTableWidgetItem* it = cellItem(col, row, true)) it->setText(text);
}

// Empty or unparsable cells give 0: a text column has an empty default, which fails to parse.
double Grid::number(int col, int row) const {
    double v = 0;
    return ParseCellNumber(Cells(col, row), &v) ? v : 0.0;
}

// The number read as above, rounded through NearestInt.
int Grid::integer(int col, int row) const {
    return NearestInt(number(col, row));
}

// Decimal columns store FloatToFixed with their decimals; integer and text columns store the value
// rounded half away from zero by llround, e.g. 2.5 becomes "3" and -2.5 becomes "-3".
void Grid::setNumber(int col, int row, double value) {
    const GridColumn& c = columnSpec(col);
    if (c.kind == GridColumn::Kind::Decimal)
        setCells(col, row, FloatToFixed(value, c.decimals));
    else
        setCells(col, row, QString::number(static_cast<qlonglong>(std::llround(value))));
}

// Text columns, empty cells and texts that do not parse show exactly as stored; unlike Cells, an
// unset number cell shows empty rather than its default.
QString Grid::displayText(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return QString();
    const QTableWidgetItem* it = item(row, col);
    const QString stored = it ? it->text() : QString();
    const GridColumn& c = columnSpec(col);
    if (!c.isNumber() || stored.isEmpty()) return stored;
    double v = 0;
    if (!ParseCellNumber(stored, &v)) return stored;
    // With blankZero a stored "0" or "0.00" shows as an empty cell.
    if (c.blankZero && v == 0) return QString();
    const int decimals = c.kind == GridColumn::Kind::Decimal ? c.decimals : 0;
    return c.grouping ? FormatNumber(v, decimals) : FloatToFixed(v, decimals);
}

// An open editor is committed and closed first, so its after-edit handler runs and no editor is
// left on a removed row.
void Grid::clearRows() {
    commitEdit();
    setRowCount(0);
}

void Grid::setHeaderColour(int col, const QColor& colour) {
    if (col < 0 || col >= headerColours_.size()) return;
    headerColours_[col] = colour;
    horizontalHeader()->viewport()->update();
}

void Grid::setAllHeadersColour(const QColor& colour) {
    for (int i = 0; i < headerColours_.size(); ++i) setHeaderColour(i, colour);
}

QColor Grid::headerColour(int col) const {
    return col >= 0 && col < headerColours_.size() ? headerColours_[col] : QColor();
}

// The item is created if needed, so a colour can be set on a cell before it has any text.
void Grid::setCellColour(int col, int row, const QColor& colour) {
    // An invalid colour gives the cell back its column's.
    if (QTableWidgetItem* it = cellItem(col, row, true))
        it->setData(Qt::BackgroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
}

// Read by cellColour only for cells without a BackgroundRole of their own.
void Grid::setColumnColour(int col, const QColor& colour) {
    if (col < 0 || col >= columnColours_.size()) return;
    columnColours_[col] = colour;
    viewport()->update();
}

// Order: the cell's own brush, then the column colour, then an invalid colour that leaves the base
// painting.
QColor Grid::cellColour(int col, int row) const {
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount()) {
        if (const QTableWidgetItem* it = item(row, col)) {
            const QVariant b = it->data(Qt::BackgroundRole);
            if (b.isValid()) return b.value<QBrush>().color();
        }
    }
    return col >= 0 && col < columnColours_.size() ? columnColours_[col] : QColor();
}

// Both settings are kept per column and read by the delegate at paint time.
void Grid::setColumnText(int col, const QColor& colour, bool bold) {
    if (col < 0 || col >= columnTextColours_.size()) return;
    columnTextColours_[col] = colour;
    columnBold_[col] = bold;
    viewport()->update();
}

// Bold is stored as the grid's font with bold set in FontRole; not bold clears the role, and an
// invalid colour clears ForegroundRole, so the column's settings apply again.
void Grid::setCellText(int col, int row, const QColor& colour, bool bold) {
    QTableWidgetItem* it = cellItem(col, row, true);
    if (!it) return;
    it->setData(Qt::ForegroundRole, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
    QFont f = font();
    f.setBold(bold);
    it->setData(Qt::FontRole, bold ? QVariant(f) : QVariant());
}

bool Grid::cellBold(int col, int row) const {
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount())
        if (const QTableWidgetItem* it = item(row, col))
            if (it->data(Qt::FontRole).isValid()) return it->font().bold();
    return col >= 0 && col < columnBold_.size() && columnBold_[col];
}

// Palette colours that are invalid leave the current ones in place, except the header background,
// which is set as given (invalid restores style painting), and alternate rows, which are switched
// off.
void Grid::applyPalette(const Palette& palette) {
    setAllHeadersColour(palette.gridHeader.back);
    QPalette p = horizontalHeader()->palette();
    if (palette.gridHeader.text.isValid())
        p.setColor(QPalette::ButtonText, palette.gridHeader.text);
    horizontalHeader()->setPalette(p);
    QPalette own = this->palette();
    // Active and Inactive groups are both set so the selection keeps its colours when the window
    // loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        if (palette.selection.back.isValid())
            own.setColor(group, QPalette::Highlight, palette.selection.back);
        if (palette.selection.text.isValid())
            own.setColor(group, QPalette::HighlightedText, palette.selection.text);
        if (palette.typedCell.text.isValid())
            own.setColor(group, QPalette::Text, palette.typedCell.text);
        if (palette.alternateRow.isValid())
            own.setColor(group, QPalette::AlternateBase, palette.alternateRow);
    }
    setPalette(own);
    setAlternatingRowColors(palette.alternateRow.isValid());
}

// -1 or any out-of-range column turns stretching off, as fitStretchColumn then returns at once.
void Grid::setStretchColumn(int col) {
    stretch_ = col;
    fitStretchColumn();
}

// Each column counts at its spec width, not its current one, so a stretched column counts at its
// own width; the scroll bar counts only when it is always shown.
int Grid::fullWidth() const {
    int width = 2 * frameWidth();
    for (int i = 0; i < columnCount(); ++i)
        width += i < columns_.size() ? columns_[i].width : columnWidth(i);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        width += verticalScrollBar()->sizeHint().width();
    return width;
}

// Every row counts at the default height, which matches because rows are fixed at that size; the
// vertical header is hidden and adds nothing.
int Grid::fullHeight() const {
    int height = 2 * frameWidth() + rowCount() * verticalHeader()->defaultSectionSize();
    if (!horizontalHeader()->isHidden()) height += horizontalHeader()->height();
    return height;
}

void Grid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitStretchColumn();
}

// Example: viewport 500, other columns 300, the stretch column's own width 120: it gets max(120,
// 200) = 200; with a 350-pixel viewport it stays at 120 and the grid scrolls.
void Grid::fitStretchColumn() {
    if (stretch_ < 0 || stretch_ >= columnCount()) return;
    int others = 0;
    for (int i = 0; i < columnCount(); ++i)
        if (i != stretch_) others += columnWidth(i);
    const int own = stretch_ < columns_.size() ? columns_[stretch_].width : 0;
    setColumnWidth(stretch_, std::max(own, viewport()->width() - others));
}

// AllEditTriggers makes edit() treat this as an opening even though the trigger mask lacks it, so
// the editable flag and veto still apply; success also requires an editor to have been registered.
bool Grid::editCell(int col, int row) {
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return false;
    setCurrentCell(row, col);
    return edit(model()->index(row, col), QAbstractItemView::AllEditTriggers, nullptr) &&
           isEditing();
}

// The checks run only when an editor would open; other triggers, and calls while already editing,
// go straight to the base class.
bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid()) return false;
    const bool opening =
        trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (opening && state() != QAbstractItemView::EditingState) {
        const GridColumn& c = columnSpec(index.column());
        if (!c.editable) return false;
        if (beforeEdit_) {
            bool accept = true;
            // If the veto handler throws, the error is shown and accept keeps its initial true, so
            // the editor still opens.
            RunGuarded([&] { accept = beforeEdit_(index.column(), index.row()); });
            if (!accept) return false;
        }
    }
    return QTableWidget::edit(index, trigger, event);
}

// The column is kept on the editor because the key filter receives only the editor, not its cell.
void Grid::editorCreated(QLineEdit* editor, int col) {
    editor_ = editor;
    editor->setProperty("gridColumn", col);
    editor->installEventFilter(this);
}

// Text and integer columns get zero decimals; sign, maximum and the refusal message come straight
// from the column.
NumberRule Grid::numberRule(int col) const {
    const GridColumn& c = columnSpec(col);
    NumberRule rule;
    rule.decimals = c.kind == GridColumn::Kind::Decimal ? c.decimals : 0;
    rule.negative = c.allowNegative;
    rule.maximum = c.maximum;
    rule.wholeMessage = c.wholeMessage;
    return rule;
}

void Grid::editorCommitted(int col, int row, const QString& text, const QString& initial) {
    // The editor is done with: a handler that commits again must not re-enter.
    editor_ = nullptr;
    if (committing_) return;
    // An editor left as it opened changes nothing.
    if (text == initial) return;
    // Number columns go through ParseTypedNumber with the column's rule; when it throws,
    // RunGuarded shows its message over the grid and the cell keeps its old text.
    const GridColumn& c = columnSpec(col);
    QString value = text;
    if (c.isNumber()) {
        double v = 0;
        if (!RunGuarded([&] { v = ParseTypedNumber(text, numberRule(col)); }, this)) {
            // Back on the refused cell, ready for the amount to be typed again.
            activateWindow();
            setFocus();
            return;
        }
        // Accepted numbers are stored normalised: an integer column as v converted to qlonglong, a
        // decimal column as FloatToFixed with its decimals.
        value = c.kind == GridColumn::Kind::Integer ? QString::number(static_cast<qlonglong>(v))
                                                    : FloatToFixed(v, c.decimals);
    }
    setCells(col, row, value);
    if (!afterEdit_) return;
    // The flag is raised only around the handler, after the cell is stored, so the handler can
    // read the new value back with Cells.
    committing_ = true;
    RunGuarded([&] { afterEdit_(col, row, value); });
    committing_ = false;
}

// A local copy is taken because commitData reaches editorCommitted, which clears editor_;
// closeEditor then still gets the right editor.
void Grid::commitEdit() {
    QLineEdit* e = editor_;
    if (!e) return;
    commitData(e);
    closeEditor(e, QAbstractItemDelegate::NoHint);
}

// Clearing here means an editor closed without committing (Escape, focus change) also leaves
// isEditing false.
void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == editor_) editor_ = nullptr;
    QTableWidget::closeEditor(editor, hint);
}

// Only key presses on the current editor are handled; keys on older editors or other objects go to
// the base filter.
bool Grid::eventFilter(QObject* watched, QEvent* event) {
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (!e || e != editor_ || event->type() != QEvent::KeyPress)
        return QTableWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int col = e->property("gridColumn").toInt();
    const GridColumn& c = columnSpec(col);
    // In a decimal column both '.' and ',' insert the locale's decimal separator, so either key
    // types a valid decimal.
    if (c.kind == GridColumn::Kind::Decimal &&
        (key->text() == QLatin1String(".") || key->text() == QLatin1String(","))) {
        e->insert(QString(LocaleDecimalSeparator()));
        return true;
    }
    int dr = 0, dc = 0;
    switch (key->key()) {
        case Qt::Key_Up:
            dr = -1;
            break;
        case Qt::Key_Down:
            dr = 1;
            break;
        case Qt::Key_Left:
            // In text columns Left and Right first move the cursor inside the text and leave the
            // cell only from the start or end with nothing selected; number cells are left at
            // once.
            if (!c.isNumber() && (e->cursorPosition() > 0 || e->hasSelectedText())) return false;
            dc = -1;
            break;
        case Qt::Key_Right:
            if (!c.isNumber() && (e->cursorPosition() < e->text().size() || e->hasSelectedText()))
                return false;
            dc = 1;
            break;
        default:
            return QTableWidget::eventFilter(watched, event);
    }
    // The row is read before commitEdit because the after-edit handler may change rows or the
    // current cell; the target is clamped, so Up on the first row stays there, and with no rows no
    // cell is set.
    const int row = currentRow();
    commitEdit();
    const int r = qBound(0, row + dr, rowCount() - 1);
    const int cc = qBound(0, col + dc, columnCount() - 1);
    if (rowCount() > 0) setCurrentCell(r, cc);
    setFocus();
    return true;
}

// Each row goes through number(), so empty, non-numeric and out-of-range cells add 0; a null grid
// sums to 0.
double SumGridColumn(const Grid* grid, int col) {
    double sum = 0;
    if (!grid) return sum;
    for (int row = 0; row < grid->rowCount(); ++row) sum += grid->number(col, row);
    return sum;
}
