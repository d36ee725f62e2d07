#pragma once
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/Colours.h"

// Pieces the input screens share.

// A category caption of a screen's left panel: a click, Space or Enter selects it; screen readers
// announce it as a button they can press. The current one is marked by a bar beside it (and, in
// the calm look, a card under it and the only bold text), not only by its colour.
class CategoryLabel : public QLabel {
public:
    CategoryLabel(const QString& caption, QWidget* parent);
    std::function<void()> onClick;
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    // Drawn in these colours rather than the current look's (a preview).
    void setPreview(const Palette& palette);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const Palette& shownPalette() const;
    bool current_ = false;
    std::optional<Palette> preview_;
};

// A small waste bin, drawn once.
inline QIcon WasteBinIcon() {
    static QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(3.5, 4.5, 9, 10));
        p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
        p.setPen(QPen(QColor(255, 230, 230), 1));
        for (double x : {6.0, 8.0, 10.0}) p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
        return QIcon(pm);
    }();
    return icon;
}

// A read-only total: bold, right-aligned, on the results' ground.
inline QLineEdit* TotalField(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(130);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    SetBoxColours(e, CurrentPalette().resultField);
    return e;
}

// A button of a screen's command row: Enter in a field does not press it.
inline QPushButton* CommandButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The coloured panel on the left of a screen, holding its labels top to bottom.
inline QFrame* LabelPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedWidth(150);
    SetBackgroundColour(panel, PanelColour());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 18, 10, 18);
    layout->setSpacing(10);
    layout->addStretch();
    return panel;
}

// Adds the label "Label<number>" under the panel's other labels; Alt with the number selects it
// from anywhere on the panel's window.
CategoryLabel* AddPanelLabel(QFrame* panel, int number, const QString& caption,
                             std::function<void()> onClick);

// The narrow yellow panel beside a grid, hidden until asked for: one waste-bin button
// "SB_Suppr<k>" per deletable row, k from 1, the first beside grid row `firstRow`;
// `accessibleName` takes the row's number from 1 as %1.
class DeletePanel : public QFrame {
public:
    struct Geometry {
        int height;       // the grid's
        int firstRowTop;  // top of grid row `firstRow` in the grid
        int rowHeight;
        int count;     // buttons
        int firstRow;  // grid row of the first button
    };
    DeletePanel(QWidget* parent, const Geometry& geometry, const QString& accessibleName,
                const QString& toolTip);

    QVector<QToolButton*> buttons;  // SB_Suppr1..
    // A click on the button of a grid row: the panel hides once `onDelete` has run.
    std::function<void(int row)> onDelete;

    // Says how to delete (`hint`), then shows the buttons of the rows `deletable` accepts.
    void offer(const QString& hint, const std::function<bool(int row)>& deletable);
    // Shows the button of each row `deletable` accepts, hides the others.
    void placeButtons(const std::function<bool(int row)>& deletable);
    void setRowButtonVisible(int row, bool visible);

private:
    int firstRow_;
};

// A grid with its delete panel at its right, both held at the top; a growing grid takes the
// row's width, else the row ends with empty space.
inline QHBoxLayout* GridWithDeletePanel(QWidget* grid, QWidget* panel, bool grow = false) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(grid, grow ? 1 : 0, Qt::AlignTop);
    row->addWidget(panel, 0, Qt::AlignTop);
    if (!grow) row->addStretch();
    return row;
}

class Grid;
// Recap grid of the billing screens: 6 empty rows, columns 450 and 75 wide, the palette's headers.
void PrepareRecapGrid(Grid* grid);
// A grid that grows with its screen: the text column `stretchColumn` takes the width left, never
// narrower than designed; every row shows (its height is fixed to them). Tab leaves it.
void MakeGrowingGrid(Grid* grid, int stretchColumn);

// Makes a dialog resizable and maximisable, never smaller than `least` (its designed size), and
// gives it the size its content asks.
void AllowGrowth(QWidget* dialog, const QSize& least);

// A layout of widgets one under the other, flush with `owner`'s edges (-1: the style's spacing).
QVBoxLayout* FlushColumn(QWidget* owner, int spacing = -1);

// A row holding `content` in its middle, as wide as the row up to `widest`: a block that keeps a
// readable width in a wide window.
QHBoxLayout* CentredRow(QWidget* content, int widest);
// The same at the row's start: beside a screen's left panel.
QHBoxLayout* LeadingRow(QWidget* content, int widest);
// A dialog's content as a card of its own height, up to `widest` wide, a little above the middle
// of a larger window; its buttons stay with it.
void PlaceCard(QVBoxLayout* outer, QWidget* card, int widest);

// Tab goes through `widgets` in their order.
inline void ChainTabOrder(const QList<QWidget*>& widgets) {
    for (qsizetype i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

// A help box beside the rest of a screen when the width allows both (`besideFrom` and more),
// above or below it otherwise. Beside, the content is at most `contentWidest` wide (so that a
// grid's lines stay easy to follow) and the help takes the width left; else the height left.
class HelpBeside : public QWidget {
public:
    enum Narrow { HelpAbove, HelpBelow };
    HelpBeside(QWidget* content, QWidget* help, int besideFrom, int contentWidest, Narrow narrow,
               QWidget* parent);
    bool helpBeside() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);
    QBoxLayout* layout_;
    QWidget* content_;
    QWidget* help_;
    int besideFrom_;
    int contentWidest_;
    Narrow narrow_;
};

// The total of what the grid shows above the screen's total, the latter in bold.
inline QGridLayout* TotalsLayout(QLabel* shownCaption, QWidget* shown, QLabel* totalCaption,
                                 QWidget* total) {
    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(10);
    totals->addWidget(shownCaption, 0, 0);
    totals->addWidget(shown, 0, 1);
    totals->addWidget(totalCaption, 1, 0);
    totals->addWidget(total, 1, 1);
    totals->setColumnStretch(2, 1);
    QFont bold = totalCaption->font();
    bold.setBold(true);
    totalCaption->setFont(bold);
    return totals;
}
