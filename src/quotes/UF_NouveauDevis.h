#pragma once
#include <QVector>

#include "platform/CheckedDialog.h"
#include "quotes/Quotes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The general information of a quote: client, billing case, percentage on subcontracting, VAT and
// margin. Opens for a new quote with the project's case and margin; `setHeader` fills it for an
// edit. OK closes only when every value can be stored.
class Tfrm_NouveauDevis : public CheckedDialog {
    Q_OBJECT
public:
    enum VatChoice {
        Vat0 = QuoteVat0,
        Vat55 = QuoteVat55,
        Vat10 = QuoteVat10,
        Vat20 = QuoteVat20,
        VatOther = QuoteVatOther
    };

    explicit Tfrm_NouveauDevis(QWidget* parent = nullptr);

    // The values of a shown quote, for "Modifier".
    void setHeader(const QuoteHeader& header);
    QuoteHeaderInput input() const;
    int vatChoice() const;
    void setVatChoice(int choice);

    QLineEdit* edt_nom;
    QLineEdit* edt_prenom;
    QComboBox* Cbx_Cas;
    QLineEdit* edt_ST;
    QGroupBox* RadioGroup1;
    QVector<QRadioButton*> vatButtons;
    QLineEdit* edt_Tva;
    QLineEdit* edt_marge;
    // The second section: where the client receives the quote, and the worksite.
    QGroupBox* GroupBox_Client;
    QComboBox* Cbx_Civilite;
    QLineEdit* edt_Adresse;
    QLineEdit* edt_Adresse2;
    QLineEdit* edt_CodePostal;
    QLineEdit* edt_Ville;
    QLineEdit* edt_Telephone;
    QLineEdit* edt_Email;
    QCheckBox* CB_Chantier;
    QLineEdit* edt_ChantierAdresse;
    QLineEdit* edt_ChantierAdresse2;
    QLineEdit* edt_ChantierCodePostal;
    QLineEdit* edt_ChantierVille;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
    QLabel* StatusBar1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void buildClientFields();
    void buildButtons();
    void arrange();
    void setTabOrders();
    void installHints();

    void AfficheTVA();
    void BitBtn1Click();

    QWidget* fieldWidget(QuoteField field) const;

    QButtonGroup* vatGroup_;
    QLabel* vatPercent_;
};
