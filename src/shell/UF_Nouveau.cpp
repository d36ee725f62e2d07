/*
 * Creates a new project from a typed name and records the entrepreneur's details in it. The name
 * is forced to upper case and capped at MaxProjectNameLength. OK creates the project folder, then
 * either resets the main window or loads the current project, depending on whether the main window
 * exists yet. It then stores the eight detail fields as lines through a hidden memo. A throw from
 * CreateProject or LoadCurrentProject ends at Guarded before accept, so the dialog stays open.
 */
#include "shell/UF_Nouveau.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "data/Errors.h"
#include "data/SharedQueries.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"
#include "shell/Projects.h"
#include "shell/UF_Principal.h"

namespace {
// Turns every typed letter to upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Upper-cases the whole text on each edit and never rejects it: typing "durand" gives
        // "DURAND".
        input = input.toUpper();
        return Acceptable;
    }
};
}  // namespace

Tfrm_Nouveau::Tfrm_Nouveau(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Nouveau"));
    setWindowTitle(QStringLiteral("Nouveau"));

    QFont bold = font();
    bold.setBold(true);
    Label1 =
        new QLabel(QStringLiteral("Saisissez ici le nom du projet ou de l'entrepreneur"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    edt_NomProjet = new QLineEdit(this);
    edt_NomProjet->setObjectName(QStringLiteral("edt_NomProjet"));
    edt_NomProjet->setValidator(new UpperCaseValidator(edt_NomProjet));
    // Caps the name in characters; the byte limit and the other name rules are not applied here.
    edt_NomProjet->setMaxLength(MaxProjectNameLength);
    Label1->setBuddy(edt_NomProjet);
    edt_NomProjet->setAccessibleName(QStringLiteral("Nom du projet"));
    Label2 = new QLabel(QStringLiteral("Saisissez ici les coordonnées de l'entrepreneur"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    Label2->setWordWrap(true);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(3);
    form->setHorizontalSpacing(6);
    auto edit = [this, form](const char* name, const QString& caption, const QString& accessible) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(accessible);
        // An empty caption gives an unlabelled row, used for the second and third Divers lines;
        // their screen-reader names come from the accessible argument.
        if (caption.isEmpty()) {
            form->addRow(QString(), e);
        } else {
            auto* l = new QLabel(caption, this);
            l->setBuddy(e);
            form->addRow(l, e);
        }
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("Nom\u00a0: "), QStringLiteral("Nom"));
    Edit2 = edit("Edit2", QStringLiteral("Prénom\u00a0: "), QStringLiteral("Prénom"));
    Edit3 = edit("Edit3", QStringLiteral("Adresse\u00a0: "), QStringLiteral("Adresse"));
    Edit4 = edit("Edit4", QStringLiteral("Code postal\u00a0: "), QStringLiteral("Code postal"));
    Edit5 = edit("Edit5", QStringLiteral("Ville\u00a0: "), QStringLiteral("Ville"));
    Edit6 = edit("Edit6", QStringLiteral("Divers\u00a0: "), QStringLiteral("Divers"));
    Edit7 = edit("Edit7", QString(), QStringLiteral("Divers, ligne 2"));
    Edit8 = edit("Edit8", QString(), QStringLiteral("Divers, ligne 3"));
    // Enter moves on through the project name and every detail field in turn.
    EnterMovesFocus::install(
        {edt_NomProjet, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8});

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Never shown; it only turns the details into the text passed to SaveContactMemo.
    Memo1->hide();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setMinimumWidth(90);
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this](bool) { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 4);
    layout->addWidget(Label1);
    layout->addWidget(edt_NomProjet);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    PlaceCard(outer, card, 560);

    AllowGrowth(this, QSize(334, 328));
    edt_NomProjet->setFocus();
}

void Tfrm_Nouveau::BitBtn1Click() {
    // Throws when the name is refused or the folder cannot be made. Guarded then catches it, and
    // the dialog stays open with the typed values.
    CreateProject(edt_NomProjet->text());
    // With a main window, VideVariables is called on it for the new project. Before the main
    // window exists, LoadCurrentProject opens the project that the settings now name.
    if (Tfrm_Principal* main = MainWindow())
        main->VideVariables();
    else
        LoadCurrentProject();
    // The eight fields in the order ContactDetails declares them, from Nom to the third Divers
    // line.
    const ContactDetails details{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                 Edit5->text(), Edit6->text(), Edit7->text(), Edit8->text()};
    // One text line for each line that ContactDetailsLines returns.
    Memo1->setPlainText(ContactDetailsLines(details).join(QLatin1Char('\n')));
    // The project exists and is current by now: a failure here must not keep the dialog open.
    RunGuarded([this] { SaveContactMemo(Memo1->toPlainText()); }, this);
    accept();
}
