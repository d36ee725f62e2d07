/*
 * A dialog that collects the general information of a quote and refuses to close until
 * CheckQuoteHeader accepts it. The constructor builds the widgets in steps: fields, client
 * section, buttons, then layout, tab order and hints. Each later step uses widgets made by the
 * earlier ones. Values leave through input(). BitBtn1Click checks them, and a QuoteHeaderError
 * names a QuoteField that fieldWidget turns back into the widget to focus. setHeader fills the
 * same widgets from a stored header, splitting the address on the newlines that input() uses to
 * join its two lines.
 */
#include "quotes/UF_NouveauDevis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "billing/Coefficients.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "documents/Identity.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {
// Dynamic property name under which installHints stores each widget's status-bar text; eventFilter
// reads it back on focus-in, and a widget without it yields an empty string, which clears the bar.
const char* const HintProperty = "velmoHint";

// Builds a named, accessible line edit; an empty pattern means no validator, and the validator is
// parented to the edit so it is deleted with it.
QLineEdit* Edit(QWidget* parent, const QString& name, const QString& accessible,
                const QString& pattern, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    if (!pattern.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    e->setMaxLength(maxLength);
    return e;
}
}  // namespace

Tfrm_NouveauDevis::Tfrm_NouveauDevis(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_NouveauDevis"));
    setWindowTitle(QStringLiteral("Nouveau devis\u00a0: informations générales"));
    buildFields();
    buildClientFields();
    buildButtons();
    arrange();
    setTabOrders();
    installHints();

    // idToggled fires for the button that is unchecked as well as the one that is checked;
    // filtering on checked runs AfficheTVA once per change.
    connect(vatGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) AfficheTVA();
    });
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // These defaults come after the connect above, so checking Vat0 already runs AfficheTVA, which
    // hides edt_Tva and writes the 0 % rate into it.
    edt_ST->setText(QStringLiteral("0"));
    edt_Tva->setText(QStringLiteral("0"));
    vatButtons[Vat0]->setChecked(true);
    // The lambda maps the project's billing case to the combo order of buildFields: case 1 gives
    // index 0, case 3 gives index 1, and any other case gives -1, which leaves the combo blank.
    prepare([this] {
        const int current = CurrentBillingCase();
        Cbx_Cas->setCurrentIndex(current == 1 ? 0 : current == 3 ? 1 : -1);
        // The margin is stored as a margin on cost and shown as a margin on sales, so it is
        // converted here and converted back where it is stored.
        edt_marge->setText(QString::number(MarginOnCostToSales(StoredMarginOnCost())));
        // The text is written before the radio choice. A changed choice toggles the group and
        // calls AfficheTVA, which overwrites the text for a fixed rate and keeps it for VatOther.
        const QuoteVatForm vat = VatForm(ProposedVatRate());
        edt_Tva->setText(vat.text);
        setVatChoice(vat.choice);
    });
    edt_nom->setFocus();
}

