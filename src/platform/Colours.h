#pragma once
#include <QColor>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;

// Colours as the settings file holds them: red in the lowest byte, then green, then blue.
QColor ColourFromBgr(int value);
int ColourToBgr(const QColor& colour);

// The original look's grid colours, for the windows that do not ask the palette yet.
constexpr int ReadOnlyColumnColour = 0xCCCCCC;  // column headers of the entry grids
constexpr int TotalCellColour = 0x00FFFF;       // yellow: total cells
constexpr int EditableCellColour = 0xC0FFC0;    // light green: what may be typed in the time grid

// The colours the user chose in the preferences; they own them. Read from the settings at
// start-up, written there when the preferences close. They colour the original look.
struct ColourPreferences {
    int panel;
    int label;
    int activeLabel;
    bool operator==(const ColourPreferences& o) const {
        return panel == o.panel && label == o.label && activeLabel == o.activeLabel;
    }
};
ColourPreferences DefaultColourPreferences();
ColourPreferences ReadColourPreferences();
void WriteColourPreferences(const ColourPreferences& colours);  // throws
const ColourPreferences& CurrentColours();
void SetCurrentColours(const ColourPreferences& colours);

// How the screens look: calm (the default), or the original colours with the user's own choices.
enum class Look { Calm, Original };
// The stored look; without one, the original for a user who stored colours of his own.
Look ReadLook();
void WriteLook(Look look);  // throws
Look CurrentLook();
void SetCurrentLook(Look look);

// A background and the text written on it; an invalid colour leaves the widget's own.
struct Tone {
    QColor back;
    QColor text;
};

// Every colour the screens use, in one look. The screens ask CurrentPalette(); none keeps a
// colour of its own.
struct Palette {
    Look look = Look::Calm;

    // The band on the left of the screens and its category or case labels.
    QColor panel;
    Tone label;           // back: the panel
    Tone activeLabel;     // back: the card under the current label
    QColor activeMarker;  // the bar beside the current label
    bool activeByWeight;  // only the current label is bold
    QColor deletePanel;   // the strip of waste bins beside a grid

    // Grids.
    Tone gridHeader;
    Tone resultCell;    // totals and figures the program works out
    Tone typedCell;     // cells the user types in
    Tone computedCell;  // cells worked out from the typed ones, among them (the time grid)
    Tone selection;     // the current cell
    QColor alternateRow;
    QString typedCellsWord;  // what the typed cells look like: "vertes", "blanches"
    Tone overdue;            // a row past its due date (back: the grid's)

    // Fields.
    Tone resultField;   // read-only totals beside a grid
    Tone derivedField;  // figures worked out beside typed ones

    // Boxes of text.
    Tone help;          // help pages of the rubric and time screens
    Tone caseHelp;      // explanation of a billing case
    Tone folderList;    // the folder chooser
    Tone presentation;  // the program's presentation
    Tone notice;        // the update notice
    Tone page;          // the synthesis page (invalid: the page's own)
    Tone secondaryText;

    // Billing screens.
    Tone suppliesPanel;
    Tone recapPanel;
    Tone coefficientRatePanel;
    Tone coefficientMarginPanel;
    Tone hourlyRatePanel;
    Tone hourlyMarginPanel;
    Tone explanation;

    // The distribution chart.
    Tone gaugeBar;
    Tone gaugeEmpty;
    QColor gaugeBorder;

    // The main window, alike in both looks.
    QColor mainBackground;
    Tone functionButton;  // back: top of its gradient
    QColor functionButtonBottom;
    QColor functionButtonBorder;
    Tone functionButtonHover;
    QColor functionButtonHoverBorder;
    Tone functionButtonPressed;
    QColor focusBorder;
    Tone amount;
    QColor amountBorder;
};

Palette PaletteFor(Look look, const ColourPreferences& colours);
const Palette& CurrentPalette();  // the current look with the current colours

// Every text and its background in a palette, named, for checking their contrast.
struct TextPair {
    QString name;
    Tone tone;
};
QVector<TextPair> TextPairs(const Palette& palette);
// The relative luminance of a colour and the contrast of two (WCAG 2): 1 to 21.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The colours of the current look.
QColor PanelColour();
QColor LabelColour();
QColor ActiveLabelColour();

// Colours the labels of a window whose name begins with "Label": `colour` receives the number of
// the name (none when it has none) and gives the colour, or an invalid colour to leave the label.
void ColourNumberedLabels(QWidget* window,
                          const std::function<QColor(std::optional<int> number)>& colour);
// Gives the label colour to the labels "Label1".."LabelN" of a window (numbered step labels).
void ColourStepLabels(QWidget* window, int step);
// Gives every "Label..." of a window the label colour, the one of `category` the active colour
// and the mark of the current one.
void ColourCategoryLabels(QWidget* window, int category);
// The labels of billing cases 1 and 3: the one of `shownCase` in the active colour and marked.
void ColourCaseLabels(QWidget* case1, QWidget* case3, int shownCase);
// Base and text colours of a text box or list, in every state (a disabled box stays readable).
void SetBoxColours(QWidget* box, const QColor& base, const QColor& text = QColor());
void SetBoxColours(QWidget* box, const Tone& tone);
void SetLabelColour(QWidget* label, const QColor& colour);
void SetBackgroundColour(QWidget* widget, const QColor& colour);
// A panel's background and the text of what it holds.
void SetPanelTone(QWidget* panel, const Tone& tone);
