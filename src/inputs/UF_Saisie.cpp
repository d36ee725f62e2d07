/*
 * Asks whether the user knows a rubric's amount and, if so, takes it. The dialog opens with only
 * the question and Oui/Non. Oui reveals the amount group and moves the default button to OK. Non
 * ends with the No result. OK closes only once ParseKnownAmount gets through RunGuarded.
 * AskKnownAmount builds the question for a kind, runs the dialog, and hands the typed text to
 * StoreKnownAmount only when the dialog was accepted.
 */
#include "inputs/UF_Saisie.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "inputs/Rubrics.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

Tfrm_Saisie::Tfrm_Saisie(const QString& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Saisie"));
    setWindowTitle(QStringLiteral("Saisie"));

    LBL_Infos = new QLabel(question, this);
    LBL_Infos->setObjectName(QStringLiteral("LBL_Infos"));
    QFont qf = LBL_Infos->font();
    qf.setBold(true);
    LBL_Infos->setFont(qf);

    BBTN_ConnuOui = new QPushButton(QStringLiteral("&Oui"), this);
    BBTN_ConnuOui->setObjectName(QStringLiteral("BBTN_ConnuOui"));
    // Enter answers Oui while the question is all there is.
    BBTN_ConnuOui->setDefault(true);
    BBTN_Non = new QPushButton(QStringLiteral("&Non"), this);
    BBTN_Non->setObjectName(QStringLiteral("BBTN_Non"));
    // Keeps Non from becoming the default when it takes focus, so Enter never means Non by
    // accident.
    BBTN_Non->setAutoDefault(false);

    GB_Montant = new QGroupBox(QStringLiteral("Saisissez le montant"), this);
    GB_Montant->setObjectName(QStringLiteral("GB_Montant"));
    Edt_Montant = new QLineEdit(GB_Montant);
    Edt_Montant->setObjectName(QStringLiteral("Edt_Montant"));
    Edt_Montant->setAccessibleName(QStringLiteral("Montant"));
    Edt_Montant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* euros = new QLabel(QStringLiteral("€"), GB_Montant);
    BBTN_Ok = new QPushButton(QStringLiteral("OK"), GB_Montant);
    BBTN_Ok->setObjectName(QStringLiteral("BBTN_Ok"));
    BBTN_Ok->setAutoDefault(false);
    auto* amountRow = new QHBoxLayout(GB_Montant);
    amountRow->addWidget(Edt_Montant, 1);
    amountRow->addWidget(euros);
    amountRow->addSpacing(8);
    amountRow->addWidget(BBTN_Ok);
    // Hidden until Oui; Qt's focus chain skips hidden widgets, so the tab order set below only
    // reaches the field after Oui.
    GB_Montant->hide();

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 12);
    layout->addWidget(LBL_Infos);
    layout->addLayout(ButtonRow({BBTN_ConnuOui, BBTN_Non}));
    layout->addWidget(GB_Montant);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    PlaceCard(outer, card, 560);
    AllowGrowth(this, QSize(0, 0));
    ChainTabOrder({BBTN_ConnuOui, BBTN_Non, Edt_Montant, BBTN_Ok});

    connect(BBTN_ConnuOui, &QPushButton::clicked, this, [this] { BBTN_ConnuOuiClick(); });
    // No is 2, apart from Rejected (0) and Accepted (1), so callers can tell an explicit Non from
    // closing the window.
    connect(BBTN_Non, &QPushButton::clicked, this, [this] { done(No); });
    connect(BBTN_Ok, &QPushButton::clicked, this, [this] { BBTN_OkClick(); });
}

QString Tfrm_Saisie::typedAmount() const {
    return Edt_Montant->text();
}

void Tfrm_Saisie::BBTN_ConnuOuiClick() {
    GB_Montant->show();
    // The dialog makes room for the amount it now asks.
    if (!isMaximized()) resize(size().expandedTo(sizeHint()));
    // The default moves to OK, so Enter in the amount field submits the amount instead of pressing
    // Oui again.
    BBTN_ConnuOui->setDefault(false);
    BBTN_ConnuOui->setAutoDefault(false);
    BBTN_Ok->setDefault(true);
    Edt_Montant->setFocus();
}

void Tfrm_Saisie::BBTN_OkClick() {
    // The parsed value is not kept here; on refusal the dialog stays open with focus back on the
    // field. On success, the same text is later read through typedAmount and stored.
    if (!RunGuarded([this] { ParseKnownAmount(Edt_Montant->text()); }, this)) {
        Edt_Montant->setFocus();
        return;
    }
    accept();
}

bool AskKnownAmount(int kind, QWidget* parent) {
    const QString question = KnownAmountQuestion(kind);
    // A kind with no question shows no dialog and counts as no amount given.
    if (question.isEmpty()) return false;
    QString typed;
    {
        Tfrm_Saisie dialog(question, parent);
        // Non, Escape and closing the window all return false, and nothing is stored.
        if (dialog.exec() != QDialog::Accepted) return false;
        typed = dialog.typedAmount();
    }
    // Runs after the block has destroyed the dialog, so storing happens with the window already
    // gone.
    StoreKnownAmount(kind, typed);
    return true;
}
