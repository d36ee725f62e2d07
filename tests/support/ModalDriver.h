#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Acts on the program's modal windows as they open, one step per window in the order queued,
// inside their event loops. A window still open after its step is closed (rejected); a window the
// next step does not expect is closed unanswered; a window left open too long is closed with -1.
// `seen` lists every window that came. Everything stops with the driver, so no step outlives the
// test that queued it.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalDriver(int timeoutMs = 10000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    ModalDriver& then(Step step);  // the next window, whatever it is
    // The next window of class W.
    template <typename W>
    ModalDriver& then(std::function<void(W*)> step) {
        steps_.append({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
                       [step = std::move(step)](QWidget* w) { step(qobject_cast<W*>(w)); }});
        return *this;
    }
    QStringList seen;  // class names of the modal windows, in order
    bool finished() const { return steps_.isEmpty(); }

private:
    void poll();
    QTimer timer_;
    struct Expected {
        std::function<bool(QWidget*)> matches;
        Step step;
    };
    QList<Expected> steps_;
    QPointer<QWidget> handled_;
    QPointer<QWidget> pending_;
    QElapsedTimer activating_;
    QElapsedTimer openFor_;
    int timeoutMs_;
};

// Runs a dialog modally; `step` runs inside its loop once it shows. Returns exec()'s result.
int RunModal(QDialog& dialog, const std::function<void()>& step = {});
