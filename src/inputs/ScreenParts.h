#pragma once
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <functional>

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

// Adds the label "Label<number>" to a screen's panel; Alt with the number selects it from anywhere
// on the screen. The caller sets its onClick.
CategoryLabel* AddCategoryLabel(QWidget* screen, QWidget* panel, int number,
                                const QString& caption);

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
