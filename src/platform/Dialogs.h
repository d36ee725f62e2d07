#pragma once
#include <QColor>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// Every question the program puts to the user (message and confirmation boxes, the colour and
// file choosers) goes through here, so that tests can answer them without a human.
namespace Dialogs {

enum class Kind { Error, Information, Warning, Question, WarningQuestion, Deletion };
enum class Answer { Ok, Yes, No };

void ShowError(const QString& message, QWidget* parent = nullptr);
void ShowInfo(const QString& message, QWidget* parent = nullptr);
void ShowWarning(const QString& message, QWidget* parent = nullptr);
// Yes/No question; true only for Yes.
bool AskYesNo(const QString& message, QWidget* parent = nullptr);
bool AskYesNoWarning(const QString& message, QWidget* parent = nullptr);
// A question whose Yes deletes something: "Non" is the default button.
bool ConfirmDeletion(const QString& message, QWidget* parent = nullptr);

// After a close whose values could not be stored (`what`, a sentence): false the first time (the
// dialog stays open with what was typed), then the question whether to close anyway and lose them.
bool CloseAfterFailedSave(bool& failedBefore, const QString& what, QWidget* dialog);

// Replaces the real boxes: the handler receives each box and returns its answer.
using Handler = std::function<Answer(Kind, const QString&)>;
void setHandler(Handler handler);  // empty handler restores the real boxes

// The colour chooser: true with `chosen` set when the user confirms.
bool ChooseColour(QColor& chosen, QWidget* parent = nullptr);
using ColourChooser = std::function<bool(QColor& chosen, QWidget* parent)>;
void SetColourChooser(ColourChooser chooser);  // empty: the platform's colour dialog

// The save-file chooser: the path chosen, or an empty text when the user cancels. `proposed` is
// the full path offered; `filter` as Qt writes it ("Document Word (*.docx)").
QString AskSaveFileName(const QString& caption, const QString& proposed, const QString& filter,
                        QWidget* parent = nullptr);
using SaveFileChooser =
    std::function<QString(const QString& caption, const QString& proposed, const QString& filter)>;
void SetSaveFileChooser(SaveFileChooser chooser);  // empty: the platform's file dialog

// The print dialog titled `caption`: true once the user chose where `printer` prints.
bool ChoosePrinter(QPrinter& printer, const QString& caption, QWidget* parent = nullptr);
using PrinterChooser = std::function<bool(QPrinter& printer)>;
void SetPrinterChooser(PrinterChooser chooser);  // empty: the platform's print dialog

}  // namespace Dialogs
