#pragma once
#include <QDialog>

#include "invoices/Invoices.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// The « OK » (default) and « Annuler » (rejects) buttons of the invoices' small dialogs.
QPushButton* OkButton(QDialog* dialog);
QPushButton* CancelButton(QDialog* dialog);

// « Facturer ce devis »: which invoice to make of the quote: the whole quote, a deposit (a
// percentage or an amount of the TTC) or the final invoice. OK checks what was typed and stays
// open with a French message when it is refused.
class Tfrm_ChoixFacture : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ChoixFacture(QWidget* parent = nullptr);

    InvoiceKind kind() const { return kind_; }
    DepositShare share() const { return share_; }

    QRadioButton* RB_Totale;
    QRadioButton* RB_Acompte;
    QRadioButton* RB_Solde;
    QRadioButton* RB_Pourcentage;
    QRadioButton* RB_Montant;
    QLineEdit* edt_Pourcentage;
    QLineEdit* edt_Montant;
    QPushButton* BBTN_OK;
    QPushButton* BBTN_Annuler;

private slots:
    void BBTN_OKClick();

private:
    void enableDeposit();
    InvoiceKind kind_ = InvoiceKind::Total;
    DepositShare share_;
};
