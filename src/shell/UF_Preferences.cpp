/*
 * Lets the user pick the screens' look and three colours and edit the entrepreneur's details, with
 * every change previewed on a sample panel. The constructor copies the current colours and look
 * into members. The radio buttons and the three colour buttons change only those members and call
 * showSample, which rebuilds the palette and repaints the samples. Nothing is written until done,
 * which every way of closing passes through. There Enregistre runs once, and only when prepared()
 * holds: it applies the look and colours in memory, then writes them and the details to storage.
 */
#include "shell/UF_Preferences.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/CurrentProject.h"
#include "data/Settings.h"
#include "data/SharedQueries.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {
// A no-break space keeps French punctuation, the colon and the guillemets, on the same line as the
// word next to it.
const QChar Nbsp(0x00A0);
}

Tfrm_preferences::Tfrm_preferences(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_preferences"));
    setWindowTitle(QStringLiteral("Préférences"));

    // The user's own colours, shown and changed in the original look.
    const ColourPreferences own = CurrentColours();
    // The stored colours are converted with ColourFromBgr into QColor members for the colour
    // dialog and the preview; showSample and Enregistre convert them back with ColourToBgr.
    panel_ = ColourFromBgr(own.panel);
    label_ = ColourFromBgr(own.label);
    activeLabel_ = ColourFromBgr(own.activeLabel);
    look_ = CurrentLook();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(185);
    Panel1->setFrameShape(QFrame::StyledPanel);
    QFont sample = font();
    sample.setBold(true);
    // The samples are bold and two points larger than the dialog's own font.
    sample.setPointSizeF(sample.pointSizeF() + 2);
    Lbl_Libelle = new CategoryLabel(QStringLiteral("Libellé"), Panel1);
    Lbl_Libelle->setObjectName(QStringLiteral("Lbl_Libelle"));
    Lbl_LibelleActif = new CategoryLabel(QStringLiteral("Libellé actif"), Panel1);
    Lbl_LibelleActif->setObjectName(QStringLiteral("Lbl_LibelleActif"));
    for (CategoryLabel* l : {Lbl_Libelle, Lbl_LibelleActif}) {
        l->setFont(sample);
        l->setAlignment(Qt::AlignCenter);
        l->setFocusPolicy(Qt::NoFocus);  // a sample, not a choice
    }
    // Only the second sample shows the active state, so both label colours can be seen side by
    // side.
    Lbl_LibelleActif->setCurrent(true);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addStretch();
    panelLayout->addWidget(Lbl_Libelle);
    panelLayout->addSpacing(24);
    panelLayout->addWidget(Lbl_LibelleActif);
    panelLayout->addStretch();

    auto* lookCaption = new QLabel(QStringLiteral("Apparence") + Nbsp + QLatin1Char(':'), this);
    RB_Sobre = new QRadioButton(QStringLiteral("&sobre"), this);
    RB_Sobre->setObjectName(QStringLiteral("RB_Sobre"));
    RB_Origine = new QRadioButton(QStringLiteral("&couleurs d'origine"), this);
    RB_Origine->setObjectName(QStringLiteral("RB_Origine"));
    auto* looks = new QButtonGroup(this);
    looks->addButton(RB_Sobre);
    looks->addButton(RB_Origine);
    (look_ == Look::Calm ? RB_Sobre : RB_Origine)->setChecked(true);
    // The caption's mnemonic moves focus to whichever button is checked when the dialog opens.
    lookCaption->setBuddy(look_ == Look::Calm ? RB_Sobre : RB_Origine);
    // Each radio button reacts only to being switched on, and the other button's switch-off is
    // ignored, so chooseLook runs once per change of look.
    connect(RB_Sobre, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseLook(Look::Calm);
    });
    connect(RB_Origine, &QRadioButton::toggled, this, [this](bool on) {
        if (on) chooseLook(Look::Original);
    });

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so that giving one of these buttons focus does not make it the button
        // Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    Button2 = button("Button2", QStringLiteral("Changer la couleur du libellé"));
    Button3 = button("Button3", QStringLiteral("Changer la couleur du libellé actif"));
    Button4 = button("Button4", QStringLiteral("Changer la couleur du panneau"));
    Button1 = button("Button1", QStringLiteral("&Fermer"));
    Button1->setMinimumWidth(90);
    // A cancelled chooser leaves the colour as it was (see ChoisitCouleur); the samples are
    // repainted either way.
    connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) {
                label_ = ChoisitCouleur(label_);
                showSample();
            }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) {
                activeLabel_ = ChoisitCouleur(activeLabel_);
                showSample();
            }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this](bool) {
                panel_ = ChoisitCouleur(panel_);
                showSample();
            }));
    // QDialog::close ends in done, where the choices are stored.
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    Lbl_Couleurs = new QLabel(this);
    Lbl_Couleurs->setObjectName(QStringLiteral("Lbl_Couleurs"));
    Lbl_Couleurs->setWordWrap(true);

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
    // The memo is filled through prepare; done stores nothing unless prepared() is true.
    prepare([this] { Memo1->setPlainText(LoadContactMemo()); });

    auto* lookRow = new QHBoxLayout;
    lookRow->addWidget(lookCaption);
    lookRow->addWidget(RB_Sobre);
    lookRow->addWidget(RB_Origine);
    lookRow->addStretch();

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addLayout(lookRow);
    right->addSpacing(6);
    right->addWidget(Button2);
    right->addWidget(Button3);
    right->addWidget(Button4);
    right->addWidget(Lbl_Couleurs);
    right->addSpacing(12);
    right->addWidget(Label2);
    right->addWidget(Memo1, 1);
    right->addLayout(ButtonRow({Button1}));

    auto* card = new QWidget(this);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(Panel1);
    auto* rightBox = new QVBoxLayout;
    rightBox->setContentsMargins(0, 12, 0, 0);
    rightBox->addLayout(right);
    layout->addLayout(rightBox, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 12, 12);
    outer->setSpacing(0);
    PlaceCard(outer, card, 760);

    ChainTabOrder({RB_Sobre, RB_Origine, Button2, Button3, Button4, Memo1, Button1});
    // Paints the samples and sets the colour buttons' state for the look read at opening.
    showSample();
    AllowGrowth(this, QSize(500, 380));
    (look_ == Look::Calm ? RB_Sobre : RB_Origine)->setFocus();
}

