/*
 * Edits the entrepreneur's identity for the current project. The constructor builds the fields,
 * groups them, sets the tab and Enter order, and passes prepare a step that fills them from
 * LoadSellerIdentity. identity() reads every field back into a SellerIdentity. OK hands that to
 * SaveSellerIdentity and closes the dialog only when nothing is thrown. EditEntrepreneurDetails is
 * the modal entry point and reports whether the details were stored.
 */
#include "shell/UF_Coordonnees.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "documents/Identity.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {
// A single-line field capped by setMaxLength at the given number of characters.
QLineEdit* Field(QWidget* parent, const QString& name, int length) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    return e;
}

// A multi-line box sized to show the given number of lines plus 12 pixels for frame and margins.
// Tab moves focus onward instead of inserting a tab character.
QPlainTextEdit* Box(QWidget* parent, const QString& name, int lines) {
    auto* b = new QPlainTextEdit(parent);
    b->setObjectName(name);
    b->setTabChangesFocus(true);
    b->setFixedHeight(b->fontMetrics().lineSpacing() * lines + 12);
    return b;
}

// A group of captioned fields; each caption names its field for screen readers.
QGroupBox* Group(QWidget* parent, const QString& title,
                 const QList<std::pair<QString, QWidget*>>& rows) {
    auto* group = new QGroupBox(title, parent);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    for (const auto& [caption, field] : rows) {
        auto* label = new QLabel(caption, group);
        // The buddy lets the caption's & mnemonic move focus to its field.
        label->setBuddy(field);
        // The accessible name drops the mnemonic marker: "Nom co&mmercial" becomes "Nom
        // commercial".
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        form->addRow(label, field);
    }
    return group;
}
}  // namespace

Tfrm_Coordonnees::Tfrm_Coordonnees(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Coordonnees"));
    setWindowTitle(QStringLiteral("Coordonnées de l'entrepreneur"));
    buildFields();
    arrange();
    setTabOrders();
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Coordonnees::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Loading the stored identity goes through CheckedDialog's prepare step rather than being done
    // directly in the constructor.
    prepare([this] { showIdentity(LoadSellerIdentity()); });
    edt_NomCommercial->setFocus();
}

