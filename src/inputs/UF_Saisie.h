#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Saisie": do you know the amount? "Oui" opens the amount field; "OK" accepts a whole amount.
class Tfrm_Saisie : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Saisie(const QString& question, QWidget* parent = nullptr);
    QString typedAmount() const;

    QLabel* LBL_Infos;
    QPushButton* BBTN_ConnuOui;
    QPushButton* BBTN_Non;
    QGroupBox* GB_Montant;
    QLineEdit* Edt_Montant;
    QPushButton* BBTN_Ok;

    enum Result { No = 2 };

private:
    void BBTN_ConnuOuiClick();
    void BBTN_OkClick();
};

// The known-amount shortcut for rubric `kind` (1 profit, 2 overheads): true when the user gave
// an amount, which is then stored as the rubric total and on the rubric's estimated line.
bool AskKnownAmount(int kind, QWidget* parent = nullptr);
