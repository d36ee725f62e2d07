#pragma once
#include <QColor>

class QWidget;

// Colours as the settings file holds them: red in the lowest byte, then green, then blue.
QColor ColourFromBgr(int value);
int ColourToBgr(const QColor& colour);

// Gives the label colour to the labels "Label1".."LabelN" of a window (numbered step labels).
void ColourStepLabels(QWidget* window, int step);
void SetLabelColour(QWidget* label, const QColor& colour);
void SetBackgroundColour(QWidget* widget, const QColor& colour);
