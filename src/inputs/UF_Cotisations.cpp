/*
 * The contributions screen has a side panel of view labels (Madelin, spouse and a hidden base
 * view), a rate grid filled from a ContributionsSheet, totals, a rule-set row and commands. The
 * constructor creates the sheet inside prepare, and the first show recomputes it and selects the
 * Madelin view. Every view change passes through Label1Click, which tells the sheet the view,
 * rebuilds the grid with PrepareRateGrid and refills cells and totals from the sheet. Typed
 * amounts, added or deleted lines, rule-set switches and rate changes all change the sheet first
 * and are then redrawn from it. Each command first commits the grid's pending edit so the sheet
 * gets the last typed value.
 */
#include "inputs/UF_Cotisations.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Database.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "inputs/UF_ModifTaux.h"
#include "inputs/UF_ModifTaux2026.h"
#include "inputs/UF_SaisieNature.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {

// Row height in pixels, shared by the header, the rows, GridHeight and the delete panel's button
// placement.
constexpr int RowHeight = 20;
constexpr int LabelColumn = 0;
constexpr int RateColumn = 1;
constexpr int AmountColumn = 2;

// Wide enough for the longest label of the original rules; the detail view gives part of it to
// the rates, shown as text ("17,75 % puis 0,60 %").
constexpr int LabelWidth = 530;
// The list shows the rate as a two-decimal number in this narrow column; the detail view widens it
// to DetailRateWidth for text.
constexpr int ListRateWidth = 50;
constexpr int DetailRateWidth = 150;
// Widest the content column may grow, passed to LeadingRow in placeWidgets.
constexpr int ContentWidest = 1100;

// Two frame borders plus one RowHeight per row and one for the header. For example, a frame of 1
// and 10 rows give 2 + 20 × 11 = 222 pixels.
int GridHeight(const Grid* grid, int rows) {
    return 2 * grid->frameWidth() + RowHeight * (rows + 1);
}

}  // namespace

// Only BaseView counts as detail. In the list views the rate is a decimal with two places, no
// digit grouping and blank zeros, and the amount column takes the !detail flag and blank zeros.
// The amount column takes its ceiling and whole-number message from RateAmountRule.
void PrepareRateGrid(Grid* grid, int view, int rows) {
    const bool detail = view == BaseView;
    GridColumn rate = GridColumn::text(QStringLiteral("TAUX"), DetailRateWidth, false);
    if (!detail) {
        rate = GridColumn::decimal(QStringLiteral("TAUX"), ListRateWidth, 2, false);
        rate.grouping = false;
        rate.blankZero = true;
    }
    GridColumn amount = GridColumn::integer(QStringLiteral("MONTANT"), 100, !detail);
    amount.blankZero = !detail;
    amount.maximum = RateAmountRule().maximum;
    amount.wholeMessage = RateAmountRule().wholeMessage;
    // Keeps the three columns at a constant total: the list gives 530 + 50 − 50 = 530, the detail
    // 530 + 50 − 150 = 430.
    const int labelWidth = LabelWidth + ListRateWidth - rate.width;
    grid->setColumns(
        {GridColumn::text(QStringLiteral("LIBELLÉ"), labelWidth, false), rate, amount});
    // Dropping to zero rows before setting the count empties every cell, so nothing from the
    // previous view survives in rows the new view does not fill.
    grid->setRowCount(0);
    grid->setRowCount(rows);
    // As high as its rows: no blank strip that looks like a row.
    grid->setFixedHeight(GridHeight(grid, rows));
    // Typed in a list, worked out in the detail: the amounts show which they are.
    const Palette& palette = CurrentPalette();
    grid->applyPalette(palette);
    // The detail view, and any view under the Original look, use the result colours; the list
    // views under other looks use the typed-cell colours.
    const Tone& amounts =
        detail || palette.look == Look::Original ? palette.resultCell : palette.typedCell;
    grid->setColumnColour(AmountColumn, amounts.back);
    grid->setColumnText(AmountColumn, amounts.text, detail);
}

