/*
 * A dialog that takes an asset type, a planned purchase date, a price and a life in years, and
 * sends the yearly depreciation to a chosen line through a callback. The constructor builds the
 * radio group, then the fields, then the layout, and only then connects signals, because the
 * connections need the widgets. Every change of type, date or field runs CalculeAmortissement,
 * which rewrites the result and first-year share labels and then calls showReport. showReport
 * enables the report button only while a line name and a callback are set and amount() yields a
 * value. setTargetLine supplies that pair, and BBTN_ReporterClick recomputes, runs the callback
 * guarded and closes on success.
 */
#include "inputs/UF_CalculAmort.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "inputs/Depreciation.h"
#include "platform/ButtonRow.h"
#include "platform/EnterMovesFocus.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {
// Builds a right-aligned field whose validator accepts zero to nine digits and nothing else. Nine
// digits stay below the int maximum (999999999 < 2147483647), so toInt in amount() cannot
// overflow. An empty field fails toInt, so amount() gives none until both fields hold digits.
QLineEdit* WholeNumberEdit(QWidget* parent, const QString& name, const QString& accessible) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}$")), e));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(120);
    return e;
}

// Put on both sides of the line name inside the guillemets in showReport, so the quote marks never
// wrap onto a line apart from the name.
const QChar Nbsp(0x00A0);
}  // namespace

Tfrm_CalculAmort::Tfrm_CalculAmort(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_CalculAmort"));
    setWindowTitle(QStringLiteral("Calcul des amortissements"));

    // Order matters: the connections and ChainTabOrder below dereference every widget these three
    // calls create.
    buildChoices();
    buildFields();
    placeWidgets();
    // The ids are the 0 and 1 given to the buttons in buildChoices, so 0 means an asset already
    // owned.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup1Click(id); });
    // editingFinished fires on Enter or when focus leaves the field, so the result follows each
    // completed entry rather than each keystroke.
    connect(edt_PxAchat, &QLineEdit::editingFinished, this, [this] { CalculeAmortissement(); });
    connect(edt_Duree, &QLineEdit::editingFinished, this, [this] { CalculeAmortissement(); });
    // A result on screen always matches the date shown.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { CalculeAmortissement(); });
    connect(BBTN_Reporter, &QPushButton::clicked, this, [this] { BBTN_ReporterClick(); });

    ChainTabOrder(
        {Item0, Item1, DateTimePicker1, edt_PxAchat, edt_Duree, BBTN_Reporter, BBTN_Fermer});
    // Enter in a field moves on; on a button it presses it.
    EnterMovesFocus::install({Item0, Item1, DateTimePicker1, edt_PxAchat, edt_Duree});
    // No line is set yet, so this disables the report button and shows the "choose a named line
    // first" message until setTargetLine is called.
    showReport();
}

