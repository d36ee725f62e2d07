#include "shell/UF_Coordonnees.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/SharedQueries.h"
#include "platform/ButtonRow.h"
#include "platform/Guard.h"

Tfrm_Coordonnees::Tfrm_Coordonnees(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Coordonnees"));
    setWindowTitle(QStringLiteral("Coordonnées de l'entrepreneur"));
    resize(377, 290);

    Label2 =
        new QLabel(QStringLiteral("Vous pouvez modifier  les coordonnées de l'entrepreneur"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Label2->setBuddy(Memo1);
    Memo1->setAccessibleName(QStringLiteral("Coordonnées de l'entrepreneur"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Coordonnees::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Label2);
    layout->addWidget(Memo1, 1);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));

    prepare([this] { Memo1->setPlainText(LoadContactMemo()); });
    Memo1->setFocus();
}

void Tfrm_Coordonnees::BitBtn1Click() {
    // A failed save keeps the window open with the text typed.
    RunGuarded([this] {
        SaveContactMemo(Memo1->toPlainText());
        accept();
    });
}
