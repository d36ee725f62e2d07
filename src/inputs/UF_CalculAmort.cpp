#include "inputs/UF_CalculAmort.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "inputs/Depreciation.h"
#include "platform/ButtonRow.h"
#include "platform/EnterMovesFocus.h"

namespace {
QLineEdit* WholeNumberEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}$")), e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(120);
    return e;
}
}  // namespace

Tfrm_CalculAmort::Tfrm_CalculAmort(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_CalculAmort"));
    setWindowTitle(QStringLiteral("Calcul des amortissements"));

    buildChoices();
    buildFields();
    placeWidgets();
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
    connect(edt_PxAchat, &QLineEdit::editingFinished, this, [this] { CalculeAmortissement(); });
    connect(edt_Duree, &QLineEdit::editingFinished, this, [this] { CalculeAmortissement(); });
    // A result on screen always matches the date shown.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { CalculeAmortissement(); });

    setTabOrder(Item0, Item1);
    setTabOrder(Item1, DateTimePicker1);
    setTabOrder(DateTimePicker1, edt_PxAchat);
    setTabOrder(edt_PxAchat, edt_Duree);
    setTabOrder(edt_Duree, BBTN_Fermer);
    EnterMovesFocus::install(findChildren<QWidget*>());
}

void Tfrm_CalculAmort::buildChoices() {
    RadioGroup1 = new QGroupBox(QStringLiteral("Type d'immobilisation"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Item0 = new QRadioButton(QStringLiteral("Immobilisation déjà possédée par l'entreprise"),
                             RadioGroup1);
    Item1 = new QRadioButton(QStringLiteral("Immobilisation à acheter"), RadioGroup1);
    group_ = new QButtonGroup(this);
    group_->addButton(Item0, 0);
    group_->addButton(Item1, 1);
    auto* radios = new QVBoxLayout(RadioGroup1);
    radios->addWidget(Item0);
    radios->addWidget(Item1);
}

void Tfrm_CalculAmort::buildFields() {
    PN_date = new QWidget(this);
    PN_date->setObjectName(QStringLiteral("PN_date"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), PN_date);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    DateTimePicker1->setFixedWidth(140);
    auto* dateLabel = new QLabel(QStringLiteral("Date prévue  d'achat"), PN_date);
    dateLabel->setBuddy(DateTimePicker1);
    auto* dateLayout = new QHBoxLayout(PN_date);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(dateLabel);
    dateLayout->addWidget(DateTimePicker1);
    dateLayout->addStretch();

    PN_Reste = new QWidget(this);
    PN_Reste->setObjectName(QStringLiteral("PN_Reste"));
    edt_PxAchat = WholeNumberEdit(PN_Reste, QStringLiteral("edt_PxAchat"));
    edt_Duree = WholeNumberEdit(PN_Reste, QStringLiteral("edt_Duree"));
    auto* priceLabel = new QLabel(QStringLiteral("Prix d'achat"), PN_Reste);
    priceLabel->setBuddy(edt_PxAchat);
    auto* lifeLabel = new QLabel(QStringLiteral("Durée de  vie"), PN_Reste);
    lifeLabel->setBuddy(edt_Duree);
    auto* resteLayout = new QGridLayout(PN_Reste);
    resteLayout->setContentsMargins(0, 0, 0, 0);
    resteLayout->addWidget(priceLabel, 0, 0);
    resteLayout->addWidget(edt_PxAchat, 0, 1);
    resteLayout->addWidget(new QLabel(QStringLiteral("euros"), PN_Reste), 0, 2);
    resteLayout->addWidget(lifeLabel, 1, 0);
    resteLayout->addWidget(edt_Duree, 1, 1);
    resteLayout->addWidget(new QLabel(QStringLiteral("ans"), PN_Reste), 1, 2);
    resteLayout->setColumnStretch(3, 1);
    // Both panels line their fields up under each other.
    const int labelWidth = qMax(dateLabel->sizeHint().width(), qMax(priceLabel->sizeHint().width(),
                                                                    lifeLabel->sizeHint().width()));
    for (QLabel* l : {dateLabel, priceLabel, lifeLabel}) l->setFixedWidth(labelWidth);

    Lbl_Resultat = new QLabel(QStringLiteral("Résultat"), this);
    Lbl_Resultat->setObjectName(QStringLiteral("Lbl_Resultat"));
    Lbl_Resultat->setWordWrap(true);
    Lbl_Resultat->setMinimumHeight(40);
    QFont rf = Lbl_Resultat->font();
    rf.setBold(true);
    Lbl_Resultat->setFont(rf);
}

void Tfrm_CalculAmort::placeWidgets() {
    BBTN_Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    BBTN_Fermer->setAutoDefault(false);
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    layout->addWidget(RadioGroup1);
    layout->addWidget(PN_date);
    layout->addWidget(PN_Reste);
    layout->addWidget(Lbl_Resultat);
    layout->addStretch();
    layout->addLayout(ButtonRow({BBTN_Fermer}));
    setMinimumWidth(460);

    PN_date->hide();
    PN_Reste->hide();
}

int Tfrm_CalculAmort::itemIndex() const {
    return group_->checkedId();
}

void Tfrm_CalculAmort::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Item0->setFocus();
}

void Tfrm_CalculAmort::RadioGroup1Click(int item) {
    if (item == 0) {
        PN_date->hide();
        PN_Reste->show();
        edt_PxAchat->setFocus();
    } else {
        PN_date->show();
        PN_Reste->show();
        DateTimePicker1->setFocus();
    }
    CalculeAmortissement();
}

void Tfrm_CalculAmort::CalculeAmortissement() {
    const QString text = DepreciationResultText(itemIndex() != 0, edt_PxAchat->text(),
                                                edt_Duree->text(), DateTimePicker1->date());
    if (!text.isEmpty()) Lbl_Resultat->setText(text);
}
