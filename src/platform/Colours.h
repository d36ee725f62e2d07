#pragma once
#include <QColor>
#include <functional>
#include <optional>

class QWidget;

// Colours as the settings file holds them: red in the lowest byte, then green, then blue.
QColor ColourFromBgr(int value);
int ColourToBgr(const QColor& colour);

constexpr int ReadOnlyColumnColour = 0xCCCCCC;  // column headers of the entry grids
constexpr int TotalCellColour = 0x00FFFF;       // yellow: total cells
constexpr int EditableCellColour = 0xC0FFC0;    // light green: what may be typed in the time grid

// The colours the user chose in the preferences; they own them. Read from the settings at
// start-up, written there when the preferences close.
struct ColourPreferences {
    int panel;
    int label;
    int activeLabel;
};
ColourPreferences ReadColourPreferences();
void WriteColourPreferences(const ColourPreferences& colours);  // throws
const ColourPreferences& CurrentColours();
void SetCurrentColours(const ColourPreferences& colours);
QColor PanelColour();
QColor LabelColour();
QColor ActiveLabelColour();

// Colours the labels of a window whose name begins with "Label": `colour` receives the number of
// the name (none when it has none) and gives the colour, or an invalid colour to leave the label.
void ColourNumberedLabels(QWidget* window,
                          const std::function<QColor(std::optional<int> number)>& colour);
// Gives the label colour to the labels "Label1".."LabelN" of a window (numbered step labels).
void ColourStepLabels(QWidget* window, int step);
// Gives every "Label..." of a window the label colour, the one of `category` the active colour.
void ColourCategoryLabels(QWidget* window, int category);
// The labels of billing cases 1 and 3: the one of `shownCase` in the active colour.
void ColourCaseLabels(QWidget* case1, QWidget* case3, int shownCase);
// Base and text colours of a text box or list, in every state (a disabled box stays readable).
void SetBoxColours(QWidget* box, const QColor& base, const QColor& text = QColor());
void SetLabelColour(QWidget* label, const QColor& colour);
void SetBackgroundColour(QWidget* widget, const QColor& colour);
