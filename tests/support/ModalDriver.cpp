/*
 * Drives modal windows from a 5 ms timer whose ticks run inside whatever event loop is current,
 * including a modal exec(). poll() picks the active modal window, waits for it to take the focus,
 * then runs the first queued step or closes the window. A step that does not match a window stays
 * queued for the next window.
 */
#include "support/ModalDriver.h"

#include <QApplication>

namespace {
// Closes through the event queue, so the modal loop that owns the window ends it after poll() has
// returned.
void CloseLater(QWidget* w, int result) {
    if (auto* d = qobject_cast<QDialog*>(w))
        QMetaObject::invokeMethod(
            d, [d, result] { d->done(result); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
}
}  // namespace

ModalDriver::ModalDriver(int timeoutMs) : timeoutMs_(timeoutMs) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalDriver::~ModalDriver() {
    timer_.stop();
}

ModalDriver& ModalDriver::then(Step step) {
    steps_.append({[](QWidget*) { return true; }, std::move(step)});
    return *this;
}

void ModalDriver::poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    // The same window on a later tick: only the timeout applies, counted from when it was handled.
    if (w == handled_) {
        if (openFor_.elapsed() > timeoutMs_) CloseLater(w, -1);
        return;
    }
    // A step types into the window as a user would: wait until it has the focus.
    if (w != pending_) {
        pending_ = w;
        activating_.start();
    }
    if (!w->isActiveWindow() && activating_.elapsed() < 1000) return;
    handled_ = w;
    openFor_.start();
    seen << QString::fromLatin1(w->metaObject()->className());
    if (steps_.isEmpty() || !steps_.first().matches(w)) {
        CloseLater(w, QDialog::Rejected);
        return;
    }
    const Step step = steps_.takeFirst().step;
    QPointer<QWidget> guard(w);
    step(w);
    if (guard && guard->isVisible()) CloseLater(guard, QDialog::Rejected);
}

int RunModal(QDialog& dialog, const std::function<void()>& step) {
    ModalDriver driver;
    driver.then([&](QWidget* w) {
        if (w == &dialog && step) step();
    });
    return dialog.exec();
}
