#pragma once
#include <QString>

class QWidget;

// Functions 1 and 2 of the main window. When the rubric holds no total yet, the known-amount
// question comes first and an amount given there ends the function; otherwise the screen opens
// maximised and modal with `caption`, and stores everything when it closes. The caller refreshes
// the amounts afterwards.
void OpenProfitFunction(QWidget* parent, const QString& caption);
void OpenOverheadsFunction(QWidget* parent, const QString& caption);
// Function 3: the contributions screen, centred and modal with `caption`; closing it leaves the
// contributions recomputed.
void OpenContributionsFunction(QWidget* parent, const QString& caption);
