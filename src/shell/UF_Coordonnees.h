#pragma once
#include "documents/ClientDocument.h"
#include "platform/CheckedDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The entrepreneur's details of the current project: the fields a quote prints (name, address,
// SIRET, registration, VAT, insurance) and the free text typed before they existed, printed until
// a field is filled. "OK" stores them when every field holds, cancel stores nothing.
class Tfrm_Coordonnees : public CheckedDialog {
    Q_OBJECT
public:
    explicit Tfrm_Coordonnees(QWidget* parent = nullptr);

    // The identity as typed in the dialog.
    SellerIdentity identity() const;

    QLabel* Label2;
    QLineEdit* edt_NomCommercial;
    QLineEdit* edt_Nom;
    QPlainTextEdit* Memo_Adresse;
    QLineEdit* edt_CodePostal;
    QLineEdit* edt_Ville;
    QLineEdit* edt_Telephone;
    QLineEdit* edt_Email;
    QLineEdit* edt_Siret;
    QLineEdit* edt_Immatriculation;
    QLineEdit* edt_NumTva;
    QComboBox* Cbx_RegimeTva;
    QLineEdit* edt_Assureur;
    QLineEdit* edt_Contrat;
    QLineEdit* edt_Zone;
    QPlainTextEdit* Memo1;  // the free text
    QPushButton* BitBtn1;   // OK
    QPushButton* BitBtn2;   // Cancel

private slots:
    void BitBtn1Click();

private:
    void buildFields();
    void arrange();
    void setTabOrders();
    void showIdentity(const SellerIdentity& identity);
};

// Opens the dialog modally; true when the details were stored.
bool EditEntrepreneurDetails(QWidget* parent);
