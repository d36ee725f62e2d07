#pragma once
#include <QFrame>
#include <QLineEdit>
#include <functional>

#include "data/Numbers.h"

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

// The framed panel of a billing case in the left band: a click on it or its label, or Space or
// Enter when it has the focus, shows the case.
class CasePanel : public QFrame {
    Q_OBJECT
public:
    CasePanel(const QString& panelName, const QString& labelName, const QString& caption,
              QWidget* parent = nullptr);
    QLabel* label() const { return label_; }
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QLabel* label_;
};

// The left band of both billing screens, in the panel colour: case 1 above case 3. The panels
// take the names each screen gives them.
struct CaseBand {
    QFrame* band;
    CasePanel* case1;
    CasePanel* case3;
};
CaseBand MakeCaseBand(QWidget* parent, const QString& case1Panel, const QString& case3Panel);

// The hidden cost recap grid ("NATURE", "MONTANT") of the coefficient and hourly-rate screens.
void PrepareCostRecapGrid(Grid* grid);
// Fills the five rows from OverheadsTotal and the stored time totals.
void FillCostRecap(Grid* grid);

// F12 anywhere in the window runs `reveal` (the screens' hidden details).
void OnF12(QWidget* window, std::function<void()> reveal);

// The coloured panels of the billing screens, their captions and right-aligned figures.
QFrame* ColouredPanel(QWidget* parent, const char* name, const QColor& colour);
QLabel* CaptionLabel(QWidget* parent, const char* name, const QString& text, bool bold = false);
QLabel* ValueLabel(QWidget* parent, const char* name, bool bold = false);
// A caption and its figure on one row; the figure is named after its caption.
void AddValueLine(QGridLayout* layout, int row, QLabel* caption, QLabel* value);
// The next line of a coloured panel, caption and figure; returns the figure (and the caption
// through `captionLabel`).
QLabel* AddPanelLine(QFrame* panel, const char* captionName, const QString& caption,
                     const char* valueName, bool bold = false, QLabel** captionLabel = nullptr);
