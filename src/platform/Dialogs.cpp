/*
 * Routes every message box, yes/no question, colour chooser, save-file chooser and printer chooser
 * through a function-local static std::function of its own. When that function is set, usually by
 * a test, it answers the call and no window opens; when it is empty, the matching Qt dialog is
 * shown. These hooks are shared by the whole program and stay set until replaced, so whoever
 * installs one must later set an empty one to get the real dialogs back. A box without a parent is
 * attached to the application's active window. Its title falls back to a fixed name when no
 * display name is set.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace Dialogs {
namespace {
Handler& CurrentHandler() {
    static Handler h;
    return h;
}

QWidget* Parent(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// The handler receives only the kind and the text, not the parent, and its answer is returned
// unchanged. A handler that answers Ok to a question therefore makes AskYesNo and ConfirmDeletion
// return false.
Answer Show(Kind kind, const QString& message, QWidget* parent) {
    if (CurrentHandler()) return CurrentHandler()(kind, message);
    const QString title = QApplication::applicationDisplayName().isEmpty()
                              ? QStringLiteral("Velmo")
                              : QApplication::applicationDisplayName();
    switch (kind) {
        case Kind::Error:
            QMessageBox::critical(Parent(parent), title, message);
            return Answer::Ok;
        case Kind::Information:
            QMessageBox::information(Parent(parent), title, message);
            return Answer::Ok;
        case Kind::Warning:
            QMessageBox::warning(Parent(parent), title, message);
            return Answer::Ok;
        case Kind::Question:
            return QMessageBox::question(Parent(parent), title, message,
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                       ? Answer::Yes
                       : Answer::No;
        case Kind::WarningQuestion:
            return QMessageBox::warning(Parent(parent), title, message,
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                       ? Answer::Yes
                       : Answer::No;
        // This is the same box as WarningQuestion, but with No as the default button, so pressing
        // Enter declines the deletion.
        case Kind::Deletion:
            return QMessageBox::warning(Parent(parent), title, message,
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes
                       ? Answer::Yes
                       : Answer::No;
    }
    // Reached only for a Kind value outside the listed enumerators; it returns the neutral answer.
    return Answer::Ok;
}
}  // namespace

void ShowError(const QString& message, QWidget* parent) {
    Show(Kind::Error, message, parent);
}
void ShowInfo(const QString& message, QWidget* parent) {
    Show(Kind::Information, message, parent);
}
void ShowWarning(const QString& message, QWidget* parent) {
    Show(Kind::Warning, message, parent);
}
bool AskYesNo(const QString& message, QWidget* parent) {
    return Show(Kind::Question, message, parent) == Answer::Yes;
}
bool AskYesNoWarning(const QString& message, QWidget* parent) {
    return Show(Kind::WarningQuestion, message, parent) == Answer::Yes;
}
bool ConfirmDeletion(const QString& message, QWidget* parent) {
    return Show(Kind::Deletion, message, parent) == Answer::Yes;
}
void setHandler(Handler handler) {
    CurrentHandler() = std::move(handler);
}

namespace {
ColourChooser& CurrentColourChooser() {
    static ColourChooser chooser;
    return chooser;
}
SaveFileChooser& CurrentSaveFileChooser() {
    static SaveFileChooser chooser;
    return chooser;
}
PrinterChooser& CurrentPrinterChooser() {
    static PrinterChooser chooser;
    return chooser;
}
}  // namespace

bool ChooseColour(QColor& chosen, QWidget* parent) {
    if (CurrentColourChooser()) return CurrentColourChooser()(chosen, parent);
    // The dialog always opens on white, not on the caller's colour. On cancel it returns an
    // invalid colour, which overwrites whatever `chosen` held and makes the result false.
    chosen = QColorDialog::getColor(Qt::white, Parent(parent), QStringLiteral("Couleur"));
    return chosen.isValid();
}

void SetColourChooser(ColourChooser chooser) {
    CurrentColourChooser() = std::move(chooser);
}

QString AskSaveFileName(const QString& caption, const QString& proposed, const QString& filter,
                        QWidget* parent) {
    if (CurrentSaveFileChooser()) return CurrentSaveFileChooser()(caption, proposed, filter);
    return QFileDialog::getSaveFileName(Parent(parent), caption, proposed, filter);
}

void SetSaveFileChooser(SaveFileChooser chooser) {
    CurrentSaveFileChooser() = std::move(chooser);
}

bool ChoosePrinter(QPrinter& printer, const QString& caption, QWidget* parent) {
    // The test chooser receives only the printer; the caption and the parent are not passed on.
    if (CurrentPrinterChooser()) return CurrentPrinterChooser()(printer);
    QPrintDialog dialog(&printer, Parent(parent));
    dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrinterChooser(PrinterChooser chooser) {
    CurrentPrinterChooser() = std::move(chooser);
}

// Example: the first failed save sets failedBefore and returns false, so the dialog stays open.
// Each later failure asks, with No as the default, and returns true only for Yes. The caller keeps
// failedBefore for each dialog; it is never reset here.
bool CloseAfterFailedSave(bool& failedBefore, const QString& what, QWidget* dialog) {
    if (!failedBefore) {
        failedBefore = true;
        return false;
    }
    return ConfirmDeletion(
        what + QStringLiteral(" Fermer quand même et perdre ces modifications\u202f?"), dialog);
}

}  // namespace Dialogs
