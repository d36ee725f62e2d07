#pragma once
#include "billing/HourlyRates.h"
#include "platform/CheckedDialog.h"

class Grid;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

// A figure of the explanation as the screen writes it.
QString ExplainedFigureText(const ExplainedFigure& figure);

// "Taux horaires de facturation": the stored hourly rates of a billing case, and what billing
// them yields, sentence by sentence. Opens on the case chosen on the coefficient screen; choosing
// the other case here only changes what is shown. F12 shows the cost recap.
class Tfrm_TauxHoraire : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_TauxHoraire(QWidget* parent = nullptr);

    int CasEnCours = 0;

    QFrame* Panel2;
    QFrame* Panel4;  // case 1
    QFrame* Panel3;  // case 3
    QLabel* Lbl_Cas1;
    QLabel* Lbl_Cas3;
    QFrame* PN_Taux;
    QFrame* PN_Explication;  // the sentences and their figures
    QLabel* Lbl_TauxHoraireFact;
    QFrame* PN_TxFactMarge;
    QLabel* LBL_MargeBen;
    QLabel* Lbl_TxHoraireFactHT;
    QTextEdit* Memo1;
    QTextEdit* Memo2;
    QTextEdit* Memo3;
    Grid* Grille;
    QPushButton* Panel1;

    void Lbl_Cas1Click();
    void Lbl_Cas3Click();

private:
    void buildCaseBand();
    void buildRatePanels();
    void buildExplanation();
    void buildRecapAndClose();
    void placeWidgets();
    void showCase(int cas);
    ProjectFigures figures_;
    void ActiveLabel(int num);
};
