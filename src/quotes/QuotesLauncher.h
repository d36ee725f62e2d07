#pragma once
#include <QString>

class QWidget;

// Function 7 of the main window: the quote window, modal, captioned `caption`.
void OpenQuoteFunction(QWidget* parent, const QString& caption);
