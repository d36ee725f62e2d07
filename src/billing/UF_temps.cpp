/*
 * Builds the productive-time screen: a three-column grid of captions, counts and units filled from
 * a TimeSheet made from the project figures, a hidden panel of four totals shown by F12, and a
 * read-only help page loaded from the help folder. The sheet is created inside prepare, so until
 * then sheet_ is null and neither the redraw nor the edit hook touches it. Each edit the grid lets
 * through goes to the sheet's typeCount, after which every count is rewritten from the sheet. On
 * closing, done commits a pending cell edit once, guarded, before the dialog ends.
 */
#include "billing/UF_temps.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "data/Settings.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/RichText.h"
#include "platform/ScreenParts.h"

namespace {
// Column indices of the grid: caption, count (typed or derived), unit.
constexpr int CaptionColumn = 0;
constexpr int CountColumn = 1;
constexpr int UnitColumn = 2;
constexpr int RowHeight = 22;
constexpr int CaptionWidth = 390;
// The help goes beside the grid from this width on; the grid then stays easy to follow.
constexpr int HelpBesideFrom = 900;
constexpr int GridWidest = 760;

// Each total field carries its caption as its accessible name, because the form row's label is
// separate text; all four share the same 110-pixel width.
QLineEdit* TimeTotalField(QWidget* parent, const char* name, const QString& caption) {
    QLineEdit* e = TotalField(parent, QString::fromLatin1(name));
    e->setAccessibleName(caption);
    e->setFixedWidth(110);
    return e;
}
}  // namespace

Tfrm_Temps::Tfrm_Temps(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Temps"));
    setWindowTitle(QStringLiteral("Temps productif annuel du chef d'entreprise"));

    // placeWidgets lays out Label5, Grille and Panel2, so both builders must run before it.
    buildGrid();
    buildTotals();
    placeWidgets();
    // F12 only reveals Panel2; its fields are filled once in prepare and do not follow later
    // edits.
    OnF12(this, [this] { Panel2->show(); });
    // A missing page is said; the counts are still shown.
    RunGuarded(
        [this] { LoadRtfFile(RE_Expl, QDir(HelpFolder()).filePath(QStringLiteral("Temps.rtf"))); },
        this);

    // Captions and units are written once, since only counts change afterwards.
    prepare([&] {
        sheet_ = std::make_unique<TimeSheet>(ReadProjectFigures());
        for (int row = 0; row < TimeItemCount; ++row) {
            Grille->setCells(CaptionColumn, row, sheet_->caption(row));
            Grille->setCells(UnitColumn, row, sheet_->unit(row));
        }
        // Needs sheet_, so it runs after the sheet is made.
        calculenbheures();
        Edt_TpsProd->setText(TimeTotalText(1));
        Edt_TpsImprod->setText(TimeTotalText(2));
        const TimeShares shares = LoadTimeShares();
        edt_RemTpsProd->setText(EurosText(shares.productivePay));
        Edt_RemTpsDir->setText(EurosText(shares.managementPay));
    });
    Grille->setCurrentCell(0, CountColumn);
    Grille->setFocus();
}

