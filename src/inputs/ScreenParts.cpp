/*
 * Makes the clickable category captions of the input screens' left panels. A CategoryLabel runs
 * its onClick callback on a left click, Space, Return or Enter, and on the Alt+digit shortcut that
 * AddPanelLabel adds. Screen readers see the label as a button whose press action runs the same
 * callback. The first label built installs the accessibility factory that provides this.
 */
#include "inputs/ScreenParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Names the label by its current text rather than the caption it was built with, and offers a
// single press action.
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

// Returns null for any other object, so Qt gives those objects their usual interfaces.
QAccessibleInterface* CategoryLabelFactory(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<CategoryLabel*>(object))
        return new CategoryLabelAccessible(label);
    return nullptr;
}

}  // namespace

CategoryLabel::CategoryLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // A static local is initialized once per process, so the factory is installed a single time
    // however many labels are built.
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

// Draws a dotted focus frame in the text colour. The inset of one pixel at the top left and two at
// the bottom right keeps the 1-pixel pen inside the widget.
void CategoryLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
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
    // Inserts the label before the last item of the panel's layout, so that item stays last. The
    // cast assumes the panel's layout is a QVBoxLayout.
    layout->insertWidget(layout->count() - 1, label);
    // Only numbers 1 to 9 get a shortcut. Qt::Key_0 + 3 gives Key_3, so label 3 answers Alt+3
    // anywhere in the panel's window and shows "Alt+3" as its tooltip. A hidden label ignores its
    // shortcut.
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
