/*
 * Base screen for a rubric: a category panel, a nature grid with per-row delete buttons, category
 * and rubric totals, commands, notes and a help page. All figures live in a RubricSheet. After
 * each change the screen redraws rows and totals from the sheet rather than from what was typed.
 * The constructor builds the widgets, and prepare creates the sheet on category 1; the first show
 * then switches to the layout's opening category, and categorySelected lets subclasses react.
 * Closing saves the notes through the sheet, and a failed save keeps the screen open unless the
 * user chooses to close.
 */
#include "inputs/UF_RubricGrid.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/CurrentProject.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "inputs/UF_Graphique.h"
#include "inputs/UF_SaisieNature.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/RichText.h"
#include "platform/ScreenParts.h"

namespace {

// These heights also position the delete panel, so its buttons line up with the grid's rows.
constexpr int HeaderHeight = 22;
constexpr int RowHeight = 20;
// Beside the help, the grid and its totals are at most this wide: a line stays easy to follow.
constexpr int EntryWidest = 820;

}  // namespace

void PrepareNatureGrid(Grid* grid, bool negativeAmounts) {
    QVector<GridColumn> cols;
    // Wider than designed: a name of 30 letters reads whole.
    GridColumn name = GridColumn::text(QStringLiteral("NATURES"), 250, false);
    cols << name;
    for (const char* caption : {"MEN", "BIM", "TRI", "SEM", "ANN"}) {
        GridColumn c = GridColumn::integer(QString::fromLatin1(caption), 50);
        // Negative amounts are accepted only for rubrics whose layout allows them; each period
        // column caps at MaxNatureTotal.
        c.allowNegative = negativeAmounts;
        c.maximum = MaxNatureTotal;
        c.wholeMessage = RubricSheet::amountRule().wholeMessage;
        cols << c;
    }
    cols << GridColumn::integer(QStringLiteral("MONTANT"), 60, false);
    grid->setColumns(cols);
    grid->setRowCount(0);
    grid->setRowCount(NatureRowCount);
    const Palette& palette = CurrentPalette();
    grid->applyPalette(palette);
    // The total column is coloured as a computed result.
    grid->setColumnColour(TotalColumn, palette.resultCell.back);
    grid->setColumnText(TotalColumn, palette.resultCell.text, true);
}

void LoadHelpPage(QTextEdit* view, int rubric, int category) {
    // The view is cleared first, so a page that fails to load leaves it empty instead of showing
    // the previous category's help.
    view->clear();
    RunGuarded([&] { LoadRtfFile(view, HelpPagePath(rubric, category)); }, view->window());
}

