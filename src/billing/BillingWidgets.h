#pragma once
#include <QFrame>
#include <QLineEdit>
#include <functional>

#include "billing/Coefficients.h"
#include "data/Numbers.h"
#include "platform/Colours.h"

class Grid;
class QGridLayout;
class QLabel;

// A number field of the billing dialogs: what the user typed is taken whole when the field is
// left (or Enter pressed), or refused with a French message naming the field, and the text it
// held before comes back. `onAccepted` runs with the new value; an error it raises refuses the
// text the same way.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    NumberField(const NumberRule& rule, QWidget* parent = nullptr);

    // Takes the typed text: true when it was taken (or had not changed).
    bool commit();
    // Sets the text the field holds as accepted (not a typed one).
    void setAccepted(const QString& text);
    const QString& accepted() const { return accepted_; }
    std::function<void(double value)> onAccepted;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NumberRule rule_;
    QString accepted_;
};

// After a close whose values could not be stored: false the first time (the dialog stays open
// with what was typed), then the question whether to close anyway and lose them.
bool CloseAfterFailedSave(bool& failedBefore, QWidget* dialog);

// The left band of both billing screens, in the panel colour: the framed panel of case 1 above
// that of case 3, each filled by its label; a click, Space or Enter on a label shows its case.
// The panels take the names each screen gives them.
struct CaseBand {
    QFrame* band;
    QFrame* case1;
    QFrame* case3;
    QLabel* label1;  // Lbl_Cas1
    QLabel* label3;  // Lbl_Cas3
};
CaseBand MakeCaseBand(QWidget* parent, const QString& case1Panel, const QString& case3Panel,
                      std::function<void()> showCase1, std::function<void()> showCase3);

// The hidden cost recap grid ("NATURE", "MONTANT") of the coefficient and hourly-rate screens.
void PrepareCostRecapGrid(Grid* grid);
// Fills the five rows.
void FillCostRecap(Grid* grid, const CostRecap& recap);

// F12 anywhere in the window runs `reveal` (the screens' hidden details).
void OnF12(QWidget* window, std::function<void()> reveal);

// The coloured panels of the billing screens, their captions and right-aligned figures.
QFrame* ColouredPanel(QWidget* parent, const char* name, const Tone& tone);
QLabel* CaptionLabel(QWidget* parent, const char* name, const QString& text, bool bold = false);
QLabel* ValueLabel(QWidget* parent, const char* name, bool bold = false);
// A caption and its figure on one row; the figure is named after its caption.
void AddValueLine(QGridLayout* layout, int row, QLabel* caption, QLabel* value);
// The next line of a coloured panel, caption and figure; returns the figure (and the caption
// through `captionLabel`).
QLabel* AddPanelLine(QFrame* panel, const char* captionName, const QString& caption,
                     const char* valueName, bool bold = false, QLabel** captionLabel = nullptr);
