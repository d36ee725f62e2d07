/*
 * A dialog where the user gives the year's supplies either as an amount or as a share of turnover
 * usual in the trade, with the supplier discount. It shows the derived resale coefficient and
 * turnover. The constructor builds the widgets and wires each number field's accepted value to its
 * handler. It then loads the project figures and stored form in prepare. Every handler copies
 * form_, changes one value and recomputes it. form_ and the shown figures change only after that
 * succeeds, so a throwing computation leaves them as they were. done commits the pending fields,
 * then stores form_ with the chosen mode before closing.
 */
#include "billing/UF_Achat.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {

// Read-only and disabled, so it cannot be typed in. The accessible name carries the caption,
// because the only other link to it is the label's buddy.
QLineEdit* ShownFigure(QWidget* parent, const char* name, const QString& caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setEnabled(false);
    // Worked out, not typed: on the results' ground, in bold, yet readable.
    SetBoxColours(e, CurrentPalette().derivedField);
    QFont bold = e->font();
    bold.setBold(true);
    e->setFont(bold);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAccessibleName(caption);
    return e;
}

// A form row: the caption, the field and its unit after it.
void AddFieldRow(QFormLayout* form, const QString& caption, QLineEdit* field, const QString& unit) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(field);
    auto* unitLabel = new QLabel(unit);
    unitLabel->setMinimumWidth(unitLabel->fontMetrics().horizontalAdvance(QStringLiteral("€%")));
    row->addWidget(unitLabel);
    row->addStretch();
    form->addRow(label, row);
}

}  // namespace

Tfrm_Achat::Tfrm_Achat(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Achat"));
    setWindowTitle(QStringLiteral("Achat de fournitures"));

    // Widgets are built before placeWidgets, which lays out and chains the tab order of the ones
    // just created.
    buildModes();
    buildFields();
    placeWidgets();
    // Each handler receives an already parsed value.
    connect(group_, &QButtonGroup::idClicked, this,
            Guarded([this](int index) { RG_ModeClick(index); }));
    edt_MontantHT->onAccepted = [this](double amount) { edt_MontantHTExit(amount); };
    edt_Pourcentage->onAccepted = [this](double discount) { edt_PourcentageExit(discount); };
    edt_PourcentageProfession->onAccepted = [this](double share) {
        edt_PourcentageProfessionExit(share);
    };

    // figures_ is read first because the share conversions need it.
    prepare([&] {
        figures_ = ReadProjectFigures();
        const SuppliesForm f = LoadSuppliesForm();
        form_ = f;
        showForm(f);
        // Without a mode, the user first chooses how the supplies are known.
        PN_Pourcentage->hide();
        PN_Montant->setVisible(f.mode != NoSuppliesMode);
        if (f.mode != NoSuppliesMode) selectMode(f.mode);
    });
}

void Tfrm_Achat::buildModes() {
    RG_Mode = new QGroupBox(QStringLiteral("Mode de calcul"), this);
    RG_Mode->setObjectName(QStringLiteral("RG_Mode"));
    Item0 = new QRadioButton(QStringLiteral("Montant des fournitures HT pour l'année"), RG_Mode);
    Item0->setObjectName(QStringLiteral("Item0"));
    Item1 = new QRadioButton(QStringLiteral("Pourcentage du chiffre d'affaires dans la profession"),
                             RG_Mode);
    Item1->setObjectName(QStringLiteral("Item1"));
    group_ = new QButtonGroup(this);
    // Button ids are mode - 1: Item0 is the amount mode (1), Item1 the trade share mode (2).
    group_->addButton(Item0, 0);
    group_->addButton(Item1, 1);
    auto* modes = new QVBoxLayout(RG_Mode);
    modes->addWidget(Item0);
    modes->addWidget(Item1);
}

