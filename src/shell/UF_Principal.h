#pragma once
#include <QMainWindow>
#include <functional>

#include "shell/Launcher.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The main window: menu, the column of function buttons, the guide button and the amounts panel.
class Tfrm_Principal : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Principal(QWidget* parent = nullptr);
    ~Tfrm_Principal() override;

    // Colours, window state, current project (or the new-project dialog), data upgrade, amounts.
    void FormCreate();
    void VideVariables();
    void Nouveau1Click();
    void Ouvrir1Click();
    bool ChooseProjectFolder(QString& path);
    void LitEtat();
    void EnregistreEtat();
    void LanceFonction(int code);
    void AfficheMontants();

    // True once the user declined to create a project: the program ends.
    bool quitRequested() const { return quitRequested_; }

protected:
    void showEvent(QShowEvent* event) override;    // FormShow
    void closeEvent(QCloseEvent* event) override;  // FormClose
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildButtons();
    void SetCaptions();
    void PlaceWidgets();
    void MiseAJour();
    void Aproposde1Click();
    void Revoirlaprsentation1Click();
    void Coordonnesdelentrepreneur1Click();
    void Tlchargerunenouvelleversion1Click();
    void Prfrences1Click();
    void OpenGuide();

    QWidget* central_ = nullptr;
    QToolButton* BBTN_Guide = nullptr;
    QPushButton* BBTN_Benefices = nullptr;
    QPushButton* BBTN_Cotisations = nullptr;
    QPushButton* BBTN_Structures = nullptr;
    QPushButton* BBTN_MargeBen = nullptr;
    QPushButton* BBTN_AchatFourniture = nullptr;
    QPushButton* BBTN_Temps = nullptr;
    QPushButton* BBTN_Coefficients = nullptr;
    QPushButton* BBTN_TauxHoraire = nullptr;
    QPushButton* BBTN_Synthese = nullptr;
    QPushButton* BBTN_Devis = nullptr;
    QPushButton* BBTN_DevisFacture = nullptr;
    QLabel* LBL_Benefice = nullptr;
    QLabel* LBL_Cotisations = nullptr;
    QLabel* LBL_FraisGeneraux = nullptr;
    QLabel* LBL_MargeBen = nullptr;
    QLabel* LBL_Fournitures = nullptr;
    QLabel* LBL_Temps = nullptr;
    QMenu* Fonctions1 = nullptr;
    QAction* Bnfices1 = nullptr;
    QAction* Cotisations1 = nullptr;
    QAction* Structures1 = nullptr;
    QAction* Marge1 = nullptr;
    QAction* Achatdefournitures1 = nullptr;
    QAction* Temps1 = nullptr;
    QAction* Coef1 = nullptr;
    QAction* Tauxhoraire1 = nullptr;
    QAction* Synth1 = nullptr;
    QAction* Devis1 = nullptr;
    QAction* DevisFacture1 = nullptr;
    bool quitRequested_ = false;
};

// The main window, from the start of its creation on; nullptr when there is none.
Tfrm_Principal* MainWindow();

// Opens the screen of a function: modal, captioned as given, released when closed. The launcher
// refreshes the amounts afterwards. A function without an opener only refreshes the amounts.
using FunctionOpener = std::function<void(QWidget* parent, const QString& caption)>;
void SetFunctionOpener(FunctionWindow window, FunctionOpener opener);
