#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Hands the program over to the external updater: "Continuer" starts it and ends the program.
class Tfrm_MajInternet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_MajInternet(QWidget* parent = nullptr);

    // The updater beside the projects: AppDataFolder/Velmo/download.exe.
    static QString UpdaterProgram();

    QPlainTextEdit* Memo1;
    QPushButton* BBTN_Continuer;
    QPushButton* BitBtn2;

private slots:
    void BBTN_ContinuerClick();
};