// No button starts checked, so checkedId, and with it itemIndex, is -1 until the first click.
void Tfrm_CalculAmort::buildChoices() {
    RadioGroup1 = new QGroupBox(QStringLiteral("Type d'immobilisation"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    Item0 = new QRadioButton(QStringLiteral("Immobilisation déjà possédée par l'entreprise"),
                             RadioGroup1);
    Item0->setObjectName(QStringLiteral("Item0"));
    Item1 = new QRadioButton(QStringLiteral("Immobilisation à acheter"), RadioGroup1);
    Item1->setObjectName(QStringLiteral("Item1"));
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
    // 1 January: a tool bought this year counts for the whole year unless told otherwise.
    DateTimePicker1 = new QDateEdit(QDate(QDate::currentDate().year(), 1, 1), PN_date);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setAccessibleName(QStringLiteral("Date prévue d'achat"));
    DateTimePicker1->setCalendarPopup(true);
    // Day, month, year, typed in that order whatever the locale.
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCurrentSection(QDateTimeEdit::DaySection);
    DateTimePicker1->setMinimumWidth(140);
    auto* dateLabel = new QLabel(QStringLiteral("Date prévue d'achat"), PN_date);
    dateLabel->setBuddy(DateTimePicker1);
    auto* dateLayout = new QHBoxLayout(PN_date);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(dateLabel);
    dateLayout->addWidget(DateTimePicker1);
    dateLayout->addStretch();

    // Holds the price and life fields, shown for both asset types; PN_date holds only the date and
    // is shown just for an asset to buy.
    PN_Reste = new QWidget(this);
    PN_Reste->setObjectName(QStringLiteral("PN_Reste"));
    edt_PxAchat = WholeNumberEdit(PN_Reste, QStringLiteral("edt_PxAchat"),
                                  QStringLiteral("Prix d'achat en euros"));
    edt_Duree = WholeNumberEdit(PN_Reste, QStringLiteral("edt_Duree"),
                                QStringLiteral("Durée de vie en années"));
    auto* priceLabel = new QLabel(QStringLiteral("Prix d'achat"), PN_Reste);
    priceLabel->setBuddy(edt_PxAchat);
    auto* lifeLabel = new QLabel(QStringLiteral("Durée de vie"), PN_Reste);
    lifeLabel->setBuddy(edt_Duree);
    auto* resteLayout = new QGridLayout(PN_Reste);
    resteLayout->setContentsMargins(0, 0, 0, 0);
    resteLayout->addWidget(priceLabel, 0, 0);
    resteLayout->addWidget(edt_PxAchat, 0, 1);
    resteLayout->addWidget(new QLabel(QStringLiteral("€"), PN_Reste), 0, 2);
    resteLayout->addWidget(lifeLabel, 1, 0);
    resteLayout->addWidget(edt_Duree, 1, 1);
    resteLayout->addWidget(new QLabel(QStringLiteral("ans"), PN_Reste), 1, 2);
    resteLayout->setColumnStretch(3, 1);
    // Both panels line their fields up under each other.
    const int labelWidth = qMax(dateLabel->sizeHint().width(), qMax(priceLabel->sizeHint().width(),
                                                                    lifeLabel->sizeHint().width()));
    for (QLabel* l : {dateLabel, priceLabel, lifeLabel}) l->setMinimumWidth(labelWidth);

    // Starts with the placeholder "Résultat" and is replaced only when DepreciationResultText
    // returns a non-empty text, so an earlier result stays on screen otherwise.
    Lbl_Resultat = new QLabel(QStringLiteral("Résultat"), this);
    Lbl_Resultat->setObjectName(QStringLiteral("Lbl_Resultat"));
    Lbl_Resultat->setWordWrap(true);
    QFont rf = Lbl_Resultat->font();
    rf.setBold(true);
    Lbl_Resultat->setFont(rf);
    Lbl_Prorata = new QLabel(this);
    Lbl_Prorata->setObjectName(QStringLiteral("Lbl_Prorata"));
    Lbl_Prorata->setWordWrap(true);
    Lbl_Report = new QLabel(this);
    Lbl_Report->setObjectName(QStringLiteral("Lbl_Report"));
    Lbl_Report->setWordWrap(true);
}

void Tfrm_CalculAmort::placeWidgets() {
    BBTN_Reporter = new QPushButton(QStringLiteral("&Reporter dans la ligne"), this);
    BBTN_Reporter->setObjectName(QStringLiteral("BBTN_Reporter"));
    BBTN_Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    // Closing goes through accept, the same exit that BBTN_ReporterClick takes after a successful
    // report.
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);

    auto* card = new QWidget(this);
    auto* layout = FlushColumn(card, 12);
    layout->addWidget(RadioGroup1);
    layout->addWidget(PN_date);
    layout->addWidget(PN_Reste);
    layout->addWidget(Lbl_Resultat);
    layout->addWidget(Lbl_Prorata);
    layout->addSpacing(6);
    layout->addWidget(Lbl_Report);
    layout->addLayout(ButtonRow({BBTN_Reporter, BBTN_Fermer}));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 14);
    PlaceCard(outer, card, 640);

    // Both panels stay hidden until a type is chosen; RadioGroup1Click shows the ones that type
    // needs.
    PN_date->hide();
    PN_Reste->hide();
    AllowGrowth(this, QSize(520, 330));
}

