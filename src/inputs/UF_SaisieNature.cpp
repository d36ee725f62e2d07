/*
 * Dialog for naming a new nature line. An event filter on the field rewrites each single typed
 * letter: the first letter goes to upper case and later ASCII letters to lower case. The done
 * override vetoes an acceptance while CheckNameText refuses the text, so the dialog stays open.
 * AskNatureName runs the dialog modally and returns the text only on acceptance.
 */
#include "inputs/UF_SaisieNature.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Numbers.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

TFrm_SaisieNature::TFrm_SaisieNature(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_SaisieNature"));
    setWindowTitle(QStringLiteral("Saisie d'une nouvelle nature"));
    auto* prompt = new QLabel(QStringLiteral("Saisissez ici votre nature"), this);
    edt_Nature = new QLineEdit(this);
    edt_Nature->setObjectName(QStringLiteral("edt_Nature"));
    // Caps the name at 30 characters; longer pastes are cut by the line edit.
    edt_Nature->setMaxLength(30);
    edt_Nature->setMinimumWidth(260);
    // The filter sees key presses before the line edit, so eventFilter can replace a letter before
    // it is inserted.
    edt_Nature->installEventFilter(this);
    prompt->setBuddy(edt_Nature);

    BBTN_Ok = new QPushButton(QStringLiteral("OK"), this);
    BBTN_Ok->setObjectName(QStringLiteral("BBTN_Ok"));
    BBTN_Ok->setDefault(true);
    BBTN_Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    BBTN_Annuler->setObjectName(QStringLiteral("BBTN_Annuler"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(BBTN_Ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(BBTN_Annuler, QDialogButtonBox::RejectRole);
    // Both buttons go through accept and reject, and so through the done override.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(prompt);
    layout->addWidget(edt_Nature);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    auto* outer = new QVBoxLayout(this);
    PlaceCard(outer, card, 480);
    AllowGrowth(this, QSize(0, 0));
    edt_Nature->setFocus();
}

// Only acceptance is checked; Annuler, Escape and closing the window pass straight to
// QDialog::done.
void TFrm_SaisieNature::done(int result) {
    // A name pasted with a tab or a line break stays in the field, with why.
    if (result == QDialog::Accepted &&
        !RunGuarded([this] { CheckNameText(QStringLiteral("Nom"), name()); }, this))
        return;
    QDialog::done(result);
}

QString TFrm_SaisieNature::name() const {
    return edt_Nature->text();
}

bool TFrm_SaisieNature::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edt_Nature && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys whose text is not exactly one character pass through unchanged. Only a to z and A
        // to Z are rewritten, so accented letters and digits keep their case.
        if (typed.size() == 1) {
            const QChar c = typed.at(0);
            // "First" means the field is empty, not that the cursor is at the start. Typing x into
            // an empty field gives X. With Ab already there, typing C inserts c.
            const bool first = edt_Nature->text().isEmpty();
            if (first && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
                // Inserts at the cursor, replacing any selection. Returning true consumes the
                // original key, so the letter is not inserted twice.
                edt_Nature->insert(QString(c.toUpper()));
                return true;
            }
            if (!first && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
                edt_Nature->insert(QString(c.toLower()));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool AskNatureName(QString* name, QWidget* parent) {
    TFrm_SaisieNature dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller may pass null and only learn whether the dialog was accepted.
    if (name) *name = dialog.name();
    return true;
}