void Tfrm_Coordonnees::buildFields() {
    Label2 =
        new QLabel(QStringLiteral("Vous pouvez modifier les coordonnées de l'entrepreneur"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    edt_NomCommercial = Field(this, QStringLiteral("edt_NomCommercial"), IdentityNameLength);
    edt_NomCommercial->setPlaceholderText(QStringLiteral("Plomberie Durand"));
    edt_Nom = Field(this, QStringLiteral("edt_Nom"), IdentityNameLength);
    Memo_Adresse = Box(this, QStringLiteral("Memo_Adresse"), IdentityAddressLines);
    Memo_Adresse->setPlaceholderText(QStringLiteral("12 rue des Lilas"));
    edt_CodePostal = Field(this, QStringLiteral("edt_CodePostal"), PostcodeLength);
    edt_CodePostal->setPlaceholderText(QStringLiteral("69003"));
    edt_Ville = Field(this, QStringLiteral("edt_Ville"), AddressLineLength);
    edt_Ville->setPlaceholderText(QStringLiteral("Lyon"));
    edt_Telephone = Field(this, QStringLiteral("edt_Telephone"), PhoneLength);
    edt_Email = Field(this, QStringLiteral("edt_Email"), EmailLength);
    edt_Siret = Field(this, QStringLiteral("edt_Siret"), IdentityNumberLength);
    edt_Siret->setPlaceholderText(QStringLiteral("14 chiffres"));
    edt_Immatriculation = Field(this, QStringLiteral("edt_Immatriculation"), IdentityNameLength);
    edt_Immatriculation->setPlaceholderText(QStringLiteral("RM 123 456 789 (69) ou RCS Lyon…"));
    edt_NumTva = Field(this, QStringLiteral("edt_NumTva"), IdentityNumberLength);
    Cbx_RegimeTva = new QComboBox(this);
    Cbx_RegimeTva->setObjectName(QStringLiteral("Cbx_RegimeTva"));
    // Item order matters: showIdentity and identity() both treat index 1 as the franchise regime
    // and index 0 as liable to VAT.
    Cbx_RegimeTva->addItems({QStringLiteral("Assujetti à la TVA"),
                             QStringLiteral("Franchise en base (TVA non applicable, art. 293 B du "
                                            "CGI)")});
    edt_Assureur = Field(this, QStringLiteral("edt_Assureur"), IdentityNameLength);
    edt_Contrat = Field(this, QStringLiteral("edt_Contrat"), IdentityNumberLength);
    edt_Zone = Field(this, QStringLiteral("edt_Zone"), IdentityNameLength);
    edt_Zone->setPlaceholderText(QStringLiteral("France métropolitaine"));
    Memo1 = Box(this, QStringLiteral("Memo1"), 4);
    Memo1->setAccessibleName(QStringLiteral("Coordonnées de l'entrepreneur"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, so Enter presses it unless the focused field handles the key
    // first.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
}

void Tfrm_Coordonnees::arrange() {
    auto* firm = Group(this, QStringLiteral("Entreprise"),
                       {{QStringLiteral("Nom co&mmercial"), edt_NomCommercial},
                        {QStringLiteral("Nom de l'&entrepreneur"), edt_Nom},
                        {QStringLiteral("&Adresse"), Memo_Adresse},
                        {QStringLiteral("Code &postal"), edt_CodePostal},
                        {QStringLiteral("Vi&lle"), edt_Ville},
                        {QStringLiteral("&Téléphone"), edt_Telephone},
                        {QStringLiteral("E-ma&il"), edt_Email}});
    auto* legal = Group(this, QStringLiteral("Mentions légales"),
                        {{QStringLiteral("&SIRET"), edt_Siret},
                         {QStringLiteral("N° &RM ou RCS"), edt_Immatriculation},
                         {QStringLiteral("N° de TVA intra&communautaire"), edt_NumTva},
                         {QStringLiteral("Régime de T&VA"), Cbx_RegimeTva}});
    auto* insurance =
        Group(this, QStringLiteral("Assurance décennale ou responsabilité civile professionnelle"),
              {{QStringLiteral("Ass&ureur"), edt_Assureur},
               {QStringLiteral("N° de &contrat"), edt_Contrat},
               {QStringLiteral("&Zone couverte"), edt_Zone}});
    auto* free = new QGroupBox(
        QStringLiteral(
            "Coordonnées en texte libre\u00a0: imprimées sur les devis tant que les champs "
            "ci-dessus sont vides"),
        this);
    auto* freeLayout = new QVBoxLayout(free);
    freeLayout->addWidget(Memo1);
    Label2->setBuddy(edt_NomCommercial);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Label2);
    // The firm beside its legal mentions and insurance: the dialog fits a 1024 × 768 screen.
    auto* groups = new QGridLayout;
    // The firm group spans rows 0 and 1 of the first column, beside legal mentions above
    // insurance. The free-text group runs across both columns below, and the two columns stretch
    // equally.
    groups->addWidget(firm, 0, 0, 2, 1);
    groups->addWidget(legal, 0, 1);
    groups->addWidget(insurance, 1, 1);
    groups->addWidget(free, 2, 0, 1, 2);
    groups->setColumnStretch(0, 1);
    groups->setColumnStretch(1, 1);
    layout->addLayout(groups);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    PlaceCard(outer, card, 1200);
    AllowGrowth(this, QSize(560, 0));
}

void Tfrm_Coordonnees::setTabOrders() {
    // Tab walks the groups in reading order: firm, legal mentions, VAT regime, insurance, free
    // text, then the two buttons.
    ChainTabOrder({edt_NomCommercial, edt_Nom, Memo_Adresse, edt_CodePostal, edt_Ville,
                   edt_Telephone, edt_Email, edt_Siret, edt_Immatriculation, edt_NumTva,
                   Cbx_RegimeTva, edt_Assureur, edt_Contrat, edt_Zone, Memo1, BitBtn1, BitBtn2});
    // Only the single-line fields get Enter-moves-focus. The address and free-text boxes keep
    // Enter for new lines, and the VAT combo box is left out.
    EnterMovesFocus::install({edt_NomCommercial, edt_Nom, edt_CodePostal, edt_Ville, edt_Telephone,
                              edt_Email, edt_Siret, edt_Immatriculation, edt_NumTva, edt_Assureur,
                              edt_Contrat, edt_Zone});
}

void Tfrm_Coordonnees::showIdentity(const SellerIdentity& s) {
    edt_NomCommercial->setText(s.tradeName);
    edt_Nom->setText(s.name);
    Memo_Adresse->setPlainText(s.address);
    edt_CodePostal->setText(s.postcode);
    edt_Ville->setText(s.city);
    edt_Telephone->setText(s.phone);
    edt_Email->setText(s.email);
    edt_Siret->setText(s.siret);
    edt_Immatriculation->setText(s.registration);
    edt_NumTva->setText(s.vatNumber);
    // Any regime other than Franchise shows index 0.
    Cbx_RegimeTva->setCurrentIndex(s.vatRegime == VatRegime::Franchise ? 1 : 0);
    edt_Assureur->setText(s.insurer);
    edt_Contrat->setText(s.policyNumber);
    edt_Zone->setText(s.insuranceArea);
    Memo1->setPlainText(s.freeText);
}

SellerIdentity Tfrm_Coordonnees::identity() const {
    SellerIdentity s;
    s.tradeName = edt_NomCommercial->text();
    s.name = edt_Nom->text();
    s.address = Memo_Adresse->toPlainText();
    s.postcode = edt_CodePostal->text();
    s.city = edt_Ville->text();
    s.phone = edt_Telephone->text();
    s.email = edt_Email->text();
    s.siret = edt_Siret->text();
    s.registration = edt_Immatriculation->text();
    s.vatNumber = edt_NumTva->text();
    // Only index 1 maps to Franchise. Every other index, including -1 when no item is current, is
    // stored as Assujetti.
    s.vatRegime = Cbx_RegimeTva->currentIndex() == 1 ? VatRegime::Franchise : VatRegime::Assujetti;
    s.insurer = edt_Assureur->text();
    s.policyNumber = edt_Contrat->text();
    s.insuranceArea = edt_Zone->text();
    s.freeText = Memo1->toPlainText();
    return s;
}

void Tfrm_Coordonnees::BitBtn1Click() {
    // A refused field keeps the window open on it, with everything typed.
    try {
        // identity() takes the fields exactly as typed; SaveSellerIdentity either stores them or
        // throws.
        SaveSellerIdentity(identity());
    } catch (const IdentityError& e) {
        Dialogs::ShowError(e.message(), this);
        // Indexed by e.field, so this order must follow the numbering of the field that
        // IdentityError reports; the VAT combo box has no place in it.
        QWidget* fields[] = {edt_NomCommercial, edt_Nom,      Memo_Adresse,
                             edt_CodePostal,    edt_Ville,    edt_Telephone,
                             edt_Email,         edt_Siret,    edt_Immatriculation,
                             edt_NumTva,        edt_Assureur, edt_Contrat,
                             edt_Zone,          Memo1};
        // Focus goes to the refused field; for example, a field value of 7 lands on edt_Siret.
        // Returning without accept keeps everything typed.
        fields[int(e.field)]->setFocus();
        return;
    } catch (const std::exception& e) {
        // Any other failure is shown through ErrorText and also leaves the dialog open.
        Dialogs::ShowError(ErrorText(e), this);
        return;
    }
    // Reached only after a save that threw nothing.
    accept();
}

bool EditEntrepreneurDetails(QWidget* parent) {
    // True only when the dialog closed through accept, which BitBtn1Click calls after a successful
    // save.
    return ExecDialog<Tfrm_Coordonnees>(parent) == QDialog::Accepted;
}
