#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

#include "data/Errors.h"

// A dialog whose preparation can fail (a missing document, no project open): the error is kept,
// shown when the dialog is asked to open, and the dialog does not open. Nothing escapes the
// constructor, so callers need no error handling of their own.
//
// The rule: every window that reads the project or a file while it is being built derives from
// CheckedDialog and does those reads inside prepare(); no window constructor throws.
class CheckedDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    int exec() override;  // shows the error and returns Rejected at once when preparation failed
    void setVisible(bool visible) override;
    bool prepared() const { return creationError_.isEmpty(); }
    const QString& creationError() const { return creationError_; }

protected:
    // Runs one preparation step; an error it raises is kept for the show. False when it failed.
    template <typename F>
    bool prepare(F&& step) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            keepError(e);
        } catch (...) {
            keepError(VelmoError(QStringLiteral("Erreur inattendue.")));
        }
        return false;
    }

private:
    void keepError(const std::exception& e);
    QString creationError_;
};

// Runs a dialog modally and releases it, whether or not it releases itself on close.
template <typename Dialog, typename... Args>
int ExecDialog(Args&&... args) {
    QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
    const int result = dialog->exec();
    delete dialog.data();
    return result;
}
