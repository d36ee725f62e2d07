#include "inputs/UF_Cotisations.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/AppState.h"
#include "data/Database.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "inputs/ScreenParts.h"
#include "inputs/UF_ModifTaux.h"
#include "inputs/UF_SaisieNature.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"

namespace {

constexpr int RowHeight = 20;
constexpr int LabelColumn = 0;
constexpr int RateColumn = 1;
constexpr int AmountColumn = 2;
constexpr int BaseGridRows = 15;  // as passed: one more than the rows shown
constexpr int ListGridRows = 11;

// Wide enough for the longest label of the base rows.
constexpr int LabelWidth = 430;

int GridHeight(const Grid* grid, int rows) {
    return 2 * grid->frameWidth() + RowHeight * (rows + 1);
}

QString TotalText() {
    return FormatNumber(QueryContributionsTotal());
}

}  // namespace

void PrepareRateGrid(Grid* grid, int rows, int view) {
    GridColumn rate = GridColumn::decimal(QStringLiteral("TAUX"), 50, 2, false);
    rate.grouping = false;
    rate.blankZero = true;
    GridColumn amount = view == BaseView
                            ? GridColumn::decimal(QStringLiteral("MONTANT"), 100, 2, false)
                            : GridColumn::integer(QStringLiteral("MONTANT"), 100);
    amount.blankZero = true;
    amount.maximum = RateAmountRule().maximum;
    amount.wholeMessage = RateAmountRule().wholeMessage;
    grid->setColumns(
        {GridColumn::text(QStringLiteral("LIBELLE"), LabelWidth, false), rate, amount});
    grid->setRowCount(0);
    grid->setRowCount(rows - 1);
    // As high as its rows: no blank strip that looks like a row.
    grid->setFixedHeight(GridHeight(grid, rows - 1));
    grid->setAllHeadersColour(ColourFromBgr(ReadOnlyColumnColour));
    grid->setColumnColour(AmountColumn, ColourFromBgr(TotalCellColour));
}

QVector<RateLine> LoadRateGrid(Grid* grid, int view) {
    QVector<RateLine> lines = LoadRateLines(view);
    // Lines beyond the grid's rows are not shown.
    if (lines.size() > grid->rowCount()) lines.resize(grid->rowCount());
    for (int r = 0; r < lines.size(); ++r) {
        grid->setCells(LabelColumn, r, lines[r].name);
        grid->setNumber(RateColumn, r, lines[r].rate);
        grid->setNumber(AmountColumn, r, lines[r].amount);
    }
    return lines;
}

void SaveRateAmounts(const Grid* grid, const QVector<RateLine>& shown) {
    QVector<std::pair<int, double>> changed;
    for (int r = 0; r < shown.size() && r < RateListRowCount; ++r) {
        const QString label = grid->Cells(LabelColumn, r);
        const QString amount = grid->Cells(AmountColumn, r);
        if (label.isEmpty() || amount.isEmpty()) continue;
        const double value = ParseRateAmount(amount, label);
        if (value != shown[r].amount) changed.append({shown[r].key, value});
    }
    if (!changed.isEmpty()) StoreRateAmounts(changed);
}

