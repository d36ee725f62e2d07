#pragma once
#include <QVector>

#include "inputs/Contributions.h"
#include "platform/CheckedDialog.h"

class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Rate grid: LIBELLE, TAUX, MONTANT; `rows` - 1 rows (the screen passes 15 for the base rows, 11
// for a list), every cell emptied, grey headers, yellow amounts. Only a list's amounts are
// editable, in whole euros; the base rows show theirs with two decimals.
void PrepareRateGrid(Grid* grid, int rows, int view);
// Fills the grid with the rows of a view; returns the lines shown, row by row.
QVector<RateLine> LoadRateGrid(Grid* grid, int view);
// Stores the amounts of the list rows (label and amount set) that differ from the lines shown,
// then recomputes, in one transaction: every amount is read first, so a refused one stores
// nothing.
void SaveRateAmounts(const Grid* grid, const QVector<RateLine>& shown);

// "Cotisations sociales du chef d'entreprise et du conjoint": the contributions computed from
// the profit, the owner's "Madelin" lines and the spouse's lines, and the base rates.
class Tfrm_Cotisations : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Cotisations(QWidget* parent = nullptr);

    int activeView() const { return view_; }
    // The view selection, as a click on the view's label (1 through "Voir le détail").
    void showView(int view);
    const QVector<RateLine>& shownLines() const { return shown_; }

    QFrame* Panel2;
    QLabel* Label1;  // "Taux/Base", hidden
    QLabel* Label7;  // "Madelin"
    QLabel* Label8;  // "Conjoint"
    QLabel* LabelActif = nullptr;
    Grid* Grille;
    QFrame* PN_Suppression;
    QVector<QToolButton*> SB_Suppr;  // SB_Suppr1..SB_Suppr9, beside rows 1..9
    QLabel* LBL_Categorie;
    QLineEdit* NxEdt_Tot_Categorie;
    QLabel* Lbl_TotCot;
    QLineEdit* Edt_Total;
    QPushButton* BBTN_AjouterLibelle;
    QPushButton* BBTN_SupprimerLibelle;
    QPushButton* bbtn_Detail;
    QPushButton* Bbtn_ModifierTaux;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Label1Click(QLabel* label);
    void GrilleAfterEdit(int col, int row, const QString& value);
    void BBTN_AjouterLibelleClick();
    void BBTN_SupprimerLibelleClick();
    void SB_Suppr1Click(QToolButton* button);
    void Bbtn_ModifierTauxClick();

    void loadGrid();
    void showTotals();

    int view_ = MadelinView;
    QVector<RateLine> shown_;
    bool firstTime_ = true;
    bool closed_ = false;
};
