#pragma once
#include <QVector>

#include "billing/Coefficients.h"
#include "platform/CheckedDialog.h"

class Grid;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTextEdit;

// "Coefficients de frais généraux de facturation": the two billing cases, each explained beside
// its figures. Showing a case stores its figures; closing stores the case on show as the one
// the hourly rates and new quotes use. F12 shows the hidden supplies and turnover details.
class Tfrm_Coefficients : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Coefficients(QWidget* parent = nullptr);

    int CasEnCours = 1;

    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    QLabel* Lbl_Cas1;
    QLabel* Lbl_Cas3;
    QTextEdit* RE;

    QFrame* PN_Fournitures;
    QLabel* LBL_Fourniture;
    QLabel* LBL_TotFourniture;
    QLabel* LBL_CoeffFourniture;
    QLabel* Lbl_TotCoeffFourniture;
    QLabel* Lbl_Lib_PourcentFourniture;
    QLabel* Lbl_PourcentTotCoeffFourniture;

    QFrame* PN_RecapChiffres;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label6;
    QLabel* Label10;
    QLabel* Label7;
    QLabel* Lbl_TxArtisan;
    QLabel* Label8;
    QLabel* Label12;
    QLabel* Lbl_Lib_Pourcent_MO;
    QLabel* Lbl_Nb_Pourcent_MO;

    QFrame* PN_Taux;
    QLabel* Lbl_TauxHoraireFact;

    QFrame* PN_Marchandises;
    QLabel* Lbl_Marchandise;
    QLabel* Lbl_Mo;
    QLabel* Lbl_Total;

    QFrame* PN_TxFactMarge;
    QLabel* Lbl_MargeBen;
    QLabel* Lbl_TxHoraireFactHT;
    QLabel* Lbl_CAAnnuelHT;

    Grid* Grille;  // the cost recap, never shown here
    QPushButton* Panel1;

    // A click on a case's label or panel.
    void Lbl_Cas1Click();
    void Lbl_Cas3Click();
    // F12: the supplies estimate, the turnover breakdown and the hidden recap lines.
    void revealDetails();

protected:
    void done(int result) override;

private:
    void buildCaseBand();
    void buildFigurePanels();
    void buildRecapAndClose();
    void placeWidgets();
    void RestaureGrilleTemps(int cas);
    void colourCaseLabels();
    void loadHelp(int cas);
    void placeRecapLines(const QVector<QLabel*>& captions);
    QList<QWidget*> details() const;  // what F12 shows

    ProjectFigures figures_;
    BillingBase base_;
    int EstimatedSupplies = 0;
    double SuppliesCoefficient = 1;
    QGridLayout* recapLayout_ = nullptr;
    bool closed_ = false;
};
