/*
 * Edits the base rates of the original rules and writes them to every project, and holds the
 * helpers that the 2026 rates dialog shares. These helpers handle field keys, read a field and
 * focus it on refusal, create the update and cancel buttons, and run an update with a progress
 * dialog and a report. The constructor builds one row per entry of BaseRateFields, and prepare
 * fills the fields from the stored rates. On update, each changed editable field is parsed into a
 * copy of the stored rates. A refusal throws before anything is saved; otherwise RunRateUpdate
 * saves everywhere and the dialog accepts.
 */
#include "inputs/UF_ModifTaux.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/Numbers.h"
#include "platform/ButtonRow.h"
#include "platform/Dialogs.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

Tfrm_ModifTaux::Tfrm_ModifTaux(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_ModifTaux"));
    setWindowTitle(QStringLiteral("Modification des taux de base — règles d'origine"));
    Lbl_Jeu = new QLabel(
        QStringLiteral("Les taux des <b>règles d'origine</b>, celles du calcul d'avant 2026. Ils "
                       "servent aux dossiers qui calculent leurs cotisations avec ces règles."),
        this);
    Lbl_Jeu->setObjectName(QStringLiteral("Lbl_Jeu"));
    Lbl_Jeu->setWordWrap(true);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(6);
    const auto& specs = BaseRateFields();
    // The row, the label name, the edit name and the NxNumberEdit index all follow BaseRateFields
    // order; shownText, eventFilter and NxButton2Click index specs with the edit's position.
    for (int i = 0; i < int(specs.size()); ++i) {
        const BaseRateField& f = specs[i];
        auto* label = new QLabel(f.caption, this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("NxNumberEdit%1").arg(i + 1));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(110);
        edit->setEnabled(f.editable);
        edit->setAccessibleName(f.caption);
        // Key presses in each edit pass through eventFilter, which handles the arrows and the
        // decimal separator.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        fields->addWidget(label, i, 0);
        fields->addWidget(edit, i, 1);
        // The third column shows the unit: € for amount fields and % for the rest.
        fields->addWidget(new QLabel(f.amount ? QStringLiteral("€") : QStringLiteral("%"), this), i,
                          2);
        labels << label;
        NxNumberEdit << edit;
    }
    // Only editable fields join the Enter chain, so Enter skips the disabled ones.
    QList<QWidget*> editable;
    for (int i = 0; i < NxNumberEdit.size(); ++i)
        if (specs[i].editable) editable << NxNumberEdit[i];
    EnterMovesFocus::install(editable);

    MakeRateDialogButtons(this, NxButton2, BitBtn1);
    connect(NxButton2, &QPushButton::clicked, this, Guarded([this] { NxButton2Click(); }));

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card);
    layout->addWidget(Lbl_Jeu);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(10);
    layout->addLayout(ButtonRow({NxButton2, BitBtn1}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    PlaceCard(outer, card, 760);
    AllowGrowth(this, QSize(0, 0));

    // stored_ must be loaded before the fields are filled, because shownText reads it.
    prepare([&] {
        stored_ = LoadBaseRates();
        for (int i = 0; i < NxNumberEdit.size(); ++i) NxNumberEdit[i]->setText(shownText(i));
    });
    NxNumberEdit.first()->setFocus();
}

QString Tfrm_ModifTaux::shownText(int index) const {
    const BaseRateField& f = BaseRateFields()[index];
    // This is the exact text a field gets when filled; NxButton2Click compares against it to tell
    // untouched fields from edited ones.
    return FormatNumber(stored_[f.key], f.decimals);
}

bool RateFieldKey(QLineEdit* edit, QKeyEvent* key, bool decimals) {
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // As Tab and Shift+Tab do.
            {
                // A synthetic key press goes to the edit itself: Up becomes Shift+Backtab to the
                // previous field and Down becomes Tab to the next. Returning true keeps the arrow
                // from reaching the line edit.
                QKeyEvent tab(QEvent::KeyPress,
                              key->key() == Qt::Key_Up ? Qt::Key_Backtab : Qt::Key_Tab,
                              key->key() == Qt::Key_Up ? Qt::ShiftModifier : Qt::NoModifier);
                QCoreApplication::sendEvent(edit, &tab);
            }
            return true;
        default:
            break;
    }
    // Both a comma and a full stop insert the locale's separator, so "12.5" and "12,5" type the
    // same. In fields without decimals the key passes through (false), and parsing decides.
    if (decimals && (key->text() == QLatin1String(",") || key->text() == QLatin1String("."))) {
        edit->insert(QString(LocaleDecimalSeparator()));
        return true;
    }
    return false;
}