void Tfrm_Achat::buildFields() {
    PN_Pourcentage = new QFrame(this);
    PN_Pourcentage->setObjectName(QStringLiteral("PN_Pourcentage"));
    edt_PourcentageProfession = new NumberField(TradeShareRule(), PN_Pourcentage);
    edt_PourcentageProfession->setObjectName(QStringLiteral("edt_PourcentageProfession"));
    edt_PourcentageProfession->setAccepted(QStringLiteral("0,00"));
    auto* share = new QFormLayout(PN_Pourcentage);
    share->setContentsMargins(0, 0, 0, 0);
    AddFieldRow(share, QStringLiteral("Pourcentage en usage dans la profession"),
                edt_PourcentageProfession, QStringLiteral("%"));

    PN_Montant = new QFrame(this);
    PN_Montant->setObjectName(QStringLiteral("PN_Montant"));
    edt_MontantHT = new NumberField(SuppliesAmountRule(), PN_Montant);
    edt_MontantHT->setObjectName(QStringLiteral("edt_MontantHT"));
    edt_MontantHT->setAccepted(QStringLiteral("0"));
    edt_Pourcentage = new NumberField(DiscountRule(), PN_Montant);
    edt_Pourcentage->setObjectName(QStringLiteral("edt_Pourcentage"));
    edt_Pourcentage->setAccepted(QStringLiteral("0,00"));
    const QString coefficient =
        QStringLiteral("Coefficient de frais généraux sur la fourniture après marge bénéficiaire");
    const QString turnover = QStringLiteral("Chiffre d'affaires généré par les fournitures");
    edt_Coefficient = ShownFigure(PN_Montant, "edt_Coefficient", coefficient);
    edt_Coefficient->setText(QStringLiteral("0,00"));
    edt_CAHT = ShownFigure(PN_Montant, "edt_CAHT", turnover);
    edt_CAHT->setText(QStringLiteral("0"));
    auto* amounts = new QFormLayout(PN_Montant);
    amounts->setContentsMargins(0, 0, 0, 0);
    AddFieldRow(amounts, QStringLiteral("Montant de vos fournitures HT pour l'année"),
                edt_MontantHT, QStringLiteral("€"));
    AddFieldRow(amounts, QStringLiteral("Pourcentage moyen de remise auprès de vos fournisseurs"),
                edt_Pourcentage, QStringLiteral("%"));
    AddFieldRow(amounts, coefficient, edt_Coefficient, QString());
    AddFieldRow(amounts, turnover, edt_CAHT, QStringLiteral("€"));
    // Derived from the share in mode 2: like the figures worked out, yet readable.
    const Tone& derived = CurrentPalette().derivedField;
    // In mode 2 this field is disabled. Its disabled colours are those of the derived figures so
    // it stays readable.
    QPalette p = edt_MontantHT->palette();
    if (derived.back.isValid()) p.setColor(QPalette::Disabled, QPalette::Base, derived.back);
    if (derived.text.isValid()) p.setColor(QPalette::Disabled, QPalette::Text, derived.text);
    edt_MontantHT->setPalette(p);
    // Both panels line their fields up.
    int labelWidth = 0;
    for (QFormLayout* form : {share, amounts})
        for (int row = 0; row < form->rowCount(); ++row)
            if (QWidget* label = form->itemAt(row, QFormLayout::LabelRole)->widget())
                labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QFormLayout* form : {share, amounts})
        for (int row = 0; row < form->rowCount(); ++row)
            form->itemAt(row, QFormLayout::LabelRole)->widget()->setMinimumWidth(labelWidth);
    for (QLineEdit* e : {static_cast<QLineEdit*>(edt_PourcentageProfession),
                         static_cast<QLineEdit*>(edt_MontantHT),
                         static_cast<QLineEdit*>(edt_Pourcentage), edt_Coefficient, edt_CAHT})
        e->setFixedWidth(110);
}

void Tfrm_Achat::placeWidgets() {
    BBTN_Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    // With no auto-default, Enter in a field moves the focus instead of closing the dialog.
    BBTN_Fermer->setAutoDefault(false);
    // Closing goes through accept and so through done, which commits and stores.
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 12);
    layout->addWidget(RG_Mode);
    layout->addWidget(PN_Pourcentage);
    layout->addWidget(PN_Montant);
    layout->addSpacing(6);
    layout->addLayout(ButtonRow({BBTN_Fermer}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 14);
    PlaceCard(outer, card, 760);
    ChainTabOrder(
        {Item0, Item1, edt_PourcentageProfession, edt_MontantHT, edt_Pourcentage, BBTN_Fermer});
    EnterMovesFocus::install(
        {Item0, Item1, edt_PourcentageProfession, edt_MontantHT, edt_Pourcentage});
    AllowGrowth(this, QSize(560, 315));
}

int Tfrm_Achat::selectedMode() const {
    // With no button checked, checkedId is -1, which gives 0, NoSuppliesMode.
    return group_->checkedId() + 1;
}

void Tfrm_Achat::selectMode(int mode) {
    // Mode 0, or any mode without a button, has no button and changes nothing.
    QAbstractButton* item = group_->button(mode - 1);
    if (!item) return;
    item->setChecked(true);
    RunGuarded([&] { RG_ModeClick(mode - 1); }, this);
}

