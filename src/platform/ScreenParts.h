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

#include "platform/Colours.h"

// Pieces the input screens share.

// A category caption of a screen's left panel: a click, Space or Enter selects it; screen readers
// announce it as a button they can press.
class CategoryLabel : public QLabel {
public:
    CategoryLabel(const QString& caption, QWidget* parent);
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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

inline QLineEdit* TotalField(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(130);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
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

// A grid with its delete panel at its right, both held at the top.
inline QHBoxLayout* GridWithDeletePanel(QWidget* grid, QWidget* panel) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(grid, 0, Qt::AlignTop);
    row->addWidget(panel, 0, Qt::AlignTop);
    row->addStretch();
    return row;
}

class Grid;
// Recap grid of the billing screens: 6 empty rows, columns 450 and 75 wide, grey headers.
void PrepareRecapGrid(Grid* grid);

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
