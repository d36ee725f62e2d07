#pragma once
#include <QString>
#include <functional>

class QWidget;

// Every message and confirmation box of the program goes through here, so that tests can
// answer them without a human (see Dialogs::setHandler).
namespace Dialogs {

enum class Kind { Error, Information, Warning, Question, WarningQuestion };
enum class Answer { Ok, Yes, No };

void ShowError(const QString& message, QWidget* parent = nullptr);
void ShowInfo(const QString& message, QWidget* parent = nullptr);
void ShowWarning(const QString& message, QWidget* parent = nullptr);
// Yes/No question; true only for Yes.
bool AskYesNo(const QString& message, QWidget* parent = nullptr);
bool AskYesNoWarning(const QString& message, QWidget* parent = nullptr);

// Replaces the real boxes: the handler receives each box and returns its answer.
using Handler = std::function<Answer(Kind, const QString&)>;
void setHandler(Handler handler);  // empty handler restores the real boxes

}  // namespace Dialogs
