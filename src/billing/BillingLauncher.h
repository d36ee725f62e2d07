#pragma once
#include <QString>

class QWidget;

// Functions 4, 5, 6, 9, 10 and 12 of the main window: each screen opens modal with `caption`
// and stores what it must when it closes; the caller refreshes the amounts afterwards.
void OpenProductiveTimeFunction(QWidget* parent, const QString& caption);
void OpenCoefficientsFunction(QWidget* parent, const QString& caption);
void OpenHourlyRatesFunction(QWidget* parent, const QString& caption);
void OpenSuppliesFunction(QWidget* parent, const QString& caption);
void OpenSynthesisFunction(QWidget* parent, const QString& caption);
void OpenMarginFunction(QWidget* parent, const QString& caption);
