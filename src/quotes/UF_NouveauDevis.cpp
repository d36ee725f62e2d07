#include "quotes/UF_NouveauDevis.h"

#include <QButtonGroup>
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
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"

namespace {
const char* const HintProperty = "velmoHint";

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
    setWindowTitle(QStringLiteral("Nouveau Devis : Informations générales"));
    buildFields();
    buildButtons();
    arrange();
    setTabOrders();
    installHints();

    connect(vatGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) AfficheTVA();
    });
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    edt_ST->setText(QStringLiteral("0"));
    edt_Tva->setText(QStringLiteral("0"));
    vatButtons[Vat0]->setChecked(true);
    prepare([this] {
        const int current = CurrentBillingCase();
        Cbx_Cas->setCurrentIndex(current == 1 ? 0 : current == 3 ? 1 : -1);
        edt_marge->setText(QString::number(MarginOnCostToSales(StoredMarginOnCost())));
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
    Cbx_Cas->setEditable(true);
    Cbx_Cas->setInsertPolicy(QComboBox::NoInsert);
    Cbx_Cas->addItems({BillingCaseLabel(1), BillingCaseLabel(3)});
    Cbx_Cas->setCurrentIndex(-1);
    Cbx_Cas->setAccessibleName(QStringLiteral("Cas de facturation"));
    Cbx_Cas->setMinimumContentsLength(38);
    edt_ST = Edit(this, QStringLiteral("edt_ST"),
                  QStringLiteral("Pourcentage appliqué sur la sous traitance avant marge "
                                 "bénéficiaire"),
                  QStringLiteral("^\\d*$"), 6);
    RadioGroup1 = new QGroupBox(QStringLiteral("Taux TVA"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    vatGroup_ = new QButtonGroup(this);
    auto* vatRow = new QHBoxLayout(RadioGroup1);
    const char* vatCaptions[] = {"0 %", "5,5 %", "10 %", "20 %", "Autre"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(vatCaptions[i]), RadioGroup1);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        vatGroup_->addButton(b, i);
        vatButtons << b;
        vatRow->addWidget(b);
    }
    edt_Tva = Edit(RadioGroup1, QStringLiteral("edt_Tva"), QStringLiteral("Taux TVA"),
                   QStringLiteral("^[0-9.,]*$"), 8);
    edt_Tva->setFixedWidth(70);
    vatRow->addWidget(edt_Tva);
    vatPercent_ = new QLabel(QStringLiteral("%"), RadioGroup1);
    vatRow->addWidget(vatPercent_);
    edt_marge = Edit(this, QStringLiteral("edt_marge"), QStringLiteral("Marge bénéficiaire"),
                     QStringLiteral("^\\d*$"), 3);
    for (QLineEdit* e : {edt_ST, edt_marge}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFixedWidth(60);
    }
    edt_Tva->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    QFont bold = StatusBar1->font();
    bold.setBold(true);
    StatusBar1->setFont(bold);
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    StatusBar1->setMinimumHeight(22);
}

void Tfrm_NouveauDevis::arrange() {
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
    stRow->addWidget(label(QStringLiteral("Pourcentage appliqué sur la &sous traitance avant "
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 6);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    layout->addWidget(StatusBar1);
    setMinimumWidth(516);
}

void Tfrm_NouveauDevis::setTabOrders() {
    setTabOrder(edt_nom, edt_prenom);
    setTabOrder(edt_prenom, Cbx_Cas);
    setTabOrder(Cbx_Cas, edt_ST);
    setTabOrder(edt_ST, vatButtons[0]);
    for (int i = 1; i < vatButtons.size(); ++i) setTabOrder(vatButtons[i - 1], vatButtons[i]);
    setTabOrder(vatButtons.last(), edt_Tva);
    setTabOrder(edt_Tva, edt_marge);
    setTabOrder(edt_marge, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

// The status bar says what the focused field wants; Enter moves on.
void Tfrm_NouveauDevis::installHints() {
    const QList<std::pair<QWidget*, const char*>> hints = {
        {edt_nom, "Veuillez saisir le nom de votre client (30 car. max)"},
        {edt_prenom, "Veuillez saisir le prénom de votre client (30 car. max)"},
        {Cbx_Cas, "Veuillez choisir le taux horaire de facturation à utiliser "},
        {edt_ST, "Veuillez saisir le pourcentage à appliquer à la sous-traitance (sans le %)"},
        {edt_Tva, "Veuillez saisir le taux de tva à appliquer au devis (sans le %)"},
        {edt_marge,
         "Veuillez saisir le taux de marge bénéficiaire à appliquer au devis (sans le %)"},
    };
    for (const auto& [w, hint] : hints) {
        w->setProperty(HintProperty, QString::fromUtf8(hint));
        w->installEventFilter(this);
    }
    EnterMovesFocus::install({edt_nom, edt_prenom, Cbx_Cas, edt_ST, edt_Tva, edt_marge});
}

bool Tfrm_NouveauDevis::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        StatusBar1->setText(watched->property(HintProperty).toString());
    return CheckedDialog::eventFilter(watched, event);
}

int Tfrm_NouveauDevis::vatChoice() const {
    return vatGroup_->checkedId();
}

void Tfrm_NouveauDevis::setVatChoice(int choice) {
    if (choice < Vat0 || choice > VatOther) return;
    vatButtons[choice]->setChecked(true);
}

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
    Cbx_Cas->setCurrentIndex(Cbx_Cas->findText(f.input.caseText));
    edt_Tva->setText(f.input.vatText);
    if (f.vatChoice == vatChoice())
        AfficheTVA();
    else
        setVatChoice(f.vatChoice);
    edt_marge->setText(f.input.marginText);
    edt_ST->setText(f.input.stText);
}

QuoteHeaderInput Tfrm_NouveauDevis::input() const {
    return {edt_nom->text(), edt_prenom->text(), Cbx_Cas->currentText(),
            edt_Tva->text(), edt_marge->text(),  edt_ST->text()};
}

void Tfrm_NouveauDevis::BitBtn1Click() {
    if (edt_ST->text().isEmpty()) edt_ST->setText(QStringLiteral("0"));
    if (edt_marge->text().isEmpty()) edt_marge->setText(QStringLiteral("0"));
    try {
        CheckQuoteHeader(input());
    } catch (const QuoteHeaderError& e) {
        Dialogs::ShowError(e.message(), this);
        QWidget* field = edt_nom;
        switch (e.field) {
            case QuoteField::Nom:
                break;
            case QuoteField::Prenom:
                field = edt_prenom;
                break;
            case QuoteField::Cas:
                field = Cbx_Cas;
                break;
            case QuoteField::ST:
                field = edt_ST;
                break;
            case QuoteField::Tva:
                if (vatChoice() != VatOther) setVatChoice(VatOther);
                field = edt_Tva;
                break;
            case QuoteField::Marge:
                field = edt_marge;
                break;
        }
        field->setFocus();
        return;
    }
    accept();
}
