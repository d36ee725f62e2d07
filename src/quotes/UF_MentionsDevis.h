#pragma once
#include "platform/CheckedDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The mentions every printed quote of the project carries: its validity in days, the payment
// terms and the further mentions. OK stores them, or refuses a validity out of 1..365.
class Tfrm_MentionsDevis : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_MentionsDevis(QWidget* parent = nullptr);

    QLineEdit* edt_Validite;
    QPlainTextEdit* Memo_Paiement;
    QPlainTextEdit* Memo_Mentions;
    QLabel* Lbl_Coordonnees;
    QPushButton* BBTN_Ok;
    QPushButton* BBTN_Annuler;

private:
    void BBTN_OkClick();
};
