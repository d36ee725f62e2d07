#pragma once
#include <QStringList>
#include <QVector>
#include <memory>

#include "inputs/Rubrics.h"
#include "platform/CheckedDialog.h"

class DeletePanel;
class Grid;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// Nature grid: NATURES, MEN, BIM, TRI, SEM, ANN, MONTANT; 17 empty rows, grey headers, yellow
// totals.
void PrepareNatureGrid(Grid* grid, bool negativeAmounts = false);
// Shows a category's help page; a missing page is reported and leaves the view empty.
void LoadHelpPage(QTextEdit* view, int rubric, int category);

// What tells the profit and the overheads screens apart.
struct RubricScreenLayout {
    int rubric = ProfitRubric;
    QString caption;          // window caption before the launcher sets its title
    QStringList categories;   // caption of Label1, Label2, ...
    QString totalCaption;     // "Total Bénéfice"
    int openingCategory = 1;  // shown from the first show on
    bool negativeAmounts = false;
    QString chartTitle;  // followed by the rubric total and " euros"
    int chartBars = 8;
};

// A rubric screen: category labels on the left, the nature grid of the selected category with
// its delete buttons, the totals, the help page and the rubric notes. Every typed amount is
// stored at once; closing stores the rubric total and the notes.
class RubricScreen : public CheckedDialog {
    Q_OBJECT
public:
    RubricScreen(const RubricScreenLayout& layout, QWidget* parent = nullptr);
    ~RubricScreen() override;

    RubricSheet& sheet() { return *sheet_; }
    int activeCategory() const;
    // The category selection flow, as a click on the category's label.
    void selectCategory(int category);

    QFrame* Panel2;
    QVector<QLabel*> categoryLabels;  // Label1..
    QLabel* LabelActif = nullptr;
    Grid* Grille;
    DeletePanel* PN_Suppression;
    QVector<QToolButton*> SB_Suppr;  // SB_Suppr1..SB_Suppr17
    QLabel* LBL_Categorie;
    QLineEdit* Edt_Tot_Categorie;
    QLabel* Lbl_Total;
    QLineEdit* Edt_Total;
    QTextEdit* RE_Expl;
    QLabel* Lbl_Notes;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn2;  // add
    QPushButton* BitBtn3;  // delete
    QPushButton* BBTN_Graphique;
    QPushButton* BitBtn1;  // close

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // After a category was selected (screens add their own touch).
    virtual void categorySelected(int category) {}
    // Stores an amount as typed in the cell (column, row) and shows the row and the totals, also
    // when the amount is refused (the error then goes on to the caller).
    void typeAmount(int row, int col, const QString& value);
    QHBoxLayout* buttonRow() const { return buttonRow_; }
    QWidget* bottomStrip() const { return bottomStrip_; }

private:
    void buildCategoryPanel();
    void buildGrid();
    void buildTotals();
    void buildCommands();
    void buildHelpAndNotes();
    void placeWidgets();
    void Label1Click(QLabel* label);
    void GrilleAfterEdit(int col, int row, const QString& value);
    void BitBtn2Click();
    void BitBtn3Click();
    void SB_Suppr1Click(int row);
    void BBTN_GraphiqueClick();

    void showRow(int row);
    void showGrid();
    void showTotals();

    RubricScreenLayout layout_;
    std::unique_ptr<RubricSheet> sheet_;
    bool firstTime_ = true;
    bool closed_ = false;
    bool saveFailed_ = false;
    QHBoxLayout* buttonRow_;
    QWidget* bottomStrip_;
};
