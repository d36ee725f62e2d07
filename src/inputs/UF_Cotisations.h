#pragma once
#include <QVector>
#include <memory>

#include "inputs/Contributions.h"
#include "platform/CheckedDialog.h"

class DeletePanel;
class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Rate grid of a view: LIBELLE, TAUX, MONTANT, `rows` rows, every cell emptied, grey headers,
// yellow amounts, whole euros. Only a list's amounts are editable; the detail view shows each
// line's rate as text.
void PrepareRateGrid(Grid* grid, int view, int rows);

// "Cotisations sociales du chef d'entreprise et du conjoint": the contributions computed from
// the profit, the owner's "Madelin" lines and the spouse's lines, and the base rates.
class Tfrm_Cotisations : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Cotisations(QWidget* parent = nullptr);
    ~Tfrm_Cotisations() override;

    int activeView() const;
    // The view selection, as a click on the view's label (1 through "Voir le détail").
    void showView(int view);
    ContributionsSheet& sheet() { return *sheet_; }

    QFrame* Panel2;
    QLabel* Label1;  // "Taux/Base", hidden
    QLabel* Label7;  // "Madelin"
    QLabel* Label8;  // "Conjoint"
    QLabel* LabelActif = nullptr;
    Grid* Grille;
    DeletePanel* PN_Suppression;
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
    QLabel* Lbl_Regles;        // "Règles de calcul\u00a0: règles 2026"
    QPushButton* BBTN_Regles;  // "Passer aux règles d'origine"
    QLabel* Lbl_Changement;    // what switching changes, in one line
    QLabel* Lbl_Probleme;      // why the contributions are not computed
    QLabel* Lbl_Chiffres;      // the set's ceiling and minimum wage, in the detail view

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildViewsPanel();
    void buildGrid();
    void buildRuleSetRow();
    void buildTotalsAndCommands();
    void placeWidgets();

    void Label1Click(QLabel* label);
    void GrilleAfterEdit(int col, int row, const QString& value);
    void BBTN_AjouterLibelleClick();
    void BBTN_SupprimerLibelleClick();
    void SB_Suppr1Click(int row);
    void Bbtn_ModifierTauxClick();
    void BBTN_ReglesClick();

    void showGrid();
    void showTotals();
    void showRuleSet();

    std::unique_ptr<ContributionsSheet> sheet_;
    bool firstTime_ = true;
    bool closed_ = false;
};