void Tfrm_Achat::showForm(const SuppliesForm& f) {
    edt_MontantHT->setAccepted(FormatNumber(f.amount, 0));
    // The discount is shown whole, as LoadSuppliesForm gives it.
    edt_Pourcentage->setAccepted(FormatNumber(f.discount, 0));
    // No supplies show a plain 0.
    edt_Coefficient->setText(f.coefficient == 0 ? QStringLiteral("0")
                                                : FormatNumber(f.coefficient, 2));
    edt_CAHT->setText(FormatNumber(f.turnover, 0));
    edt_PourcentageProfession->setAccepted(FormatNumber(f.tradeShare, 2));
}

// Every mode shows the amount panel, and only mode 2 the share panel.
void Tfrm_Achat::RG_ModeClick(int index) {
    const int mode = index + 1;
    PN_Montant->show();
    PN_Pourcentage->setVisible(mode == TradeShareMode);
    // In mode 2 the amount is derived from the share.
    edt_MontantHT->setEnabled(mode == AmountMode);
    // An empty discount is refilled with "0" so the field always holds a number.
    if (edt_Pourcentage->accepted().trimmed().isEmpty())
        edt_Pourcentage->setAccepted(QStringLiteral("0"));
    // On switching to mode 2 with some turnover, the share is derived from the current amount, so
    // both fields agree. Without turnover the shown share stays as it was.
    if (mode == TradeShareMode && form_.turnover != 0) {
        form_.tradeShare = TradeShareFromSupplies(form_.amount, figures_);
        edt_PourcentageProfession->setAccepted(FormatNumber(form_.tradeShare, 2));
    }
    (mode == TradeShareMode ? static_cast<QWidget*>(edt_PourcentageProfession)
                            : static_cast<QWidget*>(edt_MontantHT))
        ->setFocus();
}

void Tfrm_Achat::edt_MontantHTExit(double amount) {
    // The amount is redisplayed whole after the recomputation.
    SuppliesForm next = form_;
    next.amount = amount;
    UpdateSuppliesFigures(next);
    edt_MontantHT->setAccepted(FormatNumber(amount, 0));
}

void Tfrm_Achat::edt_PourcentageExit(double discount) {
    SuppliesForm next = form_;
    next.discount = discount;
    UpdateSuppliesFigures(next);
    // The discount text is kept as typed, only normalised, rather than reformatted.
    edt_Pourcentage->setAccepted(NormaliseDecimalText(edt_Pourcentage->text().trimmed()));
}

void Tfrm_Achat::edt_PourcentageProfessionExit(double share) {
    // Refused whole when the share leaves no room: nothing changes.
    SuppliesForm next = form_;
    // The share is rounded to two decimals before the amount is derived, so the stored share and
    // the shown share agree. With A = 50000, a sales margin of 20 % and a share of 30 %, the
    // amount is 30 × 50000 / (100 - 20 - 30) = 30000.
    next.tradeShare = RoundAsShown(share, 2);
    next.amount = SuppliesFromTradeShare(next.tradeShare, figures_);
    UpdateSuppliesFigures(next);
    edt_PourcentageProfession->setAccepted(FormatNumber(next.tradeShare, 2));
    edt_MontantHT->setAccepted(FormatNumber(next.amount, 0));
}

void Tfrm_Achat::UpdateSuppliesFigures(SuppliesForm next) {
    ::UpdateSuppliesFigures(next);
    form_ = next;
    edt_Coefficient->setText(FormatNumber(form_.coefficient, 2));
    edt_CAHT->setText(FormatNumber(form_.turnover, 0));
}

void Tfrm_Achat::done(int result) {
    // closed_ stops a second call from storing again. Before prepare has run, the dialog closes
    // without storing.
    if (!closed_ && prepared()) {
        // A field refused on the way out keeps the dialog open on its former value.
        for (NumberField* field : {edt_PourcentageProfession, edt_MontantHT, edt_Pourcentage})
            if (!field->commit()) {
                field->setFocus();
                return;
            }
        // The mode is read from the buttons only now, so form_.mode is whatever is checked at
        // close.
        form_.mode = selectedMode();
        // If storing fails and CloseAfterFailedSave declines to close, the dialog stays open with
        // its values.
        if (!RunGuarded([this] { StoreSuppliesForm(form_); }, this) &&
            !CloseAfterFailedSave(saveFailed_, this))
            return;
        closed_ = true;
    }
    CheckedDialog::done(result);
}