void Tfrm_NouveauDevis::buildFields() {
    edt_nom =
        Edit(this, QStringLiteral("edt_nom"), QStringLiteral("Nom"), QString(), QuoteNameLength);
    edt_prenom = Edit(this, QStringLiteral("edt_prenom"), QStringLiteral("Prénom"), QString(),
                      QuoteNameLength);
    Cbx_Cas = new QComboBox(this);
    Cbx_Cas->setObjectName(QStringLiteral("Cbx_Cas"));
    // The combo is editable but inserts nothing, so input() may read typed text that is not one of
    // the two labels; CheckQuoteHeader decides whether to accept it.
    Cbx_Cas->setEditable(true);
    Cbx_Cas->setInsertPolicy(QComboBox::NoInsert);
    Cbx_Cas->addItems({BillingCaseLabel(1), BillingCaseLabel(3)});
    Cbx_Cas->setCurrentIndex(-1);
    Cbx_Cas->setAccessibleName(QStringLiteral("Cas de facturation"));
    // Wide enough for 38 characters of label.
    Cbx_Cas->setMinimumContentsLength(38);
    // Digits only, up to 6 characters. The pattern also allows an empty field, which BitBtn1Click
    // turns into "0".
    edt_ST = Edit(this, QStringLiteral("edt_ST"),
                  QStringLiteral("Pourcentage appliqué sur la sous traitance avant marge "
                                 "bénéficiaire"),
                  QStringLiteral("^\\d*$"), 6);
    RadioGroup1 = new QGroupBox(QStringLiteral("Taux TVA"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    vatGroup_ = new QButtonGroup(this);
    auto* vatRow = new QHBoxLayout(RadioGroup1);
    // Each button's group id is its index in vatButtons, from 0 to 4 in caption order.
    // setVatChoice indexes vatButtons by choice, and AfficheTVA compares checkedId with
    // Vat0..VatOther, so both only line up if those enum values run from 0 to 4 in this same
    // order.
    const char* vatCaptions[] = {"0 %", "5,5 %", "10 %", "20 %", "Autre"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(vatCaptions[i]), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        vatGroup_->addButton(b, i);
        vatButtons << b;
        vatRow->addWidget(b);
    }
    // The free rate sits in the radio row; it accepts digits, dots and commas, up to 8 characters.
    edt_Tva = Edit(RadioGroup1, QStringLiteral("edt_Tva"), QStringLiteral("Taux TVA"),
                   QStringLiteral("^[0-9.,]*$"), 8);
    edt_Tva->setFixedWidth(70);
    vatRow->addWidget(edt_Tva);
    vatPercent_ = new QLabel(QStringLiteral("%"), RadioGroup1);
    vatRow->addWidget(vatPercent_);
    // Digits only, at most 3, so the margin typed ranges from empty to 999.
    edt_marge = Edit(this, QStringLiteral("edt_marge"), QStringLiteral("Marge bénéficiaire"),
                     QStringLiteral("^\\d*$"), 3);
    for (QLineEdit* e : {edt_ST, edt_marge}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFixedWidth(60);
    }
    edt_Tva->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void Tfrm_NouveauDevis::buildClientFields() {
    GroupBox_Client = new QGroupBox(QStringLiteral("Coordonnées du client"), this);
    GroupBox_Client->setObjectName(QStringLiteral("GroupBox_Client"));
    Cbx_Civilite = new QComboBox(GroupBox_Client);
    Cbx_Civilite->setObjectName(QStringLiteral("Cbx_Civilite"));
    Cbx_Civilite->setEditable(true);
    Cbx_Civilite->setInsertPolicy(QComboBox::NoInsert);
    // The first item is empty so that a quote can carry no title at all.
    Cbx_Civilite->addItems(
        {QString(), QStringLiteral("M."), QStringLiteral("Mme"), QStringLiteral("M. et Mme")});
    Cbx_Civilite->setAccessibleName(QStringLiteral("Civilité"));
    // The length limit goes on the combo's own line edit because typed text bypasses the item
    // list.
    Cbx_Civilite->lineEdit()->setMaxLength(QuoteCivilityLength);
    auto edit = [this](const char* name, const char* accessible, int length) {
        return Edit(GroupBox_Client, QString::fromLatin1(name), QString::fromUtf8(accessible),
                    QString(), length);
    };
    edt_Adresse = edit("edt_Adresse", "Adresse", QuoteNameLength);
    edt_Adresse2 = edit("edt_Adresse2", "Complément d'adresse", QuoteNameLength);
    edt_CodePostal = edit("edt_CodePostal", "Code postal", QuotePostcodeLength);
    edt_Ville = edit("edt_Ville", "Ville", QuoteNameLength);
    edt_Telephone = edit("edt_Telephone", "Téléphone", PhoneLength);
    edt_Email = edit("edt_Email", "E-mail", EmailLength);
    CB_Chantier =
        new QCheckBox(QStringLiteral("Le chantier est à une autre adresse"), GroupBox_Client);
    CB_Chantier->setObjectName(QStringLiteral("CB_Chantier"));
    edt_ChantierAdresse = edit("edt_ChantierAdresse", "Adresse du chantier", QuoteNameLength);
    edt_ChantierAdresse2 =
        edit("edt_ChantierAdresse2", "Complément d'adresse du chantier", QuoteNameLength);
    edt_ChantierCodePostal =
        edit("edt_ChantierCodePostal", "Code postal du chantier", QuotePostcodeLength);
    edt_ChantierVille = edit("edt_ChantierVille", "Ville du chantier", QuoteNameLength);
    edt_CodePostal->setFixedWidth(80);
    edt_ChantierCodePostal->setFixedWidth(80);
    // Enables or disables the four worksite fields together. It is called once with false because
    // the box starts unchecked, and then on each toggle. Text in disabled fields is kept, but
    // input() ignores it.
    auto worksite = [this](bool on) {
        for (QLineEdit* e :
             {edt_ChantierAdresse, edt_ChantierAdresse2, edt_ChantierCodePostal, edt_ChantierVille})
            e->setEnabled(on);
    };
    connect(CB_Chantier, &QCheckBox::toggled, this, worksite);
    worksite(false);
}

void Tfrm_NouveauDevis::buildButtons() {
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter moves from field to field; it never validates the dialog.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // A bold framed label used as a status bar; eventFilter writes each field's hint into it.
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    QFont bold = StatusBar1->font();
    bold.setBold(true);
    StatusBar1->setFont(bold);
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    StatusBar1->setMinimumHeight(22);
}

void Tfrm_NouveauDevis::arrange() {
    // The buddy lets the label's & shortcut move focus to its field.
    auto label = [this](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->addWidget(label(QStringLiteral("&Nom"), edt_nom), 0, 0);
    form->addWidget(edt_nom, 0, 1);
    form->addWidget(label(QStringLiteral("&Prénom"), edt_prenom), 0, 2);
    form->addWidget(edt_prenom, 0, 3);
    form->addWidget(label(QStringLiteral("&Cas de facturation"), Cbx_Cas), 1, 0);
    form->addWidget(Cbx_Cas, 1, 1, 1, 3);
    auto* stRow = new QHBoxLayout;
    stRow->addWidget(label(QStringLiteral("Pourcentage appliqué sur la &sous-traitance avant "
                                          "marge bénéficiaire"),
                           edt_ST));
    stRow->addWidget(edt_ST);
    stRow->addWidget(new QLabel(QStringLiteral("%"), this));
    stRow->addStretch();
    form->addLayout(stRow, 2, 0, 1, 4);
    form->addWidget(RadioGroup1, 3, 0, 1, 4);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(label(QStringLiteral("&Marge bénéficiaire"), edt_marge));
    marginRow->addWidget(edt_marge);
    marginRow->addWidget(new QLabel(QStringLiteral("%"), this));
    marginRow->addStretch();
    form->addLayout(marginRow, 4, 0, 1, 4);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    auto* client = new QGridLayout(GroupBox_Client);
    client->setHorizontalSpacing(8);
    client->setVerticalSpacing(4);
    // A single field spans columns 1 to 3. With a second field, each field takes one column and
    // caption2 goes in column 2.
    auto row = [&](int r, const QString& caption, QWidget* field, const QString& caption2 = {},
                   QWidget* field2 = nullptr) {
        auto* l = new QLabel(caption, GroupBox_Client);
        l->setBuddy(field);
        client->addWidget(l, r, 0);
        client->addWidget(field, r, 1, 1, field2 ? 1 : 3);
        if (!field2) return;
        auto* l2 = new QLabel(caption2, GroupBox_Client);
        l2->setBuddy(field2);
        client->addWidget(l2, r, 2);
        client->addWidget(field2, r, 3);
    };
    row(0, QStringLiteral("Ci&vilité"), Cbx_Civilite);
    row(1, QStringLiteral("A&dresse"), edt_Adresse);
    row(2, QStringLiteral("Complément"), edt_Adresse2);
    row(3, QStringLiteral("Code posta&l"), edt_CodePostal, QStringLiteral("V&ille"), edt_Ville);
    row(4, QStringLiteral("&Téléphone"), edt_Telephone, QStringLiteral("&E-mail"), edt_Email);
    client->addWidget(CB_Chantier, 5, 0, 1, 4);
    row(6, QStringLiteral("Adresse du c&hantier"), edt_ChantierAdresse);
    row(7, QStringLiteral("Complément"), edt_ChantierAdresse2);
    row(8, QStringLiteral("Code postal"), edt_ChantierCodePostal, QStringLiteral("Ville"),
        edt_ChantierVille);
    client->setColumnStretch(1, 1);
    client->setColumnStretch(3, 2);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addLayout(form);
    layout->addWidget(GroupBox_Client);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 6);
    PlaceCard(outer, card, 900);
    outer->addWidget(StatusBar1);
    AllowGrowth(this, QSize(516, 0));
}

void Tfrm_NouveauDevis::setTabOrders() {
    // The five VAT radio buttons are inserted between edt_ST and edt_Tva, in the order buildFields
    // created them.
    QList<QWidget*> order{edt_nom, edt_prenom, Cbx_Cas, edt_ST};
    for (QWidget* button : vatButtons) order << button;
    ChainTabOrder(order + QList<QWidget*>{edt_Tva, edt_marge, Cbx_Civilite, edt_Adresse,
                                          edt_Adresse2, edt_CodePostal, edt_Ville, edt_Telephone,
                                          edt_Email, CB_Chantier, edt_ChantierAdresse,
                                          edt_ChantierAdresse2, edt_ChantierCodePostal,
                                          edt_ChantierVille, BitBtn1, BitBtn2});
}

// The status bar says what the focused field wants; Enter moves on.
void Tfrm_NouveauDevis::installHints() {
    const QList<std::pair<QWidget*, const char*>> hints = {
        {edt_nom, "Veuillez saisir le nom de votre client (38 car. max)"},
        {edt_prenom, "Veuillez saisir le prénom de votre client (38 car. max)"},
        {Cbx_Cas, "Veuillez choisir le taux horaire de facturation à utiliser "},
        {edt_ST, "Veuillez saisir le pourcentage à appliquer à la sous-traitance (sans le %)"},
        {edt_Tva, "Veuillez saisir le taux de tva à appliquer au devis (sans le %)"},
        {edt_marge,
         "Veuillez saisir le taux de marge bénéficiaire à appliquer au devis (sans le %)"},
        {Cbx_Civilite, "Civilité du client, imprimée devant son nom (M., Mme…)"},
        {edt_Adresse, "Numéro et rue de votre client (38 car. max)"},
        {edt_Adresse2, "Bâtiment, lieu-dit, boîte postale… (38 car. max)"},
        {edt_CodePostal, "Code postal de votre client"},
        {edt_Ville, "Ville de votre client (38 car. max)"},
        {edt_Telephone, "Téléphone de votre client (il n'est pas imprimé)"},
        {edt_Email, "E-mail de votre client (il n'est pas imprimé)"},
        {CB_Chantier, "Cochez si les travaux ont lieu ailleurs qu'à l'adresse du client"},
        {edt_ChantierAdresse, "Numéro et rue du chantier (38 car. max)"},
        {edt_ChantierAdresse2, "Bâtiment, lieu-dit… du chantier (38 car. max)"},
        {edt_ChantierCodePostal, "Code postal du chantier"},
        {edt_ChantierVille, "Ville du chantier (38 car. max)"},
    };
    // Each hinted widget gets its text and this dialog as event filter, so its focus-in reaches
    // eventFilter.
    for (const auto& [w, hint] : hints) {
        w->setProperty(HintProperty, QString::fromUtf8(hint));
        w->installEventFilter(this);
    }
    // Only the listed line edits and Cbx_Cas get Enter-to-next-field; the radio buttons,
    // Cbx_Civilite, CB_Chantier and the two push buttons are not in the list.
    EnterMovesFocus::install({edt_nom, edt_prenom, Cbx_Cas, edt_ST, edt_Tva, edt_marge, edt_Adresse,
                              edt_Adresse2, edt_CodePostal, edt_Ville, edt_Telephone, edt_Email,
                              edt_ChantierAdresse, edt_ChantierAdresse2, edt_ChantierCodePostal,
                              edt_ChantierVille});
}

// Focus-in shows the watched widget's hint. Every event is still passed to
// CheckedDialog::eventFilter, and its result decides whether the event is consumed.
bool Tfrm_NouveauDevis::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        StatusBar1->setText(watched->property(HintProperty).toString());
    return CheckedDialog::eventFilter(watched, event);
}

int Tfrm_NouveauDevis::vatChoice() const {
    // Returns -1 when no button is checked; the constructor checks Vat0, so after construction one
    // is always checked.
    return vatGroup_->checkedId();
}

void Tfrm_NouveauDevis::setVatChoice(int choice) {
    // Out-of-range choices such as -1 are ignored and the current selection stays.
    if (choice < Vat0 || choice > VatOther) return;
    vatButtons[choice]->setChecked(true);
}

// A fixed rate writes its own text into edt_Tva and hides the field with its "%", so input() still
// reads the rate from the hidden field. VatOther, or no choice, shows the field; focus moves to it
// only once the dialog is visible, so building the dialog does not take focus from edt_nom.
void Tfrm_NouveauDevis::AfficheTVA() {
    const int choice = vatChoice();
    if (choice >= Vat0 && choice < VatOther) {
        edt_Tva->setText(VatChoiceText(choice));
        edt_Tva->hide();
        vatPercent_->hide();
        return;
    }
    edt_Tva->show();
    vatPercent_->show();
    if (isVisible()) edt_Tva->setFocus();
}

void Tfrm_NouveauDevis::setHeader(const QuoteHeader& header) {
    const QuoteHeaderForm f = HeaderForm(header);
    edt_nom->setText(f.input.nom);
    edt_prenom->setText(f.input.prenom);
    // findText returns -1 when the stored case matches no label, which leaves the combo blank.
    Cbx_Cas->setCurrentIndex(Cbx_Cas->findText(f.input.caseText));
    edt_Tva->setText(f.input.vatText);
    // Checking the button that is already checked emits no toggle, so AfficheTVA is called
    // directly to hide or show edt_Tva for that choice.
    if (f.vatChoice == vatChoice())
        AfficheTVA();
    else
        setVatChoice(f.vatChoice);
    edt_marge->setText(f.input.marginText);
    edt_ST->setText(f.input.stText);
    Cbx_Civilite->setCurrentText(f.input.civilite);
    // The first line goes to the first field, and the remaining lines are joined with ", " in the
    // second. For example "1 rue A\nBât B\nBP 3" gives "1 rue A" and "Bât B, BP 3"; an address
    // without a newline leaves the second field empty.
    const auto split = [](const QString& address, QLineEdit* first, QLineEdit* second) {
        first->setText(address.section(QLatin1Char('\n'), 0, 0));
        second->setText(
            address.section(QLatin1Char('\n'), 1).replace(QLatin1Char('\n'), QStringLiteral(", ")));
    };
    split(f.input.adresse, edt_Adresse, edt_Adresse2);
    edt_CodePostal->setText(f.input.codePostal);
    edt_Ville->setText(f.input.ville);
    edt_Telephone->setText(f.input.telephone);
    edt_Email->setText(f.input.email);
    split(f.input.chantierAdresse, edt_ChantierAdresse, edt_ChantierAdresse2);
    edt_ChantierCodePostal->setText(f.input.chantierCodePostal);
    edt_ChantierVille->setText(f.input.chantierVille);
    // The box is checked when any worksite part is non-blank, and its toggle signal then enables
    // the worksite fields.
    CB_Chantier->setChecked(
        !(f.input.chantierAdresse + f.input.chantierCodePostal + f.input.chantierVille)
             .trimmed()
             .isEmpty());
}

QuoteHeaderInput Tfrm_NouveauDevis::input() const {
    // The six values are passed in QuoteHeaderInput's member order; the remaining members are
    // assigned one by one below.
    QuoteHeaderInput in{edt_nom->text(), edt_prenom->text(), Cbx_Cas->currentText(),
                        edt_Tva->text(), edt_marge->text(),  edt_ST->text()};
    in.civilite = Cbx_Civilite->currentText();
    // The two lines are always joined with '\n', even when the second is empty: "1 rue A" and ""
    // give "1 rue A\n".
    in.adresse = edt_Adresse->text() + QLatin1Char('\n') + edt_Adresse2->text();
    in.codePostal = edt_CodePostal->text();
    in.ville = edt_Ville->text();
    in.telephone = edt_Telephone->text();
    in.email = edt_Email->text();
    // With the box unchecked, the worksite members keep the values they were constructed with, so
    // text left in the disabled fields is dropped.
    if (CB_Chantier->isChecked()) {
        in.chantierAdresse =
            edt_ChantierAdresse->text() + QLatin1Char('\n') + edt_ChantierAdresse2->text();
        in.chantierCodePostal = edt_ChantierCodePostal->text();
        in.chantierVille = edt_ChantierVille->text();
    }
    return in;
}

// Maps the field named by a QuoteHeaderError to the widget to focus; a value the switch does not
// cover falls back to edt_nom.
QWidget* Tfrm_NouveauDevis::fieldWidget(QuoteField field) const {
    switch (field) {
        case QuoteField::Nom:
            return edt_nom;
        case QuoteField::Prenom:
            return edt_prenom;
        case QuoteField::Cas:
            return Cbx_Cas;
        case QuoteField::ST:
            return edt_ST;
        case QuoteField::Tva:
            return edt_Tva;
        case QuoteField::Marge:
            return edt_marge;
        case QuoteField::Civilite:
            return Cbx_Civilite;
        case QuoteField::Adresse:
            return edt_Adresse;
        case QuoteField::CodePostal:
            return edt_CodePostal;
        case QuoteField::Ville:
            return edt_Ville;
        case QuoteField::Telephone:
            return edt_Telephone;
        case QuoteField::Email:
            return edt_Email;
        case QuoteField::ChantierAdresse:
            return edt_ChantierAdresse;
        case QuoteField::ChantierCodePostal:
            return edt_ChantierCodePostal;
        case QuoteField::ChantierVille:
            return edt_ChantierVille;
    }
    return edt_nom;
}

void Tfrm_NouveauDevis::BitBtn1Click() {
    // Empty percentage fields become "0" before the check, so validation sees a number and the
    // dialog shows the value that will be stored.
    if (edt_ST->text().isEmpty()) edt_ST->setText(QStringLiteral("0"));
    if (edt_marge->text().isEmpty()) edt_marge->setText(QStringLiteral("0"));
    try {
        CheckQuoteHeader(input());
    } catch (const QuoteHeaderError& e) {
        Dialogs::ShowError(e.message(), this);
        // A VAT error switches to VatOther so that edt_Tva is visible before it receives focus; a
        // hidden field could not show the user the bad rate.
        if (e.field == QuoteField::Tva && vatChoice() != VatOther) setVatChoice(VatOther);
        QWidget* field = fieldWidget(e.field);
        field->setFocus();
        return;
    }
    // The dialog is accepted only after CheckQuoteHeader returns without throwing.
    accept();
}
