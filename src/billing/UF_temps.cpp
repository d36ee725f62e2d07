#include "billing/UF_temps.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "data/Numbers.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/Guard.h"

namespace {
constexpr int CaptionColumn = 0;
constexpr int CountColumn = 1;
constexpr int UnitColumn = 2;
constexpr int RowHeight = 22;
constexpr int CaptionWidth = 390;

QLineEdit* TotalField(QWidget* parent, const char* name, const QString& caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setAccessibleName(caption);
    e->setFixedWidth(110);
    return e;
}
}  // namespace

Tfrm_Temps::Tfrm_Temps(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Temps"));
    setWindowTitle(QStringLiteral("Temps productif annuel du chef d'entreprise"));

    buildGrid();
    buildTotals();
    placeWidgets();
    OnF12(this, [this] { Panel2->show(); });

    prepare([&] {
        sheet_ = std::make_unique<TimeSheet>(ReadProjectFigures());
        for (int row = 0; row < TimeItemCount; ++row) {
            Grille->setCells(CaptionColumn, row, sheet_->caption(row));
            Grille->setCells(UnitColumn, row, sheet_->unit(row));
        }
        calculenbheures();
        Edt_TpsProd->setText(TimeTotalText(1));
        Edt_TpsImprod->setText(TimeTotalText(2));
        const TimeShares shares = LoadTimeShares();
        edt_RemTpsProd->setText(FormatNumber(shares.productivePay));
        Edt_RemTpsDir->setText(FormatNumber(shares.managementPay));
    });
    Grille->setCurrentCell(0, CountColumn);
    Grille->setFocus();
    resize(600, 0);
}

void Tfrm_Temps::buildGrid() {
    Label5 = new QLabel(
        QStringLiteral("Les quantités dans les cases vertes peuvent être modifiées"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);

    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Temps productif"));
    GridColumn count = GridColumn::integer(QString(), 50);
    count.blankZero = true;
    count.allowNegative = false;
    // Wider than designed: the captions are read whole in today's larger fonts.
    Grille->setColumns({GridColumn::text(QString(), CaptionWidth, false), count,
                        GridColumn::text(QString(), 100, false)});
    Grille->horizontalHeader()->hide();
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    Grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grille->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grille->setRowCount(0);
    Grille->setRowCount(TimeItemCount);
    Grille->setFixedSize(CaptionWidth + 50 + 100 + 2 * Grille->frameWidth(),
                         TimeItemCount * RowHeight + 2 * Grille->frameWidth());
    for (int row = 0; row < TimeItemCount; ++row)
        if (TimeRowEditable(row))
            Grille->setCellColour(CountColumn, row, ColourFromBgr(EditableCellColour));
    Grille->setBeforeEdit([this](int col, int row) { return GrilleBeforeEdit(col, row); });
    Grille->setAfterEdit(
        [this](int col, int row, const QString& value) { GrilleAfterEdit(col, row, value); });
}

void Tfrm_Temps::buildTotals() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::StyledPanel);
    auto* totals = new QFormLayout(Panel2);
    const QString dir = QStringLiteral("Rémunération du temps de direction");
    const QString prod = QStringLiteral("Rémunération du temps de production");
    const QString improd = QStringLiteral("Coefficient de  temps improductif");
    const QString prodShare = QStringLiteral("Coefficient de temps productif");
    Edt_RemTpsDir = TotalField(Panel2, "Edt_RemTpsDir", dir);
    edt_RemTpsProd = TotalField(Panel2, "edt_RemTpsProd", prod);
    Edt_TpsImprod = TotalField(Panel2, "Edt_TpsImprod", improd);
    Edt_TpsProd = TotalField(Panel2, "Edt_TpsProd", prodShare);
    totals->addRow(dir, Edt_RemTpsDir);
    totals->addRow(prod, edt_RemTpsProd);
    totals->addRow(improd, Edt_TpsImprod);
    totals->addRow(prodShare, Edt_TpsProd);
    Panel2->hide();
}

void Tfrm_Temps::placeWidgets() {
    Panel1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoDefault(false);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    layout->addWidget(Label5);
    layout->addWidget(Grille, 0, Qt::AlignLeft);
    layout->addWidget(Panel2, 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addLayout(ButtonRow({Panel1}));
    setTabOrder(Grille, Panel1);
}

Tfrm_Temps::~Tfrm_Temps() = default;

bool Tfrm_Temps::GrilleBeforeEdit(int col, int row) const {
    return col == CountColumn && TimeRowEditable(row);
}

void Tfrm_Temps::GrilleAfterEdit(int col, int row, const QString& value) {
    // The grid shows what the sheet holds, also when the count was refused.
    struct Refresh {
        Tfrm_Temps* screen;
        ~Refresh() { screen->calculenbheures(); }
    } refresh{this};
    if (col == CountColumn && sheet_) sheet_->typeCount(row, value);
}

void Tfrm_Temps::calculenbheures() {
    if (!sheet_) return;
    for (int row = 0; row < TimeItemCount; ++row)
        Grille->setCells(CountColumn, row, QString::number(sheet_->count(row)));
}

void Tfrm_Temps::FormClose() {
    Grille->commitEdit();
}

void Tfrm_Temps::done(int result) {
    if (!closed_ && prepared()) {
        closed_ = true;
        RunGuarded([this] { FormClose(); }, this);
    }
    CheckedDialog::done(result);
}