// The widgets exist before prepare runs, because its callback writes into the totals and rule-set
// labels. The callback builds the sheet in the Madelin view and puts the overall total in both
// fields, since no view total is shown yet. If it does not run, sheet_ stays null; showEvent and
// activeView check for that.
Tfrm_Cotisations::Tfrm_Cotisations(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Cotisations"));
    setWindowTitle(QStringLiteral("Cotisations"));
    buildViewsPanel();
    buildRuleSetRow();
    buildGrid();
    buildTotalsAndCommands();
    placeWidgets();

    LabelActif = Label7;
    prepare([&] {
        sheet_ = std::make_unique<ContributionsSheet>(MadelinView);
        const QString total = EurosText(sheet_->contributionsTotal());
        Edt_Total->setText(total);
        NxEdt_Tot_Categorie->setText(total);
        showRuleSet();
    });
}

Tfrm_Cotisations::~Tfrm_Cotisations() = default;

// Each label click is wrapped in Guarded. Label1 is hidden, so the base view is opened only by
// bbtn_Detail or by showView(BaseView).
void Tfrm_Cotisations::buildViewsPanel() {
    // The base rows are reached through "Voir le détail des cotisations".
    Panel2 = LabelPanel(this);
    Label7 = AddPanelLabel(Panel2, MadelinView, QStringLiteral("Madelin"),
                           Guarded([this] { Label1Click(Label7); }));
    Label8 = AddPanelLabel(Panel2, SpouseView, QStringLiteral("Conjoint"),
                           Guarded([this] { Label1Click(Label8); }));
    Label1 = AddPanelLabel(Panel2, BaseView, QStringLiteral("Taux/Base"),
                           Guarded([this] { Label1Click(Label1); }));
    Label1->hide();
}

void Tfrm_Cotisations::buildRuleSetRow() {
    Lbl_Regles = new QLabel(this);
    Lbl_Regles->setObjectName(QStringLiteral("Lbl_Regles"));
    // Created with no text; showRuleSet names the other rule set on it.
    BBTN_Regles = CommandButton(this, QStringLiteral("BBTN_Regles"), QString());
    connect(BBTN_Regles, &QPushButton::clicked, this, Guarded([this] { BBTN_ReglesClick(); }));
    Lbl_Changement = new QLabel(this);
    Lbl_Changement->setObjectName(QStringLiteral("Lbl_Changement"));
    Lbl_Changement->setWordWrap(true);
    Lbl_Probleme = new QLabel(this);
    Lbl_Probleme->setObjectName(QStringLiteral("Lbl_Probleme"));
    Lbl_Probleme->setWordWrap(true);
    // Stays hidden until showRuleSet finds a non-empty problem text.
    Lbl_Probleme->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    Lbl_Probleme->hide();
    Lbl_Chiffres = new QLabel(this);
    Lbl_Chiffres->setObjectName(QStringLiteral("Lbl_Chiffres"));
    // Shown only in the detail view, by Label1Click.
    Lbl_Chiffres->hide();
}

void Tfrm_Cotisations::buildGrid() {
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Cotisations"));
    Grille->horizontalHeader()->setFixedHeight(RowHeight);
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Starts as the Madelin list with RateListRowCount rows; Label1Click rebuilds it for each view
    // with the sheet's row count.
    PrepareRateGrid(Grille, MadelinView, RateListRowCount);
    MakeGrowingGrid(Grille, LabelColumn);
    Grille->setAfterEdit(
        [this](int col, int row, const QString& value) { GrilleAfterEdit(col, row, value); });

    // The first line of a list cannot be deleted: the buttons stand beside rows 1 to 9.
    PN_Suppression = new DeletePanel(
        this,
        {GridHeight(Grille, RateListRowCount), Grille->frameWidth() + 2 * RowHeight, RowHeight,
         RateListRowCount - 1, 1},
        QStringLiteral("Supprimer le libellé %1"), QStringLiteral("Supprimer ce libellé"));
    // A trash button's row goes to SB_Suppr1Click, which checks it against the stored list;
    // SB_Suppr exposes the same buttons.
    PN_Suppression->onDelete = [this](int row) { SB_Suppr1Click(row); };
    SB_Suppr = PN_Suppression->buttons;
}