int Tfrm_CalculAmort::itemIndex() const {
    return group_->checkedId();
}

// Trimming makes a name of only spaces count as no line, which keeps the report button disabled.
// showReport runs at once so the button and message follow the new target.
void Tfrm_CalculAmort::setTargetLine(const QString& name, std::function<void(qint64)> report) {
    targetName_ = name.trimmed();
    report_ = std::move(report);
    showReport();
}

// Runs on every show, so the dialog always opens with focus on the first asset type.
void Tfrm_CalculAmort::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Item0->setFocus();
}

void Tfrm_CalculAmort::RadioGroup1Click(int item) {
    // An owned asset hides the date panel. Any other id shows both panels and puts the cursor on
    // the date.
    if (item == 0) {
        PN_date->hide();
        PN_Reste->show();
        edt_PxAchat->setFocus();
    } else {
        PN_date->show();
        PN_Reste->show();
        DateTimePicker1->setFocus();
        // The day first, ready to be typed over.
        DateTimePicker1->setSelectedSection(QDateTimeEdit::DaySection);
    }
    // Recomputes so the result and share lines match the type just chosen.
    CalculeAmortissement();
}

// Gives none while no type is chosen or either field fails toInt, for example when empty.
// Otherwise it passes "to buy" as any id other than 0, together with the date, even when the date
// panel is hidden.
std::optional<double> Tfrm_CalculAmort::amount() const {
    if (itemIndex() < 0) return std::nullopt;
    bool priceOk = false;
    bool yearsOk = false;
    const int price = edt_PxAchat->text().trimmed().toInt(&priceOk);
    const int years = edt_Duree->text().trimmed().toInt(&yearsOk);
    if (!priceOk || !yearsOk) return std::nullopt;
    return YearlyDepreciation(itemIndex() != 0, price, years, DateTimePicker1->date());
}

void Tfrm_CalculAmort::CalculeAmortissement() {
    // Reads the raw texts without checking the type; the share line is written only once a type is
    // chosen (index 0 or above).
    const bool toBuy = itemIndex() != 0;
    const QString text = DepreciationResultText(toBuy, edt_PxAchat->text(), edt_Duree->text(),
                                                DateTimePicker1->date());
    if (!text.isEmpty()) Lbl_Resultat->setText(text);
    if (itemIndex() >= 0)
        Lbl_Prorata->setText(DepreciationShareText(toBuy, DateTimePicker1->date()));
    showReport();
}

void Tfrm_CalculAmort::showReport() {
    // A target needs both a non-empty name and a callback. The button also needs an amount, so it
    // stays disabled while a field is empty.
    const bool line = !targetName_.isEmpty() && report_;
    BBTN_Reporter->setEnabled(line && amount().has_value());
    if (!line)
        Lbl_Report->setText(
            QStringLiteral("Pour reporter le montant, choisissez d'abord une "
                           "ligne nommée dans la grille des frais."));
    else
        Lbl_Report->setText(QStringLiteral("Le montant de l'année, arrondi à l'euro, ira dans la "
                                           "colonne ANN de la ligne «") +
                            Nbsp + targetName_ + Nbsp + QStringLiteral("»."));
}

// Recomputes first so the labels match the values the amount is read from. Returns quietly when
// there is no amount, callback or name. The callback gets the yearly amount converted by
// DepreciationEuros, and the dialog closes only when RunGuarded reports that the callback
// finished; otherwise it stays open.
void Tfrm_CalculAmort::BBTN_ReporterClick() {
    CalculeAmortissement();
    const std::optional<double> yearly = amount();
    if (!yearly || !report_ || targetName_.isEmpty()) return;
    if (RunGuarded([&] { report_(DepreciationEuros(*yearly)); }, this)) accept();
}
