/*
 * Asks which invoice to make of a quote. The constructor makes three kind choices and two
 * deposit-share choices, each set in its own button group, lays the share fields under the deposit
 * choice, and wires every toggle to enableDeposit so that a share can be typed only for a deposit.
 * OK reads and checks the typed share with TypedPercent or TypedAmount. When either refuses it,
 * the dialog stays open with the focus on that field; otherwise kind() and share() hold the
 * answer.
 */
#include "invoices/UF_ChoixFacture.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/Errors.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/ScreenParts.h"

namespace {

QRadioButton* Choice(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    // The accessible name drops the '&' that marks the mnemonic, so a screen reader says "Facture
    // totale", not "Facture &totale".
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

QLineEdit* Field(QWidget* parent, const QString& name, const QString& caption,
                 const QString& placeholder) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(caption);
    e->setPlaceholderText(placeholder);
    e->setMaximumWidth(140);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

}  // namespace

// Default, so Enter presses it; it is not connected here: each dialog connects its own check,
// which calls accept only when what was typed is read.
QPushButton* OkButton(QDialog* dialog) {
    auto* b = new QPushButton(QStringLiteral("OK"), dialog);
    b->setObjectName(QStringLiteral("BBTN_OK"));
    b->setDefault(true);
    return b;
}

// Not auto-default, so Enter never lands on it; a click rejects the dialog.
QPushButton* CancelButton(QDialog* dialog) {
    auto* b = new QPushButton(QStringLiteral("Annuler"), dialog);
    b->setObjectName(QStringLiteral("BBTN_Annuler"));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

Tfrm_ChoixFacture::Tfrm_ChoixFacture(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_ChoixFacture"));
    setWindowTitle(QStringLiteral("Facturer ce devis"));
    RB_Totale = Choice(this, QStringLiteral("RB_Totale"), QStringLiteral("Facture &totale"));
    RB_Acompte = Choice(this, QStringLiteral("RB_Acompte"), QStringLiteral("Facture d'&acompte"));
    RB_Solde = Choice(this, QStringLiteral("RB_Solde"), QStringLiteral("Facture de &solde"));
    RB_Totale->setChecked(true);
    // Two groups keep the kinds apart from the shares: checking a share leaves the chosen kind
    // checked, and one choice of each stays checked.
    auto* kinds = new QButtonGroup(this);
    for (QRadioButton* b : {RB_Totale, RB_Acompte, RB_Solde}) kinds->addButton(b);

    RB_Pourcentage =
        Choice(this, QStringLiteral("RB_Pourcentage"), QStringLiteral("en &pourcentage du TTC"));
    RB_Montant = Choice(this, QStringLiteral("RB_Montant"), QStringLiteral("en &montant TTC"));
    RB_Pourcentage->setChecked(true);
    auto* shares = new QButtonGroup(this);
    shares->addButton(RB_Pourcentage);
    shares->addButton(RB_Montant);
    edt_Pourcentage = Field(this, QStringLiteral("edt_Pourcentage"),
                            QStringLiteral("Pourcentage d'acompte"), QStringLiteral("30"));
    edt_Montant = Field(this, QStringLiteral("edt_Montant"), QStringLiteral("Montant de l'acompte"),
                        QStringLiteral("1 000,00"));

    BBTN_OK = OkButton(this);
    BBTN_Annuler = CancelButton(this);

    // The deposit's share, under its choice and set in from it.
    auto* deposit = new QWidget(this);
    deposit->setObjectName(QStringLiteral("Acompte"));
    auto* form = new QFormLayout(deposit);
    // The 24-pixel left margin sets the share in under the deposit choice.
    form->setContentsMargins(24, 0, 0, 4);
    auto* percent = new QHBoxLayout;
    percent->addWidget(edt_Pourcentage);
    percent->addWidget(new QLabel(QStringLiteral("%"), deposit));
    percent->addStretch();
    auto* amount = new QHBoxLayout;
    amount->addWidget(edt_Montant);
    amount->addWidget(new QLabel(QStringLiteral("€ TTC"), deposit));
    amount->addStretch();
    form->addRow(RB_Pourcentage, percent);
    form->addRow(RB_Montant, amount);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(new QLabel(QStringLiteral("Quelle facture faire de ce devis\u202f?"), card));
    layout->addWidget(RB_Totale);
    layout->addWidget(RB_Acompte);
    layout->addWidget(deposit);
    layout->addWidget(RB_Solde);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({BBTN_OK, BBTN_Annuler}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    PlaceCard(outer, card, 560);
    AllowGrowth(this, QSize(360, 0));
    ChainTabOrder({RB_Totale, RB_Acompte, RB_Pourcentage, edt_Pourcentage, RB_Montant, edt_Montant,
                   RB_Solde, BBTN_OK, BBTN_Annuler});

    // Every toggle of a kind or a share reruns enableDeposit, so the fields follow both choices.
    for (QRadioButton* b : {RB_Totale, RB_Acompte, RB_Solde, RB_Pourcentage, RB_Montant})
        connect(b, &QRadioButton::toggled, this, &Tfrm_ChoixFacture::enableDeposit);
    connect(BBTN_OK, &QPushButton::clicked, this, &Tfrm_ChoixFacture::BBTN_OKClick);
    // Run once so the opening state, a total invoice, starts with the share disabled.
    enableDeposit();
}

void Tfrm_ChoixFacture::enableDeposit() {
    const bool deposit = RB_Acompte->isChecked();
    // Its units with it.
    findChild<QWidget*>(QStringLiteral("Acompte"))->setEnabled(deposit);
    for (QWidget* w : {static_cast<QWidget*>(RB_Pourcentage), static_cast<QWidget*>(RB_Montant)})
        w->setEnabled(deposit);
    // Only the field of the checked share takes text; the other stays disabled even for a deposit.
    edt_Pourcentage->setEnabled(deposit && RB_Pourcentage->isChecked());
    edt_Montant->setEnabled(deposit && RB_Montant->isChecked());
}

void Tfrm_ChoixFacture::BBTN_OKClick() {
    try {
        if (RB_Acompte->isChecked()) {
            kind_ = InvoiceKind::Deposit;
            share_.percent = RB_Pourcentage->isChecked();
            // The figure of the share not chosen is left at 0, so share_ holds only the chosen
            // one, in the units DepositShare counts (hundredths for a percentage, cents for an
            // amount).
            share_.rate = share_.percent ? TypedPercent(edt_Pourcentage->text(),
                                                        QStringLiteral("Pourcentage d'acompte"))
                                         : 0;
            share_.amount = share_.percent ? 0
                                           : TypedAmount(edt_Montant->text(),
                                                         QStringLiteral("Montant de l'acompte"));
        } else {
            // Not a deposit: the final invoice when « solde » is checked, else the total invoice;
            // share_ keeps what it held and is not read for these kinds.
            kind_ = RB_Solde->isChecked() ? InvoiceKind::Final : InvoiceKind::Total;
        }
    } catch (const VelmoError& e) {
        Dialogs::ShowError(e.message(), this);
        (share_.percent ? edt_Pourcentage : edt_Montant)->setFocus();
        return;
    }
    accept();
}
