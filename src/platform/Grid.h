#pragma once
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QVector>
#include <functional>

#include "data/Numbers.h"

struct Palette;

// One column of a Grid: what it holds, how it is shown and what its editor accepts.
struct GridColumn {
    enum class Kind { Text, Integer, Decimal };

    QString caption;
    int width = 60;
    Kind kind = Kind::Text;
    bool editable = true;
    bool grouping = false;       // mask "#,": thousands grouping in the user's locale
    int decimals = 0;            // decimals shown (and accepted) by a decimal column
    bool blankZero = false;      // a zero is shown as an empty cell
    bool allowNegative = false;  // the editor accepts a leading minus sign
    int maxLength = 0;           // text columns: longest text typed, 0 = no limit
    QString defaultText;         // what an unset cell reads as ("0" for numbers)
    double maximum = 999999999;  // number columns: largest value typed
    QString wholeMessage;        // integer columns: why a typed decimal is refused
    bool alignRight = false;     // text columns of figures kept as typed ("2,5"): to the right

    static GridColumn text(const QString& caption, int width, bool editable = true);
    // Whole numbers shown with the mask "#," (grouping, no decimals), unset cells read "0".
    static GridColumn integer(const QString& caption, int width, bool editable = true);
    static GridColumn decimal(const QString& caption, int width, int decimals,
                              bool editable = true);
    bool isNumber() const { return kind != Kind::Text; }
    bool isRightAligned() const { return isNumber() || alignRight; }
};

// The entry grid of the data-entry screens: typed columns with captions, widths and display masks,
// editors that accept only what the column holds, per-cell and per-column colours, a before-edit
// veto and an after-edit callback. Cells are addressed (column, row), as Cells(col, row).
class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    void setColumns(const QVector<GridColumn>& columns);
    const GridColumn& columnSpec(int col) const;
    void setColumnWidths(const QVector<int>& widths);

    // The text of a cell as stored (no grouping): a number column reads its default when unset.
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    // A cell read as a number; 0 when empty or not a number.
    double number(int col, int row) const;
    int integer(int col, int row) const;
    void setNumber(int col, int row, double value);
    // The text the cell shows (mask applied).
    QString displayText(int col, int row) const;

    void clearRows();  // row count 0: every cell and cell colour gone

    void setHeaderColour(int col, const QColor& colour);
    void setAllHeadersColour(const QColor& colour);
    QColor headerColour(int col) const;
    // Background of one cell (invalid: none of its own); a cell without its own colour takes its
    // column's, else the base.
    void setCellColour(int col, int row, const QColor& colour);
    void setColumnColour(int col, const QColor& colour);
    QColor cellColour(int col, int row) const;
    // Text colour (invalid: the grid's) and weight of a column's cells, or of one cell: figures
    // the program works out stand apart from typed ones.
    void setColumnText(int col, const QColor& colour, bool bold);
    void setCellText(int col, int row, const QColor& colour, bool bold);
    bool cellBold(int col, int row) const;
    // Headers, current cell and alternate rows in a palette's colours (their text included).
    void applyPalette(const Palette& palette);

    // Column `col` takes the width the others leave, never less than its own: the grid may grow.
    void setStretchColumn(int col);
    int stretchColumn() const { return stretch_; }
    // What shows every column at its own width, and every row.
    int fullWidth() const;
    int fullHeight() const;

    // Asked before an editor opens on a cell of an editable column; false vetoes the edit.
    using BeforeEdit = std::function<bool(int col, int row)>;
    // Called when the user has committed a cell (column, row, the new text).
    using AfterEdit = std::function<void(int col, int row, const QString& value)>;
    void setBeforeEdit(BeforeEdit handler) { beforeEdit_ = std::move(handler); }
    void setAfterEdit(AfterEdit handler) { afterEdit_ = std::move(handler); }

    bool editCell(int col, int row);  // opens the editor as a user would; false when refused
    bool isEditing() const { return editor_ != nullptr; }
    QLineEdit* currentEditor() const { return editor_; }
    // Commits the cell being edited (if any) and leaves edit mode.
    void commitEdit();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;
    QTableWidgetItem* cellItem(int col, int row, bool create);
    void editorCreated(QLineEdit* editor, int col);
    void editorCommitted(int col, int row, const QString& text, const QString& initial);
    NumberRule numberRule(int col) const;

    QVector<GridColumn> columns_;
    QVector<QColor> columnColours_;
    QVector<QColor> headerColours_;
    QVector<QColor> columnTextColours_;
    QVector<bool> columnBold_;
    int stretch_ = -1;
    void fitStretchColumn();
    BeforeEdit beforeEdit_;
    AfterEdit afterEdit_;
    QPointer<QLineEdit> editor_;
    bool committing_ = false;
};

// The sum over every row (empty rows included) of a column's cells read as numbers.
double SumGridColumn(const Grid* grid, int col);
