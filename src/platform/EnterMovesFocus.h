#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <initializer_list>
#include <iterator>

// Enter in a field moves on to the next control, as Tab does (forms typed like paper forms).
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;

    // Installs the behaviour on each field; the filter lives as long as the first field's window.
    template <typename Fields>
    static void install(const Fields& fields) {
        if (std::begin(fields) == std::end(fields)) return;
        auto* filter = new EnterMovesFocus((*std::begin(fields))->window());
        for (QWidget* f : fields) f->installEventFilter(filter);
    }
    static void install(std::initializer_list<QWidget*> fields) {
        install<std::initializer_list<QWidget*>>(fields);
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