void Tfrm_Cotisations::buildTotalsAndCommands() {
    LBL_Categorie = new QLabel(QStringLiteral("Total"), this);
    LBL_Categorie->setObjectName(QStringLiteral("LBL_Categorie"));
    NxEdt_Tot_Categorie = TotalField(this, QStringLiteral("NxEdt_Tot_Categorie"));
    LBL_Categorie->setBuddy(NxEdt_Tot_Categorie);
    Lbl_TotCot = new QLabel(QStringLiteral("Total Cotisations"), this);
    Lbl_TotCot->setObjectName(QStringLiteral("Lbl_TotCot"));
    Edt_Total = TotalField(this, QStringLiteral("Edt_Total"));
    Lbl_TotCot->setBuddy(Edt_Total);
    Edt_Total->setAccessibleName(QStringLiteral("Total Cotisations"));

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
    // Fermer leads to done, which commits the grid and recomputes once before the dialog closes.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_Cotisations::placeWidgets() {
    // Panel | grid and delete panel, totals, commands.
    auto* gridRow = GridWithDeletePanel(Grille, PN_Suppression, true);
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

    auto* ruleSet = new QHBoxLayout;
    ruleSet->addWidget(Lbl_Regles);
    ruleSet->addStretch();
    ruleSet->addWidget(BBTN_Regles);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PN_Contenu"));
    auto* content = FlushColumn(page, 8);
    content->addLayout(ruleSet);
    content->addWidget(Lbl_Changement);
    content->addWidget(Lbl_Probleme);
    content->addSpacing(4);
    content->addWidget(Lbl_Chiffres);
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
    // The lines stay easy to follow in a wide window.
    auto* beside = LeadingRow(page, ContentWidest);
    beside->setContentsMargins(14, 12, 14, 12);
    main->addLayout(beside, 1);

    ChainTabOrder({Label7, Label8, BBTN_Regles, Grille, BBTN_AjouterLibelle, BBTN_SupprimerLibelle,
                   NxEdt_Tot_Categorie, Edt_Total, bbtn_Detail, Bbtn_ModifierTaux, BitBtn1});
    // The zero size passed here is the argument to AllowGrowth.
    AllowGrowth(this, QSize(0, 0));
}

// Falls back to the Madelin view while the sheet does not exist.
int Tfrm_Cotisations::activeView() const {
    return sheet_ ? sheet_->view() : MadelinView;
}

void Tfrm_Cotisations::showEvent(QShowEvent* event) {
    CheckedDialog::showEvent(event);
    // Only the first show with a sheet does this work; later shows keep the view the user left.
    if (!firstTime_ || !sheet_) return;
    firstTime_ = false;
    // Why the contributions cannot be computed is shown on the screen, not in a box: the lists
    // stay reachable, and the main window says it once.
    RunGuarded([this] { sheet_->recompute(); }, this);
    RunGuarded([this] { showView(MadelinView); }, this);
    Grille->setFocus();
}

// A number that matches none of the three views selects nothing and leaves the screen as it is.
void Tfrm_Cotisations::showView(int view) {
    const std::pair<int, QLabel*> labels[] = {
        {BaseView, Label1}, {MadelinView, Label7}, {SpouseView, Label8}};
    for (const auto& [number, label] : labels)
        if (number == view) Label1Click(label);
}

