/*
 * Edits the profit margin wanted, as a whole percentage of turnover. The field starts on the
 * stored MarginOnSales. Each change of its text rebuilds the hint in Lbl_SurDebourse, while the
 * value itself is committed and stored only in done.
 */
#include "billing/UF_SaisieMargeBen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "billing/Supplies.h"
#include "data/FigureText.h"
#include "data/ProjectFigures.h"
#include "platform/ButtonRow.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

Tfrm_saisiemargeben::Tfrm_saisiemargeben(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_saisiemargeben"));
    setWindowTitle(QStringLiteral("Pourcentage de marge bénéficiaire du chiffre d'affaires"));

    Label1 =
        new QLabel(QStringLiteral("Saisie du pourcentage de marge bénéficiaire souhaité"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    edt_PourcentageProfession = new NumberField(MarginRule(), this);
    edt_PourcentageProfession->setObjectName(QStringLiteral("edt_PourcentageProfession"));
    edt_PourcentageProfession->setFixedWidth(70);
    edt_PourcentageProfession->setMaxLength(4);
    // The field starts on the stored margin, so closing without typing commits and stores that
    // same value again.
    edt_PourcentageProfession->setAccepted(QString::number(ReadProjectFigures().MarginOnSales));
    Label1->setBuddy(edt_PourcentageProfession);
    auto* percent = new QLabel(QStringLiteral("% du chiffre d'affaires"), this);
    Lbl_SurDebourse = new QLabel(this);
    Lbl_SurDebourse->setObjectName(QStringLiteral("Lbl_SurDebourse"));

    BBTN_Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    BBTN_Fermer->setDefault(true);
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* field = new QHBoxLayout;
    field->addWidget(Label1);
    field->addSpacing(10);
    field->addWidget(edt_PourcentageProfession);
    field->addWidget(percent);
    field->addStretch();
    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 10);
    layout->addLayout(field);
    layout->addWidget(Lbl_SurDebourse);
    layout->addLayout(ButtonRow({BBTN_Fermer}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 14);
    PlaceCard(outer, card, 760);
    AllowGrowth(this, QSize(560, 100));

    connect(edt_PourcentageProfession, &QLineEdit::textChanged, this,
            [this] { edt_PourcentageProfessionChange(); });
    // This is called once by hand, because the text was set before the connect above, so the hint
    // matches the starting value.
    edt_PourcentageProfessionChange();
}

void Tfrm_saisiemargeben::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edt_PourcentageProfession->setFocus();
    // Selecting the value lets the first key typed replace it.
    edt_PourcentageProfession->selectAll();
}

void Tfrm_saisiemargeben::edt_PourcentageProfessionChange() {
    // A hint only: what is typed is checked when the dialog closes.
    QString hint;
    // Text that MarginRule rejects throws here, and the empty hint then clears the line.
    try {
        const double onSales = ParseTypedNumber(edt_PourcentageProfession->text(), MarginRule());
        // int() drops any fraction before the conversion, so 25.9 gives the hint for 25.
        hint = QStringLiteral("Soit une marge de %1 du prix de revient (déboursé).")
                   .arg(PercentText(MarginOnSalesToCost(int(onSales)), 2));
    } catch (const std::exception&) {
    }
    Lbl_SurDebourse->setText(hint);
}

void Tfrm_saisiemargeben::done(int result) {
    if (!closed_) {
        // A value that fails to commit keeps the dialog open on the field, whatever the result,
        // including a cancel.
        if (!edt_PourcentageProfession->commit()) {
            edt_PourcentageProfession->setFocus();
            edt_PourcentageProfession->selectAll();
            return;
        }
        const int margin = GroupedTextToInt(edt_PourcentageProfession->accepted());
        // When the store fails, the dialog closes only if CloseAfterFailedSave returns true, given
        // saveFailed_. Otherwise closed_ stays false, so the next close commits and stores again.
        if (!RunGuarded([margin] { StoreMarginOnSales(margin); }, this) &&
            !CloseAfterFailedSave(saveFailed_, this))
            return;
        // Once set, a later done skips the commit and the store.
        closed_ = true;
    }
    QDialog::done(result);
}