void Tfrm_Temps::buildGrid() {
    const Palette& palette = CurrentPalette();
    Label5 =
        new QLabel(QStringLiteral("Les quantités dans les cases %1 peuvent être modifiées\u202F; "
                                  "les autres, en gras, sont calculées.")
                       .arg(palette.typedCellsWord),
                   this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);

    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Temps productif"));
    // Count column: whole numbers, zero shown as an empty cell, negative values refused.
    GridColumn count = GridColumn::integer(QString(), 50);
    count.blankZero = true;
    count.allowNegative = false;
    // Wider than designed: the captions are read whole in today's larger fonts.
    Grille->setColumns({GridColumn::text(QString(), CaptionWidth, false), count,
                        GridColumn::text(QString(), 100, false)});
    Grille->horizontalHeader()->hide();
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    // Going through zero rows clears any earlier rows before TimeItemCount rows are made.
    Grille->setRowCount(0);
    Grille->setRowCount(TimeItemCount);
    Grille->applyPalette(palette);
    MakeGrowingGrid(Grille, CaptionColumn);
    // What is typed on white (or green), what is worked out on the results' ground, in bold.
    for (int row = 0; row < TimeItemCount; ++row) {
        const Tone& tone = TimeRowEditable(row) ? palette.typedCell : palette.computedCell;
        Grille->setCellColour(CountColumn, row, tone.back);
        // The last argument sets bold, so derived counts are bold and typed ones are not.
        Grille->setCellText(CountColumn, row, tone.text, !TimeRowEditable(row));
        if (!TimeRowEditable(row))
            for (int col : {CaptionColumn, UnitColumn})
                Grille->setCellText(col, row, QColor(), true);
    }
    // BeforeEdit decides which cells may open; AfterEdit receives the accepted text.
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
    const QString improd = QStringLiteral("Coefficient de temps improductif");
    const QString prodShare = QStringLiteral("Coefficient de temps productif");
    Edt_RemTpsDir = TimeTotalField(Panel2, "Edt_RemTpsDir", dir);
    edt_RemTpsProd = TimeTotalField(Panel2, "edt_RemTpsProd", prod);
    Edt_TpsImprod = TimeTotalField(Panel2, "Edt_TpsImprod", improd);
    Edt_TpsProd = TimeTotalField(Panel2, "Edt_TpsProd", prodShare);
    totals->addRow(dir, Edt_RemTpsDir);
    totals->addRow(prod, edt_RemTpsProd);
    totals->addRow(improd, Edt_TpsImprod);
    totals->addRow(prodShare, Edt_TpsProd);
    // Hidden until F12; the constructor's OnF12 handler is the only place that shows it.
    Panel2->hide();
}

void Tfrm_Temps::placeWidgets() {
    Panel1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Not auto-default, so Enter typed in the grid does not close the screen through this button.
    Panel1->setAutoDefault(false);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);

    RE_Expl = new QTextEdit(this);
    RE_Expl->setObjectName(QStringLiteral("RE_Expl"));
    RE_Expl->setReadOnly(true);
    RE_Expl->setAccessibleName(QStringLiteral("Aide sur le temps productif"));
    RE_Expl->setMinimumSize(300, 160);
    SetBoxColours(RE_Expl, CurrentPalette().help);
    // Read-only help; only keys that move through the page are let through.
    AllowOnlyNavigationKeys(RE_Expl);

    auto* counts = new QWidget(this);
    counts->setObjectName(QStringLiteral("PN_Temps"));
    auto* column = FlushColumn(counts, 12);
    column->addWidget(Label5);
    column->addWidget(Grille);
    column->addWidget(Panel2, 0, Qt::AlignLeft);
    column->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    // Stretch 1 gives the counts and help all extra height, keeping the button row at the bottom.
    layout->addWidget(
        new HelpBeside(counts, RE_Expl, HelpBesideFrom, GridWidest, HelpBeside::HelpBelow, this),
        1);
    layout->addLayout(ButtonRow({Panel1}));
    ChainTabOrder({Grille, RE_Expl, Panel1});
    AllowGrowth(this, QSize(600, 330));
}

Tfrm_Temps::~Tfrm_Temps() = default;

// Only count cells of editable rows open; captions, units and derived counts never do.
bool Tfrm_Temps::GrilleBeforeEdit(int col, int row) const {
    return col == CountColumn && TimeRowEditable(row);
}

void Tfrm_Temps::GrilleAfterEdit(int col, int row, const QString& value) {
    // The grid shows what the sheet holds, also when the count was refused.
    struct Refresh {
        Tfrm_Temps* screen;
        // The destructor runs whether typeCount returns or throws, so a refused value is always
        // replaced by the count the sheet holds.
        ~Refresh() { screen->calculenbheures(); }
    } refresh{this};
    // Before prepare, sheet_ is null and the edit is dropped.
    if (col == CountColumn && sheet_) sheet_->typeCount(row, value);
}

// Counts are written as plain numbers; the count column's blankZero shows a zero as empty.
void Tfrm_Temps::calculenbheures() {
    if (!sheet_) return;
    for (int row = 0; row < TimeItemCount; ++row)
        Grille->setCells(CountColumn, row, QString::number(sheet_->count(row)));
}

// Commits the cell still being edited, so its value goes through GrilleAfterEdit before the screen
// closes.
void Tfrm_Temps::FormClose() {
    Grille->commitEdit();
}

void Tfrm_Temps::done(int result) {
    // closed_ keeps the commit to one run if done is called again; prepared() skips it when
    // prepare never ran. RunGuarded reports a failure and the dialog still closes.
    if (!closed_ && prepared()) {
        closed_ = true;
        RunGuarded([this] { FormClose(); }, this);
    }
    CheckedDialog::done(result);
}
