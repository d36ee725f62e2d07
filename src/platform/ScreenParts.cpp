#include "platform/ScreenParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"

namespace {

class CategoryLabelAccessible : public QAccessibleWidget {
public:
    explicit CategoryLabelAccessible(CategoryLabel* label)
        : QAccessibleWidget(label, QAccessible::Button), label_(label) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? label_->text() : QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && label_->onClick) label_->onClick();
    }

private:
    CategoryLabel* label_;
};

QAccessibleInterface* CategoryLabelFactory(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<CategoryLabel*>(object))
        return new CategoryLabelAccessible(label);
    return nullptr;
}

}  // namespace

CategoryLabel::CategoryLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    static const bool factory = [] {
        QAccessible::installFactory(CategoryLabelFactory);
        return true;
    }();
    Q_UNUSED(factory);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
    setContentsMargins(6, 3, 6, 3);
    // An interface made while the label was still being built would announce static text.
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(this);
        a && a->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(a));
}

void CategoryLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) onClick();
}

void CategoryLabel::keyPressEvent(QKeyEvent* event) {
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

void CategoryLabel::paintEvent(QPaintEvent* event) {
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
    SetBackgroundColour(this, QColor(255, 255, 128));
    for (int k = 1; k <= g.count; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SB_Suppr%1").arg(k));
        b->setIcon(WasteBinIcon());
        b->setAutoRaise(true);
        b->setGeometry(3, g.firstRowTop + (k - 1) * g.rowHeight + 1, 20, g.rowHeight - 2);
        b->setAccessibleName(accessibleName.arg(g.firstRow + k));
        b->setToolTip(toolTip);
        const int row = g.firstRow + k - 1;
        QObject::connect(b, &QToolButton::clicked, this, [this, row] {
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
    for (int k = 0; k < buttons.size(); ++k) buttons[k]->setVisible(deletable(firstRow_ + k));
}

void DeletePanel::setRowButtonVisible(int row, bool visible) {
    const int k = row - firstRow_;
    if (k >= 0 && k < buttons.size()) buttons[k]->setVisible(visible);
}

void PrepareRecapGrid(Grid* grid) {
    grid->clearRows();
    grid->setRowCount(0);
    grid->setRowCount(6);
    grid->setColumnWidths({450, 75});
    grid->setAllHeadersColour(ColourFromBgr(ReadOnlyColumnColour));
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
    layout->insertWidget(layout->count() - 1, label);
    if (number >= 1 && number <= 9) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + number)), panel->window());
        QObject::connect(shortcut, &QShortcut::activated, label, [label] {
            if (label->isVisible() && label->onClick) label->onClick();
        });
        label->setToolTip(QStringLiteral("Alt+%1").arg(number));
    }
    return label;
}
