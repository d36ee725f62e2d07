#include "shell/UF_Preferences.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/CurrentProject.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"

Tfrm_preferences::Tfrm_preferences(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_preferences"));
    setWindowTitle(QStringLiteral("Préférences"));

    panel_ = PanelColour();
    label_ = LabelColour();
    activeLabel_ = ActiveLabelColour();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(185);
    Panel1->setFrameShape(QFrame::StyledPanel);
    SetBackgroundColour(Panel1, panel_);
    QFont sample = font();
    sample.setBold(true);
    sample.setPointSizeF(sample.pointSizeF() + 2);
    Lbl_Libelle = new QLabel(QStringLiteral("Libellé"), Panel1);
    Lbl_Libelle->setObjectName(QStringLiteral("Lbl_Libelle"));
    Lbl_LibelleActif = new QLabel(QStringLiteral("Libellé Actif"), Panel1);
    Lbl_LibelleActif->setObjectName(QStringLiteral("Lbl_LibelleActif"));
    for (QLabel* l : {Lbl_Libelle, Lbl_LibelleActif}) {
        l->setFont(sample);
        l->setAlignment(Qt::AlignCenter);
    }
    SetLabelColour(Lbl_Libelle, label_);
    SetLabelColour(Lbl_LibelleActif, activeLabel_);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addStretch();
    panelLayout->addWidget(Lbl_Libelle);
    panelLayout->addSpacing(24);
    panelLayout->addWidget(Lbl_LibelleActif);
    panelLayout->addStretch();

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Button2 = button("Button2", QStringLiteral("Changer la couleur du libellé"));
    Button3 = button("Button3", QStringLiteral("Changer la couleur du libellé actif"));
    Button4 = button("Button4", QStringLiteral("Changer la couleur du panneau"));
    Button1 = button("Button1", QStringLiteral("&Fermer"));
    Button1->setMinimumWidth(90);
    connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) {
                label_ = ChoisitCouleur(label_);
                SetLabelColour(Lbl_Libelle, label_);
            }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) {
                activeLabel_ = ChoisitCouleur(activeLabel_);
                SetLabelColour(Lbl_LibelleActif, activeLabel_);
            }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this](bool) {
                panel_ = ChoisitCouleur(panel_);
                SetBackgroundColour(Panel1, panel_);
            }));
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);

    QFont bold = font();
    bold.setBold(true);
    Label2 = new QLabel(QStringLiteral("Coordonnées"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Label2->setBuddy(Memo1);
    Memo1->setAccessibleName(QStringLiteral("Coordonnées"));
    prepare([this] { Memo1->setPlainText(LoadContactMemo()); });

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(Button2);
    right->addWidget(Button3);
    right->addWidget(Button4);
    right->addSpacing(12);
    right->addWidget(Label2);
    right->addWidget(Memo1, 1);
    right->addLayout(ButtonRow({Button1}));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(Panel1);
    auto* rightBox = new QVBoxLayout;
    rightBox->setContentsMargins(0, 12, 0, 0);
    rightBox->addLayout(right);
    layout->addLayout(rightBox, 1);

    resize(500, 380);
}

QColor Tfrm_preferences::ChoisitCouleur(const QColor& current) {
    QColor chosen;
    const bool ok = Dialogs::ChooseColour(chosen, this);
    return ok && chosen.isValid() ? chosen : current;
}

void Tfrm_preferences::Enregistre() {
    const ColourPreferences colours{ColourToBgr(panel_), ColourToBgr(label_),
                                    ColourToBgr(activeLabel_)};
    // The colours apply from now on even when the settings file refuses them.
    SetCurrentColours(colours);
    RunGuarded([&] { WriteColourPreferences(colours); });
    RunGuarded([this] { SaveContactMemo(Memo1->toPlainText()); });
}

void Tfrm_preferences::done(int result) {
    // Every way out (Fermer, the close button, Escape) ends here.
    if (!stored_ && prepared()) {
        stored_ = true;
        Enregistre();
    }
    CheckedDialog::done(result);
}
