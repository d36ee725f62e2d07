#pragma once
#include <QMainWindow>
#include <QVector>
#include <functional>

#include "shell/Launcher.h"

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
    // New project; `firstStart` when no project was ever chosen: declining then ends the program.
    void Nouveau1Click(bool firstStart = false);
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
    QVector<QPushButton*> functionButtons_;  // in the column's order
    QVector<QLabel*> amountLabels_;          // LBL_Benefice ... LBL_Temps
    QMenu* Fonctions1 = nullptr;
    bool quitRequested_ = false;
    QString lastProblem_;  // of the amounts refresh, already said
};

// The main window, from the start of its creation on; nullptr when there is none.
Tfrm_Principal* MainWindow();

// Opens the screen of a function: modal, captioned as given, released when closed. The launcher
// refreshes the amounts afterwards. A function without an opener only refreshes the amounts.
using FunctionOpener = std::function<void(QWidget* parent, const QString& caption)>;
void SetFunctionOpener(FunctionWindow window, FunctionOpener opener);
