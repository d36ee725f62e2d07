/*
 * Warns that the program will close to look for an update; on Continuer it starts the external
 * updater and quits. Close is the default button and holds the focus, so Enter leaves the program
 * running. Only a click on Continuer starts the updater.
 */
#include "shell/UF_MaJInternet.h"

#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Settings.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/ScreenParts.h"
#include "platform/ShellOpen.h"

Tfrm_MajInternet::Tfrm_MajInternet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_MajInternet"));
    setWindowTitle(QStringLiteral("Mise à jour du logiciel"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Joined with line breaks. The two short lines finish the sentences on the lines above them.
    Memo1->setPlainText(QStringList{
        QStringLiteral("Nous allons vous demander de vous connecter à Internet pour vérifier la "
                       "présence d'une "
                       "mise à jour de "),
        QStringLiteral("votre logiciel."),
        QStringLiteral("Dans tous les cas, ce programme sera fermé."),
        QStringLiteral("Si une mise à jour est disponible, elle sera téléchargée et appliquée."),
        QStringLiteral("Si pendant la mise à jour, vous décidez d'interrompre la récupération de "
                       "la mise à jour, "
                       "vous pourrez la "),
        QStringLiteral("reprendre en repassant par ce menu."),
        QStringLiteral("Si vous êtes d'accord, cliquez sur Continuer, sinon sur Fermer.")}
                            .join(QLatin1Char('\n')));
    // The lines are cut for this width; a narrow face keeps each on one line, and wrapping
    // rather than a scroll bar covers a wider one.
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSize(10);
    Memo1->setFont(face);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Disabled so the notice cannot be focused or edited; the tab order holds only the two
    // buttons.
    Memo1->setEnabled(false);
    Memo1->setAccessibleName(QStringLiteral("Mise à jour du logiciel"));
    SetBoxColours(Memo1, CurrentPalette().notice);
    Memo1->document()->setDocumentMargin(8);

    BBTN_Continuer = new QPushButton(QStringLiteral("Continuer"), this);
    BBTN_Continuer->setObjectName(QStringLiteral("BBTN_Continuer"));
    BitBtn2 = new QPushButton(QStringLiteral("&Fermer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    connect(BBTN_Continuer, &QPushButton::clicked, this, &Tfrm_MajInternet::BBTN_ContinuerClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Memo1, 1);
    layout->addLayout(ButtonRow({BBTN_Continuer, BitBtn2}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addLayout(CentredRow(card, 760), 1);
    setTabOrder(BBTN_Continuer, BitBtn2);
    AllowGrowth(this, QSize(656, 268));
    BitBtn2->setFocus();
}

QString Tfrm_MajInternet::UpdaterProgram() {
    // Built from VelmoFolder on each call; nothing here checks that the file exists.
    return QDir(VelmoFolder()).filePath(QStringLiteral("download.exe"));
}

void Tfrm_MajInternet::BBTN_ContinuerClick() {
    // The program ends whether or not the updater could be started.
    StartProgram(UpdaterProgram(), {QStringLiteral("auto")}, AppDataFolder());
    accept();
    // accept closes the dialog first, then quit asks the application's event loop to exit.
    QCoreApplication::quit();
}