// Only cancel is connected here; the caller connects the update button to its own handler.
void MakeRateDialogButtons(QDialog* dialog, QPushButton*& update, QPushButton*& cancel) {
    update = CommandButton(dialog, QStringLiteral("NxButton2"),
                           QStringLiteral("Mettre à jour les taux pour tous les dossiers (y "
                                          "compris les futurs dossiers)"));
    cancel = CommandButton(dialog, QStringLiteral("BitBtn1"), QStringLiteral("Annuler"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

double ReadRateField(QLineEdit* edit, const std::function<double(const QString&)>& parse) {
    // The exception is rethrown after focusing, so the caller's error handling shows the message
    // with the faulty field selected, and no later field is read.
    try {
        return parse(edit->text());
    } catch (...) {
        edit->setFocus();
        edit->selectAll();
        throw;
    }
}

void RunRateUpdate(QWidget* parent,
                   const std::function<RateUpdateReport(const RateUpdateProgress&)>& update) {
    // No cancel button, so a running update can't be interrupted. The 300 ms minimum duration
    // means a quick update never shows the dialog.
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("Progression"));
    progress.setWindowTitle(QStringLiteral("Mise à jour des taux"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(300);
    progress.setMinimumWidth(420);
    // The value is rank - 1, so the bar shows the projects already finished. Rank 1 of 3 shows 0
    // and rank 3 of 3 shows 2.
    const RateUpdateReport report = update([&](int rank, int count, const QString& what) {
        progress.setMaximum(count);
        progress.setLabelText(QStringLiteral("Mise à jour de %1 (%2 sur %3)…")
                                  .arg(what, FormatNumber(rank), FormatNumber(count)));
        // A modal progress dialog keeps the window painted as it moves.
        progress.setValue(rank - 1);
    });
    // The progress dialog is hidden before the report message appears.
    progress.reset();
    // Any failure in the report turns the message into a warning instead of information.
    if (report.failures.isEmpty())
        Dialogs::ShowInfo(RateUpdateMessage(report), parent);
    else
        Dialogs::ShowWarning(RateUpdateMessage(report), parent);
}

bool Tfrm_ModifTaux::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Objects that are not one of the edits give -1 and go straight to the base filter.
    const int index = NxNumberEdit.indexOf(edit);
    if (index >= 0 && event->type() == QEvent::KeyPress &&
        RateFieldKey(edit, static_cast<QKeyEvent*>(event), BaseRateFields()[index].decimals > 0))
        return true;
    return CheckedDialog::eventFilter(watched, event);
}

void Tfrm_ModifTaux::NxButton2Click() {
    // Every field is read before anything is written: a refused one writes nothing.
    BaseRates rates = stored_;
    const auto& specs = BaseRateFields();
    for (int i = 0; i < NxNumberEdit.size(); ++i) {
        const BaseRateField& f = specs[i];
        QLineEdit* edit = NxNumberEdit[i];
        // A field left as shown keeps the stored value with all its decimals.
        if (!f.editable || edit->text() == shownText(i)) continue;
        // ParseBaseRate takes the field's own rules. On refusal, ReadRateField focuses the edit
        // and the exception leaves this method, discarding rates.
        rates[f.key] = ReadRateField(edit, [&](const QString& t) { return ParseBaseRate(f, t); });
    }
    // The save runs inside RunRateUpdate and receives its progress callback.
    RunRateUpdate(this, [&](const RateUpdateProgress& progress) {
        return SaveBaseRatesEverywhere(rates, progress);
    });
    // Reached only when every read succeeded and RunRateUpdate returned.
    accept();
}