RubricScreen::RubricScreen(const RubricScreenLayout& layout, QWidget* parent)
    : CheckedDialog(parent), layout_(layout) {
    setWindowTitle(layout.caption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // placeWidgets uses widgets from every earlier builder, so it must run last.
    buildCategoryPanel();
    buildGrid();
    buildTotals();
    buildCommands();
    buildHelpAndNotes();
    placeWidgets();
    // The screen opens on the first category; the first show moves to the opening category.
    LabelActif = categoryLabels.value(0);
    ColourCategoryLabels(this, 1);
    LBL_Categorie->setText(QStringLiteral("Total ") + layout.categories.value(0));
    prepare([&] {
        sheet_ = std::make_unique<RubricSheet>(layout.rubric, 1);
        showGrid();
        LoadHelpPage(RE_Expl, layout.rubric, 1);
        showTotals();
        Memo1->setPlainText(LoadRubricMemo(layout.rubric));
    });
    // The cursor starts on the first row's month column rather than on the name.
    Grille->setCurrentCell(0, MonthColumn);
}

void RubricScreen::buildCategoryPanel() {
    // Category panel.
    Panel2 = LabelPanel(this);
    // Categories are numbered from 1. Each handler passes label k-1, and Label1Click reads the
    // number back from the label's object name.
    for (int k = 1; k <= layout_.categories.size(); ++k)
        categoryLabels << AddPanelLabel(Panel2, k, layout_.categories[k - 1],
                                        Guarded([this, k] { Label1Click(categoryLabels[k - 1]); }));
}

void RubricScreen::buildGrid() {
    // Grid and its delete panel.
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Natures"));
    PrepareNatureGrid(Grille, layout_.negativeAmounts);
    Grille->horizontalHeader()->setFixedHeight(HeaderHeight);
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    MakeGrowingGrid(Grille, NameColumn);
    // The height is taken after MakeGrowingGrid and handed to the delete panel, together with the
    // frame, header and row heights, to place its buttons.
    const int gridHeight = Grille->fullHeight();
    Grille->setAfterEdit(
        [this](int col, int row, const QString& value) { GrilleAfterEdit(col, row, value); });

    PN_Suppression = new DeletePanel(
        this, {gridHeight, Grille->frameWidth() + HeaderHeight, RowHeight, NatureRowCount, 0},
        QStringLiteral("Supprimer la nature %1"), QStringLiteral("Supprimer cette nature"));
    PN_Suppression->onDelete = [this](int row) { SB_Suppr1Click(row); };
    SB_Suppr = PN_Suppression->buttons;
}

void RubricScreen::buildTotals() {
    // Totals.
    LBL_Categorie = new QLabel(this);
    LBL_Categorie->setObjectName(QStringLiteral("LBL_Categorie"));
    Edt_Tot_Categorie = TotalField(this, QStringLiteral("Edt_Tot_Categorie"));
    LBL_Categorie->setBuddy(Edt_Tot_Categorie);
    Lbl_Total = new QLabel(layout_.totalCaption, this);
    // The object name depends on whether this is the profit rubric.
    Lbl_Total->setObjectName(layout_.rubric == ProfitRubric ? QStringLiteral("Lbl_TotBen")
                                                            : QStringLiteral("Lbl_TotFrais"));
    Edt_Total = TotalField(this, QStringLiteral("Edt_Total"));
    Lbl_Total->setBuddy(Edt_Total);
    Edt_Total->setAccessibleName(layout_.totalCaption);
}

void RubricScreen::buildCommands() {
    // Commands.
    BitBtn2 = CommandButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Ajouter une nature"));
    BitBtn3 =
        CommandButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Supprimer une nature"));
    BBTN_Graphique =
        CommandButton(this, QStringLiteral("BBTN_Graphique"), QStringLiteral("Graphique"));
    BitBtn1 = CommandButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Fermer"));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, Guarded([this] { BitBtn3Click(); }));
    connect(BBTN_Graphique, &QPushButton::clicked, this,
            Guarded([this] { BBTN_GraphiqueClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void RubricScreen::buildHelpAndNotes() {
    // Help page and notes.
    RE_Expl = new QTextEdit(this);
    RE_Expl->setObjectName(QStringLiteral("RE_Expl"));
    RE_Expl->setReadOnly(true);
    RE_Expl->setAccessibleName(QStringLiteral("Aide de la catégorie"));
    AllowOnlyNavigationKeys(RE_Expl);
    Lbl_Notes = new QLabel(QStringLiteral("Notes globales"), this);
    Lbl_Notes->setObjectName(QStringLiteral("Lbl_Notes"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab leaves the notes instead of typing a tab, so the tab chain below works.
    Memo1->setTabChangesFocus(true);
    Lbl_Notes->setBuddy(Memo1);
}

void RubricScreen::placeWidgets() {
    // Layout: panel | grid, totals, commands, notes | help page.
    auto* gridRow = GridWithDeletePanel(Grille, PN_Suppression, true);
    auto* totals = TotalsLayout(LBL_Categorie, Edt_Tot_Categorie, Lbl_Total, Edt_Total);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->addWidget(BitBtn2);
    buttonRow_->addWidget(BitBtn3);
    buttonRow_->addWidget(BBTN_Graphique);
    buttonRow_->addStretch();

    auto* entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("PN_Saisie"));
    auto* left = FlushColumn(entry, 8);
    left->addLayout(gridRow);
    left->addLayout(totals);
    left->addLayout(buttonRow_);
    left->addSpacing(6);
    left->addWidget(Lbl_Notes);
    left->addWidget(Memo1, 1);
    RE_Expl->setMinimumWidth(240);
    // The entry column grows no wider than EntryWidest beside the help page.
    auto* top = new HelpBeside(entry, RE_Expl, 0, EntryWidest, HelpBeside::HelpBelow, this);

    bottomStrip_ = new QWidget(this);
    bottomStrip_->setObjectName(QStringLiteral("PN_Bas"));
    bottomStrip_->setFixedHeight(32);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bottomStrip_, 1);
    bottom->addWidget(BitBtn1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(14, 12, 14, 12);
    content->addWidget(top, 1);
    content->addLayout(bottom);

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2);
    main->addLayout(content, 1);

    // The categories, then the grid and what acts on it, the notes, the help and the close.
    ChainTabOrder(QList<QWidget*>(categoryLabels.begin(), categoryLabels.end()) +
                  QList<QWidget*>{Grille, Edt_Tot_Categorie, Edt_Total, BitBtn2, BitBtn3,
                                  BBTN_Graphique, Memo1, RE_Expl, BitBtn1});
    AllowGrowth(this, QSize(960, 640));
    resize(1100, 700);
}

RubricScreen::~RubricScreen() = default;

int RubricScreen::activeCategory() const {
    return sheet_->category();
}

void RubricScreen::showEvent(QShowEvent* event) {
    CheckedDialog::showEvent(event);
    // The opening category is selected only on the first show; later shows keep the category the
    // user was on.
    if (!firstTime_) return;
    firstTime_ = false;
    RunGuarded([this] { selectCategory(layout_.openingCategory); });
    Grille->setFocus();
}

void RubricScreen::selectCategory(int category) {
    // Numbers outside 1..label count, 0 for example, are ignored.
    if (category >= 1 && category <= categoryLabels.size())
        Label1Click(categoryLabels[category - 1]);
}

void RubricScreen::Label1Click(QLabel* label) {
    // The delete buttons belong to the old category's rows, so the panel is hidden. A pending edit
    // is committed to the old category before the sheet switches.
    PN_Suppression->hide();
    Grille->commitEdit();
    // A label name without a number gives category 0.
    const int category = LabelNumber(label->objectName()).value_or(0);
    sheet_->selectCategory(category);
    LabelActif = label;
    showGrid();
    LoadHelpPage(RE_Expl, layout_.rubric, category);
    ColourCategoryLabels(this, category);
    LBL_Categorie->setText(QStringLiteral("Total ") + label->text());
    showTotals();
    // The subclass hook runs last, after the grid, help, colours and totals show the new category.
    categorySelected(category);
}

void RubricScreen::GrilleAfterEdit(int col, int row, const QString& value) {
    typeAmount(row, col, value);
}

void RubricScreen::typeAmount(int row, int col, const QString& value) {
    // The row and the totals show what the sheet holds, also when the amount was refused.
    struct Refresh {
        RubricScreen* screen;
        int row;
        ~Refresh() {
            screen->showRow(row);
            screen->showTotals();
        }
    } refresh{this, row};
    sheet_->typeAmount(row, col, value);
}

void RubricScreen::BitBtn2Click() {
    // A pending edit is committed before the room check and the name dialog.
    Grille->commitEdit();
    sheet_->checkRoomForNature();
    QString name;
    if (!AskNatureName(&name, this)) return;
    // The sheet chooses the row; the cursor moves to its month column.
    const int row = sheet_->addNature(name);
    showRow(row);
    Grille->setCurrentCell(row, MonthColumn);
    Grille->setFocus();
}

void RubricScreen::BitBtn3Click() {
    // Delete buttons are offered only for rows the sheet reports as named.
    PN_Suppression->offer(
        QStringLiteral("Pour supprimer une nature, cliquez sur la petite poubelle à droite."),
        [this](int row) { return sheet_->row(row).named(); });
}

void RubricScreen::SB_Suppr1Click(int row) {
    Grille->commitEdit();
    // The key and name are read before confirmation, and the deletion is by key, not row.
    const int key = sheet_->row(row).key;
    const QString name = sheet_->row(row).name.trimmed();
    if (!Dialogs::ConfirmDeletion(
            QStringLiteral("Êtes-vous sûr de vouloir supprimer la nature ") + name, this))
        return;
    sheet_->deleteNature(key);
    // The whole grid and both totals are redrawn after a deletion, not just one row.
    showGrid();
    showTotals();
}

void RubricScreen::BBTN_GraphiqueClick() {
    Grille->commitEdit();
    QVector<Tfrm_Graphique::Bar> bars;
    // Bars stop at chartBars or at the number of categories, whichever is smaller. Each total
    // comes from CategoryTotal for the rubric rather than from the sheet's current category.
    for (int k = 1; k <= layout_.chartBars && k <= layout_.categories.size(); ++k)
        bars.append({layout_.categories[k - 1], CategoryTotal(layout_.rubric, k)});
    Tfrm_Graphique chart(this);
    // The rubric total is both in the title and each gauge's maximum, so each bar shows its
    // category's share of the rubric.
    chart.setDistribution(layout_.chartTitle + EurosText(double(sheet_->rubricTotal())),
                          sheet_->rubricTotal(), bars);
    chart.exec();
}

void RubricScreen::done(int result) {
    // closed_ keeps the save from running twice, and nothing is saved if preparation did not
    // complete.
    if (!closed_ && prepared()) {
        Grille->commitEdit();
        // The screen stays open with what was typed; closing anyway is asked the next time.
        if (!RunGuarded([this] { sheet_->close(Memo1->toPlainText()); }, this) &&
            !Dialogs::CloseAfterFailedSave(
                saveFailed_, QStringLiteral("Les notes et le total n'ont pas pu être enregistrés."),
                this))
            return;
        closed_ = true;
    }
    CheckedDialog::done(result);
}

void RubricScreen::showRow(int row) {
    const NatureLine& line = sheet_->row(row);
    // An empty line blanks every column, the name included.
    if (line.empty()) {
        for (int c = 0; c < NatureColumnCount; ++c) Grille->setCells(c, row, QString());
    } else {
        Grille->setCells(NameColumn, row, line.name);
        for (int c = MonthColumn; c <= TotalColumn; ++c)
            Grille->setCells(c, row, QString::number(line.cell(c)));
    }
    // Each row's delete button is visible only when the line is named.
    PN_Suppression->setRowButtonVisible(row, line.named());
}

void RubricScreen::showGrid() {
    // A pending edit is committed before the redraw so an open editor can't carry stale text over
    // the refreshed cells.
    Grille->commitEdit();
    for (int r = 0; r < NatureRowCount; ++r) showRow(r);
}

void RubricScreen::showTotals() {
    Edt_Tot_Categorie->setText(EurosText(static_cast<double>(sheet_->categoryTotal())));
    Edt_Total->setText(EurosText(static_cast<double>(sheet_->rubricTotal())));
}
