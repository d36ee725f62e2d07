/*
 * Edits the wording a quote carries: its validity in days, the payment terms and further mentions.
 * The callback given to prepare loads all three from LoadQuoteMentions. OK hands the raw validity
 * text and both notes to SaveQuoteMentions inside RunGuarded. The dialog accepts only when that
 * save succeeds; otherwise it stays open with the validity text selected for correction. Cancel
 * rejects without saving anything.
 */
#include "quotes/UF_MentionsDevis.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ButtonRow.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"
#include "quotes/QuoteMentions.h"

Tfrm_MentionsDevis::Tfrm_MentionsDevis(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_MentionsDevis"));
    setWindowTitle(QStringLiteral("Mentions du devis"));

    edt_Validite = new QLineEdit(this);
    edt_Validite->setObjectName(QStringLiteral("edt_Validite"));
    edt_Validite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edt_Validite->setFixedWidth(60);
    // The text is passed on unparsed to SaveQuoteMentions. The 1 to 365 range appears only in the
    // label beside the field.
    edt_Validite->setMaxLength(6);
    Memo_Paiement = new QPlainTextEdit(this);
    Memo_Paiement->setObjectName(QStringLiteral("Memo_Paiement"));
    // Tab moves focus instead of inserting a tab character, so ChainTabOrder can pass through the
    // notes. The same applies to Memo_Mentions.
    Memo_Paiement->setTabChangesFocus(true);
    Memo_Paiement->setPlaceholderText(QStringLiteral(
        "Par exemple\u00a0: acompte de 30\u00a0% à la commande, solde à la réception des "
        "travaux, par virement ou chèque."));
    Memo_Mentions = new QPlainTextEdit(this);
    Memo_Mentions->setObjectName(QStringLiteral("Memo_Mentions"));
    Memo_Mentions->setTabChangesFocus(true);
    Memo_Mentions->setPlaceholderText(QStringLiteral(
        "Par exemple\u00a0: médiateur de la consommation, garanties, prix fermes pendant "
        "la durée de validité."));
    Lbl_Coordonnees = new QLabel(
        QStringLiteral("Vos nom, adresse, SIRET, régime de TVA et assurance se saisissent dans "
                       "«\u00a0Coordonnées de l'entrepreneur\u00a0»\u00a0: le devis les reprend."),
        this);
    Lbl_Coordonnees->setWordWrap(true);

    BBTN_Ok = new QPushButton(QStringLiteral("OK"), this);
    BBTN_Ok->setObjectName(QStringLiteral("BBTN_Ok"));
    // Neither button is auto-default, so Enter never closes the dialog. In the validity field
    // Enter moves focus through EnterMovesFocus, and in the notes it starts a new line.
    BBTN_Ok->setAutoDefault(false);
    BBTN_Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    BBTN_Annuler->setObjectName(QStringLiteral("BBTN_Annuler"));
    BBTN_Annuler->setAutoDefault(false);
    connect(BBTN_Ok, &QPushButton::clicked, this, [this] { BBTN_OkClick(); });
    connect(BBTN_Annuler, &QPushButton::clicked, this, &QDialog::reject);

    auto* validity = new QHBoxLayout;
    validity->addWidget(edt_Validite);
    validity->addWidget(new QLabel(QStringLiteral("jours (1 à 365)"), this));
    validity->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Validité du devis"), validity);
    form->addRow(QStringLiteral("Conditions de &paiement"), Memo_Paiement);
    form->addRow(QStringLiteral("&Mentions complémentaires"), Memo_Mentions);
    // Each field's accessible name is its form label with the mnemonic ampersand removed, e.g.
    // "Conditions de &paiement" gives "Conditions de paiement". For edt_Validite this lookup finds
    // nothing, because that row's field is the validity layout.
    for (QWidget* field :
         {static_cast<QWidget*>(edt_Validite), static_cast<QWidget*>(Memo_Paiement),
          static_cast<QWidget*>(Memo_Mentions)})
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            field->setAccessibleName(label->text().remove(QLatin1Char('&')));
    // The validity row's label belongs to the layout, so it is fetched through the layout. Setting
    // it as the edit's buddy makes the Alt+V mnemonic from "&Validité" focus the edit.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(validity))) {
        label->setBuddy(edt_Validite);
        edt_Validite->setAccessibleName(label->text().remove(QLatin1Char('&')));
    }
    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Lbl_Coordonnees);
    layout->addLayout(form, 1);
    layout->addLayout(ButtonRow({BBTN_Ok, BBTN_Annuler}));
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(CentredRow(card, 900), 1);
    AllowGrowth(this, QSize(560, 380));
    EnterMovesFocus::install({edt_Validite});
    ChainTabOrder({edt_Validite, Memo_Paiement, Memo_Mentions, BBTN_Ok, BBTN_Annuler});

    prepare([this] {
        const QuoteMentions m = LoadQuoteMentions();
        edt_Validite->setText(QString::number(m.validityDays));
        Memo_Paiement->setPlainText(m.paymentTerms);
        Memo_Mentions->setPlainText(m.furtherMentions);
    });
    edt_Validite->setFocus();
}

void Tfrm_MentionsDevis::BBTN_OkClick() {
    const bool saved = RunGuarded(
        [this] {
            SaveQuoteMentions(edt_Validite->text(), Memo_Paiement->toPlainText(),
                              Memo_Mentions->toPlainText());
        },
        this);
    if (!saved) {
        // Focus returns to the validity field and its text is selected, so the next keystroke
        // replaces it.
        edt_Validite->setFocus();
        edt_Validite->selectAll();
        return;
    }
    accept();
}