void Tfrm_Cotisations::Label1Click(QLabel* label) {
    // Commits first, so a value still being typed reaches the sheet under the view it was typed
    // in.
    Grille->commitEdit();
    // Any label other than Label1 or Label8 means the Madelin view.
    const int view = label == Label1 ? BaseView : label == Label8 ? SpouseView : MadelinView;
    LabelActif = label;
    // Hidden so that no trash button offered for the previous view stays beside rows of the new
    // one.
    PN_Suppression->hide();
    sheet_->selectView(view);
    // Adding and deleting lines is offered only while the sheet shows a list, never in the detail
    // view.
    BBTN_AjouterLibelle->setVisible(sheet_->list());
    BBTN_SupprimerLibelle->setVisible(sheet_->list());
    // The base rows are read-only through their columns; the grid stays enabled, so that they
    // stay readable and reachable from the keyboard and by screen readers.
    PrepareRateGrid(Grille, view, sheet_->rows());
    showGrid();
    Lbl_Chiffres->setVisible(!sheet_->list());
    Lbl_Chiffres->setText(sheet_->figuresText());
    ColourCategoryLabels(this, view);
    LBL_Categorie->setText(QStringLiteral("Total ") + label->text());
    showTotals();
}

void Tfrm_Cotisations::showGrid() {
    const QVector<RateLine>& lines = sheet_->lines();
    // Walks every grid row; rows past the sheet's lines are blanked in all columns. List rates are
    // written as numbers and detail rates as their text form.
    for (int r = 0; r < Grille->rowCount(); ++r) {
        if (r < lines.size()) {
            Grille->setCells(LabelColumn, r, lines[r].name);
            if (sheet_->list())
                Grille->setNumber(RateColumn, r, lines[r].rate);
            else
                Grille->setCells(RateColumn, r, lines[r].rateText);
            Grille->setNumber(AmountColumn, r, lines[r].amount);
        } else {
            for (int c = 0; c < Grille->columnCount(); ++c) Grille->setCells(c, r, QString());
        }
    }
}

void Tfrm_Cotisations::showTotals() {
    Edt_Total->setText(EurosText(sheet_->contributionsTotal()));
    NxEdt_Tot_Categorie->setText(EurosText(sheet_->viewTotal()));
    // Also refreshes the rule-set row, because an edit can change the sheet's problem and switch
    // texts.
    showRuleSet();
}

void Tfrm_Cotisations::showRuleSet() {
    // The name is HTML-escaped because the <b> tags make the label render rich text.
    Lbl_Regles->setText(QStringLiteral("Règles de calcul\u00a0: <b>%1</b>")
                            .arg(RuleSetName(sheet_->ruleSet()).toHtmlEscaped()));
    BBTN_Regles->setText(QStringLiteral("Passer aux ") + RuleSetName(sheet_->otherRuleSet()));
    const QString change = sheet_->switchText();
    Lbl_Changement->setText(change);
    Lbl_Changement->setVisible(!change.isEmpty());
    // Nothing to switch to while the contributions cannot be computed: the line below says why.
    BBTN_Regles->setEnabled(!change.isEmpty());
    Lbl_Probleme->setText(sheet_->problem());
    Lbl_Probleme->setVisible(!sheet_->problem().isEmpty());
}

void Tfrm_Cotisations::BBTN_ReglesClick() {
    Grille->commitEdit();
    sheet_->switchRuleSet();
    // Reselects the sheet's current view so the grid, totals and rule-set row are rebuilt under
    // the new rules.
    showView(sheet_->view());
}

void Tfrm_Cotisations::GrilleAfterEdit(int col, int row, const QString& value) {
    // Only amount edits in a list view reach the sheet. An amount on a row without a label is
    // cleared from the grid and not stored.
    if (col != AmountColumn || !sheet_->list()) return;
    if (Grille->Cells(LabelColumn, row).isEmpty()) {
        Grille->setCells(AmountColumn, row, QString());
        return;
    }
    // The grid shows what is stored, also when the amount was refused.
    struct Refresh {
        Tfrm_Cotisations* screen;
        // The destructor runs on normal return and during exception unwinding, so the redraw
        // happens even when typeAmount throws.
        ~Refresh() {
            screen->showGrid();
            screen->showTotals();
        }
    } refresh{this};
    sheet_->typeAmount(row, value);
}

