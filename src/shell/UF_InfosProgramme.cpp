/*
 * Shows the presentation document with a check box that hides it at later start-ups, a support
 * mail link and a close button. The check box starts from the PresentationHidden setting, and done
 * writes its state back on every close. On the first show, a window whose check box is already
 * ticked closes itself.
 */
#include "shell/UF_InfosProgramme.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "data/Settings.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Guard.h"
#include "platform/RichText.h"
#include "platform/ScreenParts.h"
#include "platform/ShellOpen.h"

Tfrm_InfosProgramme::Tfrm_InfosProgramme(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_InfosProgramme"));
    setWindowTitle(QStringLiteral("Présentation du logiciel"));

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAccessibleName(QStringLiteral("Présentation du logiciel"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetBoxColours(RichEdit1, CurrentPalette().presentation);
    RichEdit1->document()->setDocumentMargin(14);
    AllowOnlyNavigationKeys(RichEdit1);
    prepare([this] {
        LoadRtfFile(RichEdit1, QDir(HelpFolder()).filePath(QStringLiteral("presentation.rtf")));
    });

    CheckBox1 = new QCheckBox(QStringLiteral("Ne plus afficher cette présentation"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(ReadFlagSetting(Settings::PresentationHidden));

    auto* mailCaption = new QLabel(QStringLiteral("Une question\u00a0? Écrivez-nous\u00a0:"), this);
    LBL_Mail = new QLabel(this);
    LBL_Mail->setObjectName(QStringLiteral("LBL_Mail"));
    LBL_Mail->setText(
        QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(SupportMailAddress.toHtmlEscaped()));
    LBL_Mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LBL_Mail->setCursor(Qt::PointingHandCursor);
    LBL_Mail->setToolTip(QStringLiteral("Écrire un message à l'assistance"));
    LBL_Mail->setAccessibleName(SupportMailAddress);
    mailCaption->setBuddy(LBL_Mail);
    // Activating the link, by mouse or keyboard, calls SendMail under Guarded; the label itself
    // does not open the href.
    connect(LBL_Mail, &QLabel::linkActivated, this, Guarded([](const QString&) { SendMail(); }));

    BitBtn1 = new QPushButton(QStringLiteral("&Fermer"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setMinimumWidth(100);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = ButtonRow({CheckBox1}, {mailCaption, LBL_Mail, BitBtn1});
    // Adds 18 pixels of space before the row's last item.
    bottom->insertSpacing(bottom->count() - 1, 18);
    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 10);
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(bottom);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(CentredRow(card, 1000), 1);
    AllowGrowth(this, QSize(690, 441));

    ChainTabOrder({RichEdit1, CheckBox1, LBL_Mail, BitBtn1});
    RichEdit1->setFocus();
}

void Tfrm_InfosProgramme::showEvent(QShowEvent* event) {
    CheckedDialog::showEvent(event);
    // Maj limits the self-closing check to the first show.
    if (!Maj) return;
    Maj = false;
    // Closed once the show is over, so that a modal show's loop ends with it.
    if (CheckBox1->isChecked())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void Tfrm_InfosProgramme::done(int result) {
    // Writes the check box state on every close, accept or reject, before the base class ends the
    // dialog. A failed write goes to RunGuarded and does not stop the close.
    RunGuarded([this] { WriteFlagSetting(Settings::PresentationHidden, CheckBox1->isChecked()); });
    CheckedDialog::done(result);
}