void Tfrm_preferences::chooseLook(Look look) {
    look_ = look;
    showSample();
}

void Tfrm_preferences::showSample() {
    // The three colours are passed whatever the look; PaletteFor decides how they are used.
    const Palette palette =
        PaletteFor(look_, {ColourToBgr(panel_), ColourToBgr(label_), ColourToBgr(activeLabel_)});
    SetBackgroundColour(Panel1, palette.panel);
    Lbl_Libelle->setPreview(palette);
    Lbl_LibelleActif->setPreview(palette);
    // The colours are the original look's: chosen there, kept in the calm one.
    const bool original = look_ == Look::Original;
    // In the calm look the colour buttons are disabled and the note says where the colours are
    // chosen; in the original look the note is emptied and hidden.
    for (QPushButton* b : {Button2, Button3, Button4}) b->setEnabled(original);
    Lbl_Couleurs->setText(
        original ? QString()
                 : QStringLiteral("Ces couleurs se choisissent avec l'apparence «") + Nbsp +
                       QStringLiteral("couleurs d'origine") + Nbsp + QStringLiteral("»."));
    Lbl_Couleurs->setVisible(!original);
}

QColor Tfrm_preferences::ChoisitCouleur(const QColor& current) {
    QColor chosen;
    // chosen starts invalid, and the current colour is returned when the dialog is refused or
    // yields no valid colour, so a cancel never clears a colour.
    const bool ok = Dialogs::ChooseColour(chosen, this);
    return ok && chosen.isValid() ? chosen : current;
}

void Tfrm_preferences::Enregistre() {
    const ColourPreferences colours{ColourToBgr(panel_), ColourToBgr(label_),
                                    ColourToBgr(activeLabel_)};
    // The look and the colours apply from now on even when the settings file refuses them.
    SetCurrentColours(colours);
    SetCurrentLook(look_);
    // Colours and look are written in one guarded step and the memo in another, so a failure to
    // write one does not stop the other.
    RunGuarded([&] {
        WriteColourPreferences(colours);
        WriteLook(look_);
    });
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
