#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <initializer_list>

// Enter in a field moves on to the next control, as Tab does (forms typed like paper forms).
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;

    // Installs the behaviour on each field; the filter lives as long as the first field's window.
    static void install(std::initializer_list<QWidget*> fields) {
        if (fields.size() == 0) return;
        auto* filter = new EnterMovesFocus((*fields.begin())->window());
        for (QWidget* f : fields) f->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
