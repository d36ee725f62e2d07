#pragma once
#include <QDialog>

#include "invoices/Invoices.h"
#include "platform/CheckedDialog.h"

class Grid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The columns of an invoice's lines, and their grid: the typed figures kept as typed, the line's
// total worked out apart; every column typed in a draft, none once issued.
enum InvoiceColumn {
    InvoiceDesignation,
    InvoiceQuantity,
    InvoiceUnit,
    InvoicePrice,
    InvoiceVat,
    InvoiceLineTotal,
    InvoiceColumns
};
void PrepareInvoiceGrid(Grid* grid, bool draft);

// One invoice or credit note: a draft is edited here (its lines, the client's SIREN, the dates,
// the payment terms), issued after a confirmation, deleted; an issued one is only read, printed,
// exported as Factur-X, corrected by a credit note and paid. Printing or exporting a draft issues
// it. The logic is the invoices core's.
class Tfrm_Facture : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Facture(int id, QWidget* parent = nullptr);

    int invoiceId() const { return invoice_.id; }

    QLabel* LBL_Titre;
    QLabel* LBL_Client;
    QFrame* Cadre_Totaux;
    QLabel* LBL_Totaux;
    QLineEdit* edt_Siren;
    QLineEdit* edt_Prestation;
    QLineEdit* edt_Echeance;
    QLineEdit* edt_Conditions;
    Grid* Grille;
    QPushButton* BBTN_AjoutLigne;
    QPushButton* BBTN_SupLigne;
    QPushButton* BBTN_Enregistrer;
    QPushButton* BBTN_Emettre;
    QPushButton* BBTN_Imprimer;
    QPushButton* BBTN_Exporter;
    QPushButton* BBTN_Avoir;
    QPushButton* BBTN_Paiement;
    QPushButton* BBTN_Supprimer;
    QPushButton* BBTN_Liste;
    QPushButton* BBTN_Fermer;

private slots:
    void BBTN_EnregistrerClick();
    void BBTN_EmettreClick();
    void BBTN_ImprimerClick();
    void BBTN_ExporterClick();
    void BBTN_AvoirClick();
    void BBTN_PaiementClick();
    void BBTN_SupprimerClick();
    void BBTN_ListeClick();

private:
    void buildWidgets();
    void arrange();
    void setTabOrders();
    void load(int id);
    void display(const StoredInvoice& invoice);
    // The draft as typed; throws VelmoError (French) on a value refused.
    StoredInvoice typed() const;
    bool saveDraft();  // false, after saying why, when refused
    // A draft saved and its issue confirmed (« Oui »); true at once for an issued invoice.
    bool confirmIssue();
    bool issue();  // asks first; false when not issued
    // Issues a draft (confirmed before) and delivers it in one go: nothing issued when it fails,
    // after saying why. False then.
    bool deliver(const std::function<void(const StoredInvoice&)>& step);
    // The invoice under the number its issue takes, for the names of its print and its file.
    StoredInvoice asIssued() const;
    void run(const std::function<void()>& step);

    StoredInvoice invoice_;
};

// « Paiement reçu »: the day, the amount (what is left, proposed) and the means.
class Tfrm_Paiement : public QDialog {
    Q_OBJECT
public:
    Tfrm_Paiement(Cents left, QWidget* parent = nullptr);
    Payment payment() const { return payment_; }

    QLabel* LBL_Reste;
    QLineEdit* edt_Date;
    QLineEdit* edt_Montant;
    QComboBox* Cbx_Moyen;
    QPushButton* BBTN_OK;
    QPushButton* BBTN_Annuler;

private:
    Payment payment_;
};