void Tfrm_Cotisations::BBTN_AjouterLibelleClick() {
    Grille->commitEdit();
    // The stored list decides, also while the grid is empty after a deletion.
    CheckRoomForRateLine(sheet_->view());
    QString name;
    // Returns without changes when AskNatureName returns false.
    if (!AskNatureName(&name, this)) return;
    const int row = sheet_->addLine(name);
    showGrid();
    // A negative row from addLine leaves the current cell where it is; otherwise the cursor goes
    // to the new line's amount.
    if (row >= 0) Grille->setCurrentCell(row, AmountColumn);
    Grille->setFocus();
}

void Tfrm_Cotisations::BBTN_SupprimerLibelleClick() {
    Grille->commitEdit();
    // The predicate is true only for rows whose label is not blank.
    PN_Suppression->offer(
        QStringLiteral("Pour supprimer un libellé, cliquez sur la petite poubelle à droite."),
        [this](int row) { return !Grille->Cells(LabelColumn, row).trimmed().isEmpty(); });
}

void Tfrm_Cotisations::SB_Suppr1Click(int row) {
    Grille->commitEdit();
    const QVector<RateLine>& lines = sheet_->lines();
    // A row past the stored list, or with a blank name, is ignored before any confirmation is
    // asked.
    if (row >= lines.size() || lines[row].name.trimmed().isEmpty()) return;
    if (!Dialogs::ConfirmDeletion(QStringLiteral("Êtes-vous sûr de vouloir supprimer le libellé ") +
                                      lines[row].name.trimmed(),
                                  this))
        return;
    sheet_->deleteLine(row);
    // The grid stays empty until the list is selected again.
    showGrid();
    showTotals();
}

void Tfrm_Cotisations::Bbtn_ModifierTauxClick() {
    Grille->commitEdit();
    // The Original rules open Tfrm_ModifTaux, and any other rule set opens Tfrm_ModifTaux2026,
    // each only after a yes.
    if (sheet_->ruleSet() == RuleSet::Original) {
        if (!Dialogs::AskYesNo(
                QStringLiteral("Êtes-vous sûr de vouloir modifier les taux de base\u00a0?") +
                    QLatin1Char('\n'),
                this))
            return;
        ExecDialog<Tfrm_ModifTaux>(this);
    } else {
        if (!Dialogs::AskYesNo(QStringLiteral("Êtes-vous sûr de vouloir modifier les taux des ") +
                                   RuleSetName(sheet_->ruleSet()) + QStringLiteral("\u202f?"),
                               this))
            return;
        ExecDialog<Tfrm_ModifTaux2026>(this);
    }
    // After the rate dialog the panel colour is reset, the sheet recomputed and both totals reset,
    // and the screen lands on the base view with the new rates.
    SetBackgroundColour(Panel2, PanelColour());
    LabelActif = Label1;
    sheet_->recompute();
    Edt_Total->setText(EurosText(sheet_->contributionsTotal()));
    NxEdt_Tot_Categorie->setText(Edt_Total->text());
    LBL_Categorie->setText(QStringLiteral("Total"));
    showView(BaseView);
}

void Tfrm_Cotisations::done(int result) {
    // closed_ makes the final commit and recompute run once even if done is called again, and only
    // after prepare has succeeded. The guard reports an error without stopping the close.
    if (!closed_ && prepared()) {
        closed_ = true;
        RunGuarded(
            [this] {
                Grille->commitEdit();
                sheet_->recompute();
            },
            this);
    }
    CheckedDialog::done(result);
}