Tfrm_Cotisations::Tfrm_Cotisations(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Cotisations"));
    setWindowTitle(QStringLiteral("Cotisations"));

    // Views panel: the base rows are reached through "Voir le détail des cotisations".
    Panel2 = LabelPanel(this);
    Label7 = AddPanelLabel(Panel2, MadelinView, QStringLiteral("Madelin"),
                           Guarded([this] { Label1Click(Label7); }));
    Label8 = AddPanelLabel(Panel2, SpouseView, QStringLiteral("Conjoint"),
                           Guarded([this] { Label1Click(Label8); }));
    Label1 = AddPanelLabel(Panel2, BaseView, QStringLiteral("Taux/Base"),
                           Guarded([this] { Label1Click(Label1); }));
    Label1->hide();

    // Grid and its delete panel.
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Cotisations"));
    Grille->horizontalHeader()->setFixedHeight(RowHeight);
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    Grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grille->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PrepareRateGrid(Grille, ListGridRows, MadelinView);
    int gridWidth = 2 * Grille->frameWidth();
    for (int c = 0; c < Grille->columnCount(); ++c) gridWidth += Grille->columnWidth(c);
    Grille->setFixedWidth(gridWidth);
    Grille->setAfterEdit(
        [this](int col, int row, const QString& value) { GrilleAfterEdit(col, row, value); });

    // The first line of a list cannot be deleted: the buttons stand beside rows 1 to 9.
    PN_Suppression = DeletePanel(this, GridHeight(Grille, RateListRowCount),
                                 Grille->frameWidth() + 2 * RowHeight, RowHeight,
                                 RateListRowCount - 1, QStringLiteral("Supprimer le libellé %1"),
                                 QStringLiteral("Supprimer ce libellé"),
                                 Guarded([this](QToolButton* b) { SB_Suppr1Click(b); }), SB_Suppr);
    for (int k = 1; k <= SB_Suppr.size(); ++k)
        SB_Suppr[k - 1]->setAccessibleName(QStringLiteral("Supprimer le libellé %1").arg(k + 1));

    // Totals.
    LBL_Categorie = new QLabel(QStringLiteral("Total"), this);
    LBL_Categorie->setObjectName(QStringLiteral("LBL_Categorie"));
    NxEdt_Tot_Categorie = TotalField(this, QStringLiteral("NxEdt_Tot_Categorie"));
    LBL_Categorie->setBuddy(NxEdt_Tot_Categorie);
    Lbl_TotCot = new QLabel(QStringLiteral("Total Cotisations"), this);
    Lbl_TotCot->setObjectName(QStringLiteral("Lbl_TotCot"));
    Edt_Total = TotalField(this, QStringLiteral("Edt_Total"));
    Lbl_TotCot->setBuddy(Edt_Total);
    Edt_Total->setAccessibleName(QStringLiteral("Total Cotisations"));

    // Commands.
    BBTN_AjouterLibelle = CommandButton(this, QStringLiteral("BBTN_AjouterLibelle"),
                                        QStringLiteral("Ajouter un libellé"));
    BBTN_SupprimerLibelle = CommandButton(this, QStringLiteral("BBTN_SupprimerLibelle"),
                                          QStringLiteral("Supprimer un libellé"));
    bbtn_Detail = CommandButton(this, QStringLiteral("bbtn_Detail"),
                                QStringLiteral("Voir le détail des cotisations"));
    Bbtn_ModifierTaux = CommandButton(this, QStringLiteral("Bbtn_ModifierTaux"),
                                      QStringLiteral("Modifier les taux"));
    BitBtn1 = CommandButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Fermer"));
    connect(BBTN_AjouterLibelle, &QPushButton::clicked, this,
            Guarded([this] { BBTN_AjouterLibelleClick(); }));
    connect(BBTN_SupprimerLibelle, &QPushButton::clicked, this,
            Guarded([this] { BBTN_SupprimerLibelleClick(); }));
    connect(bbtn_Detail, &QPushButton::clicked, this, Guarded([this] { showView(BaseView); }));
    connect(Bbtn_ModifierTaux, &QPushButton::clicked, this,
            Guarded([this] { Bbtn_ModifierTauxClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Layout: panel | grid and delete panel, totals, commands.
    auto* gridRow = GridWithDeletePanel(Grille, PN_Suppression);
    auto* totals = TotalsLayout(LBL_Categorie, NxEdt_Tot_Categorie, Lbl_TotCot, Edt_Total);

    auto* listCommands = new QHBoxLayout;
    listCommands->addWidget(BBTN_AjouterLibelle);
    listCommands->addWidget(BBTN_SupprimerLibelle);
    listCommands->addStretch();

    auto* commands = new QHBoxLayout;
    commands->addWidget(bbtn_Detail);
    commands->addWidget(Bbtn_ModifierTaux);
    commands->addStretch();
    commands->addWidget(BitBtn1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(8);
    content->addLayout(gridRow);
    content->addLayout(listCommands);
    content->addSpacing(4);
    content->addLayout(totals);
    content->addStretch();
    content->addSpacing(8);
    content->addLayout(commands);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2);
    main->addLayout(content, 1);

    setTabOrder(Label7, Label8);
    setTabOrder(Label8, Grille);
    setTabOrder(Grille, BBTN_AjouterLibelle);
    setTabOrder(BBTN_AjouterLibelle, BBTN_SupprimerLibelle);
    setTabOrder(BBTN_SupprimerLibelle, bbtn_Detail);
    setTabOrder(bbtn_Detail, Bbtn_ModifierTaux);
    setTabOrder(Bbtn_ModifierTaux, BitBtn1);

    LabelActif = Label7;
    prepare([&] {
        const QString total = TotalText();
        Edt_Total->setText(total);
        NxEdt_Tot_Categorie->setText(total);
    });
}

void Tfrm_Cotisations::showEvent(QShowEvent* event) {
    CheckedDialog::showEvent(event);
    if (!firstTime_) return;
    firstTime_ = false;
    // A base the brackets refuse is reported over the open screen: the lists stay reachable.
    RunGuarded([] { ComputeContributions(); }, this);
    RunGuarded([this] { showView(MadelinView); }, this);
    Grille->setFocus();
}

void Tfrm_Cotisations::showView(int view) {
    for (QLabel* label : {Label1, Label7, Label8})
        if (LabelNumber(label->objectName()) == view) Label1Click(label);
}

void Tfrm_Cotisations::Label1Click(QLabel* label) {
    Grille->commitEdit();
    const int view = LabelNumber(label->objectName()).value_or(MadelinView);
    LabelActif = label;
    view_ = view;
    PN_Suppression->hide();
    const bool list = view != BaseView;
    BBTN_AjouterLibelle->setVisible(list);
    BBTN_SupprimerLibelle->setVisible(list);
    // The base rows are read-only through their columns; the grid stays enabled, so that they
    // stay readable and reachable from the keyboard and by screen readers.
    PrepareRateGrid(Grille, list ? ListGridRows : BaseGridRows, view);
    loadGrid();
    ColourCategoryLabels(this, view);
    LBL_Categorie->setText(QStringLiteral("Total ") + label->text());
    Edt_Total->setText(TotalText());
    NxEdt_Tot_Categorie->setText(list ? FormatNumber(SumGridColumn(Grille, AmountColumn))
                                      : Edt_Total->text());
}

void Tfrm_Cotisations::loadGrid() {
    shown_ = LoadRateGrid(Grille, view_);
}

void Tfrm_Cotisations::showTotals() {
    Edt_Total->setText(TotalText());
    NxEdt_Tot_Categorie->setText(FormatNumber(SumGridColumn(Grille, AmountColumn)));
}

void Tfrm_Cotisations::GrilleAfterEdit(int col, int row, const QString& value) {
    if (col != AmountColumn || view_ == BaseView) return;
    if (Grille->Cells(LabelColumn, row).isEmpty()) {
        Grille->setCells(AmountColumn, row, QString());
        return;
    }
    // The grid shows what is stored, also when the amount was refused.
    struct Reload {
        Tfrm_Cotisations* screen;
        ~Reload() {
            RunGuarded([this] {
                screen->loadGrid();
                screen->showTotals();
            });
        }
    } reload{this};
    SaveRateAmounts(Grille, shown_);
}

void Tfrm_Cotisations::BBTN_AjouterLibelleClick() {
    Grille->commitEdit();
    // The stored list decides, also while the grid is empty after a deletion.
    CheckRoomForRateLine(view_);
    QString name;
    if (!AskNatureName(&name, this)) return;
    const int key = InsertRateLine(name, view_);
    loadGrid();
    for (int r = 0; r < shown_.size(); ++r)
        if (shown_[r].key == key) Grille->setCurrentCell(r, AmountColumn);
    Grille->setFocus();
}

void Tfrm_Cotisations::BBTN_SupprimerLibelleClick() {
    Grille->commitEdit();
    Dialogs::ShowInfo(
        QStringLiteral("Pour supprimer un libellé, cliquez sur la petite poubelle à droite."),
        this);
    for (int k = 1; k <= SB_Suppr.size(); ++k)
        SB_Suppr[k - 1]->setVisible(!Grille->Cells(LabelColumn, k).trimmed().isEmpty());
    PN_Suppression->show();
}

void Tfrm_Cotisations::SB_Suppr1Click(QToolButton* button) {
    struct Hide {
        QWidget* panel;
        ~Hide() { panel->hide(); }
    } hide{PN_Suppression};
    Grille->commitEdit();
    const int row = button->objectName().mid(8, 2).toInt();
    const QString label = Grille->Cells(LabelColumn, row).trimmed();
    if (row >= shown_.size() || label.isEmpty()) return;
    if (!Dialogs::ConfirmDeletion(
            QStringLiteral("Êtes-vous sur de vouloir supprimer le libellé ") + label, this))
        return;
    DeleteRateLine(shown_[row].key, label, view_);
    // The grid stays empty until the list is selected again.
    for (int r = 0; r < Grille->rowCount(); ++r)
        for (int c = 0; c < Grille->columnCount(); ++c) Grille->setCells(c, r, QString());
    shown_.clear();
    showTotals();
}

void Tfrm_Cotisations::Bbtn_ModifierTauxClick() {
    Grille->commitEdit();
    if (!Dialogs::AskYesNo(QStringLiteral("Etes-vous sur de vouloir modifier les taux de base?") +
                               QLatin1Char('\n'),
                           this))
        return;
    ExecDialog<Tfrm_ModifTaux>(this);
    SetBackgroundColour(Panel2, ColourFromBgr(PanelColour));
    LabelActif = Label1;
    ComputeContributions();
    Edt_Total->setText(TotalText());
    NxEdt_Tot_Categorie->setText(Edt_Total->text());
    LBL_Categorie->setText(QStringLiteral("Total"));
    showView(BaseView);
}

void Tfrm_Cotisations::done(int result) {
    if (!closed_ && prepared()) {
        closed_ = true;
        RunGuarded(
            [this] {
                Grille->commitEdit();
                ComputeContributions();
            },
            this);
        RunGuarded([] { ContributionsTotal = QueryContributionsTotal(); }, this);
    }
    CheckedDialog::done(result);
}
