/*
 * Keeps a dialog whose preparation failed from opening: exec() and setVisible() show the kept
 * error instead, and only the first error raised is kept.
 */
#include "platform/CheckedDialog.h"

#include "data/Errors.h"
#include "platform/Dialogs.h"

// The result is set to Rejected as well as returned, so callers reading result() also see a
// refusal.
int CheckedDialog::exec() {
    if (!prepared()) {
        Dialogs::ShowError(creationError_);
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

// Only showing is refused; hiding always proceeds.
void CheckedDialog::setVisible(bool visible) {
    if (visible && !prepared()) {
        Dialogs::ShowError(creationError_);
        return;
    }
    QDialog::setVisible(visible);
}

void CheckedDialog::keepError(const std::exception& e) {
    // Later errors are dropped, so the message shown is the earliest one.
    if (creationError_.isEmpty()) creationError_ = ErrorText(e);
}
