/*
 * Builds and drives the modal quote window: a left panel of quote commands and view labels, a box
 * of header figures, a grid with the lines of the current view, the totals, and the notes. Every
 * quote value comes from a QuoteSheet held in sheet_, which is only made in the prepare callback.
 * Each command first commits the pending grid edit, then has the sheet or the quote functions act,
 * then redraws from the sheet through showQuote, showHeader or showView. The notes are saved
 * before another quote is shown, when the memo loses focus, and on closing. An issued quote takes
 * a change only after confirmEditIssued has released its issue; the grid's before-edit hook, the
 * memo's key filter, Modifier and line deletion all ask it first.
 */
#include "quotes/UF_Devis.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/CurrentProject.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "data/Settings.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuoteReport.h"
#include "quotes/UF_ListeDevis.h"
#include "quotes/UF_MentionsDevis.h"
#include "quotes/UF_NouveauDevis.h"

namespace {

// HeaderHeight and RowHeight also set the grid's minimum height in buildGrid.
constexpr int HeaderHeight = 22;
constexpr int RowHeight = 20;
constexpr int PanelWidth = 172;  // a bold "Sous-traitance" whole beside its mark
// This matches the columns PrepareQuoteGrid makes: 255 + 75 + 100 + 55 + 65 = 550 with quantity
// and unit, or 375 + 75 + 100 = 550 without them.
constexpr int GridWidth = 550;

}  // namespace

// Rebuilds all five columns for a view and resets the grid to 16 rows. Labour renames nature and
// cost to TRAVAUX and HEURES, and the summary renames the price column. Only line views get true
// for nature and cost, and the price column always gets false. The nature column widens by 120
// whenever quantity and unit are hidden, so the total width stays 550.
void PrepareQuoteGrid(Grid* grid, int view) {
    QString captions[3] = {QStringLiteral("NATURES"), QStringLiteral("DÉBOURSÉ"),
                           QStringLiteral("PV AVANT MARGE")};
    if (view == QuoteLabour) {
        captions[0] = QStringLiteral("TRAVAUX");
        captions[1] = QStringLiteral("HEURES");
    } else if (view == QuoteSummary) {
        captions[2] = QStringLiteral("MONTANT HT");
    }
    const bool lines = view != QuoteSummary;
    // Quantity and unit are for the client's document; labour counts its hours.
    const bool counted = lines && view != QuoteLabour;
    GridColumn nature = GridColumn::text(captions[0], counted ? 255 : 375, lines);
    GridColumn cost = GridColumn::integer(captions[1], 75, lines);
    GridColumn price = GridColumn::integer(captions[2], 100, false);
    GridColumn quantity = GridColumn::text(QStringLiteral("QTÉ"), 55, counted);
    GridColumn unit = GridColumn::text(QStringLiteral("UNITÉ"), 65, counted);
    // An empty cost is not a cost of 0: the row is not priced.
    cost.defaultText.clear();
    // The cost column holds hours in labour and euros elsewhere, so the refusal of a non-whole
    // value names the right unit.
    cost.wholeMessage = view == QuoteLabour
                            ? QStringLiteral("Les heures se saisissent en nombre entier.")
                            : QStringLiteral(
                                  "Le déboursé se saisit en euros entiers, sans "
                                  "centimes.");
    price.defaultText.clear();
    quantity.maxLength = 12;
    unit.maxLength = QuoteUnitLength;
    grid->setColumns({nature, cost, price, quantity, unit});
    // Quantity and unit are hidden rather than left out, so ColQuantity and ColUnit stay valid
    // column indexes in every view, the summary included.
    grid->setColumnHidden(ColQuantity, !counted);
    grid->setColumnHidden(ColUnit, !counted);
    // All rows are dropped before 16 are offered again. Callers such as showGrid then raise the
    // count to what the sheet offers.
    grid->setRowCount(0);
    grid->setRowCount(QuoteGridRows);
    const Palette& palette = CurrentPalette();
    grid->applyPalette(palette);
    grid->setColumnColour(ColPrice, palette.resultCell.back);
    grid->setColumnText(ColPrice, palette.resultCell.text, true);
}

// The widgets must all exist before arrange lays them out and before connectCommands and
// setTabOrders refer to them.
Tfrm_Devis::Tfrm_Devis(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Devis"));
    setWindowTitle(QStringLiteral("Devis"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    buildPanel();
    buildInformation();
    buildGrid();
    buildTotalsAndNotes();
    arrange();
    connectCommands();
    setTabOrders();

    // Until the prepare callback has run, sheet_ is null. This is why eventFilter tests sheet_,
    // and showEvent and done test prepared().
    LabelActif = viewLabels.first();
    ColourCategoryLabels(this, QuoteSupplies);
    prepare([this] {
        // The number read here is the one done writes when the window closes, so the window
        // reopens on the quote last shown.
        sheet_ =
            std::make_unique<QuoteSheet>(OpeningQuoteNumber(ReadIntSetting(Settings::LastQuote)));
        showQuote();
    });
}

// The left panel: the quote operations and the views.
void Tfrm_Devis::buildPanel() {
    // The order of widgets in the panel follows the order in which they are added to panelLayout
    // below.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(PanelWidth);
    SetBackgroundColour(Panel1, PanelColour());
    Bbtn_Nouveau = CommandButton(Panel1, QStringLiteral("Bbtn_Nouveau"), QStringLiteral("Nouveau"));
    BBTN_Modifier =
        CommandButton(Panel1, QStringLiteral("BBTN_Modifier"), QStringLiteral("Modifier"));
    BBTN_Liste = CommandButton(Panel1, QStringLiteral("BBTN_Liste"), QStringLiteral("Liste"));
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton1->setAccessibleName(QStringLiteral("Devis précédent"));
    SpeedButton1->setToolTip(QStringLiteral("Devis précédent"));
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton2->setAccessibleName(QStringLiteral("Devis suivant"));
    SpeedButton2->setToolTip(QStringLiteral("Devis suivant"));
    // With TabFocus the arrows take focus only through Tab, so a click leaves the focus in the
    // grid or memo.
    for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
        b->setFocusPolicy(Qt::TabFocus);
        b->setFixedSize(60, 26);
    }
    BBTN_SupDevis =
        CommandButton(Panel1, QStringLiteral("BBTN_SupDevis"), QStringLiteral("Supprimer"));
    BBTN_SupDevis->setToolTip(QStringLiteral("Supprimer le devis"));
    BBTN_Imprimer =
        CommandButton(Panel1, QStringLiteral("BBTN_Imprimer"), QStringLiteral("Imprimer"));
    BBTN_Mentions =
        CommandButton(Panel1, QStringLiteral("BBTN_Mentions"), QStringLiteral("Mentions du devis"));
    BBTN_Mentions->setToolTip(
        QStringLiteral("Validité, conditions de paiement et mentions de tous les devis"));
    BBTN_Facturer =
        CommandButton(Panel1, QStringLiteral("BBTN_Facturer"), QStringLiteral("Facturer ce devis"));
    // The button stays hidden until setInvoicer receives a non-empty callback.
    BBTN_Facturer->hide();
    BBTN_SupLigne = CommandButton(Panel1, QStringLiteral("BBTN_SupLigne"),
                                  QStringLiteral("Supprimer une ligne"));

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(10, 14, 10, 14);
    panelLayout->setSpacing(6);
    panelLayout->addWidget(Bbtn_Nouveau);
    panelLayout->addWidget(BBTN_Modifier);
    panelLayout->addWidget(BBTN_Liste);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(SpeedButton1);
    arrows->addWidget(SpeedButton2);
    panelLayout->addLayout(arrows);
    panelLayout->addWidget(BBTN_SupDevis);
    panelLayout->addWidget(BBTN_Imprimer);
    panelLayout->addWidget(BBTN_Mentions);
    panelLayout->addWidget(BBTN_Facturer);
    panelLayout->addSpacing(18);
    panelLayout->addStretch();
    // Labels are made for views 1 to 5 in order, so the label of view v sits at index v − 1, which
    // showView relies on.
    for (int v = QuoteSupplies; v <= QuoteSummary; ++v)
        viewLabels << AddPanelLabel(Panel1, v, QuoteViewCaption(v),
                                    Guarded([this, v] { Label1Click(v); }));
    panelLayout->addWidget(BBTN_SupLigne);
}

// The "Informations générales" box: the values frozen in the header.
void Tfrm_Devis::buildInformation() {
    // Each value label is paired with a caption on its own grid row.
    GroupBox1 = new QGroupBox(QStringLiteral("Informations générales"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* info = new QGridLayout(GroupBox1);
    info->setVerticalSpacing(2);
    int infoRow = 0;
    // Makes a caption and a value label on the next row, hands the value label back through
    // `value`, and returns the caption. The returned caption lets the coefficient captions be
    // hidden together with their values.
    auto pair = [&](const QString& caption, const QString& name, QLabel** value) {
        auto* c = new QLabel(caption, GroupBox1);
        auto* v = new QLabel(GroupBox1);
        v->setObjectName(name);
        v->setAccessibleName(caption.trimmed().remove(QLatin1Char(':')).trimmed());
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        info->addWidget(c, infoRow, 0);
        info->addWidget(v, infoRow, 1);
        ++infoRow;
        *value = v;
        return c;
    };
    pair(QStringLiteral("Client\u00a0: "), QStringLiteral("LBL_Client"), &LBL_Client);
    pair(QStringLiteral("Devis client\u00a0: "), QStringLiteral("LBL_Reference"), &LBL_Reference);
    // The billing case has no caption: it spans both columns in bold.
    LBL_Cas = new QLabel(GroupBox1);
    LBL_Cas->setObjectName(QStringLiteral("LBL_Cas"));
    LBL_Cas->setAccessibleName(QStringLiteral("Cas de facturation"));
    QFont bold = LBL_Cas->font();
    bold.setBold(true);
    LBL_Cas->setFont(bold);
    info->addWidget(LBL_Cas, infoRow++, 0, 1, 2);
    pair(QStringLiteral("Taux TVA\u00a0: "), QStringLiteral("LBL_Tva"), &LBL_Tva);
    pair(QStringLiteral("Taux horaire HT de facturation avant marge bénéficiaire\u00a0: "),
         QStringLiteral("LBL_TxHorFactAvtMargeBen"), &LBL_TxHorFactAvtMargeBen);
    pair(QStringLiteral("Marge bénéficiaire\u00a0: "), QStringLiteral("LBL_Marge"), &LBL_Marge);
    pair(QStringLiteral("Taux horaire HT de facturation\u00a0: "), QStringLiteral("LBL_TxHorFact"),
         &LBL_TxHorFact);
    captionCoeffAvtMarge =
        pair(QStringLiteral("Coefficient fournitures avant marge bénéficiaire\u00a0: "),
             QStringLiteral("Lbl_CoeffAvtMarge"), &Lbl_CoeffAvtMarge);
    captionCoeff = pair(QStringLiteral("Coefficient fournitures\u00a0: "),
                        QStringLiteral("LBl_Coeff"), &LBl_Coeff);
    pair(QStringLiteral(
             "Pourcentage appliqué sur la sous-traitance avant marge bénéficiaire\u00a0:"),
         QStringLiteral("LBL_ST"), &LBL_ST);
    info->setColumnStretch(1, 1);
}

// The lines of the current view.
void Tfrm_Devis::buildGrid() {
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Lignes du devis"));
    PrepareQuoteGrid(Grille, QuoteSupplies);
    Grille->horizontalHeader()->setFixedHeight(HeaderHeight);
    Grille->verticalHeader()->setDefaultSectionSize(RowHeight);
    Grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The nature column takes the width, the rows the height; 12 rows at least, so that the
    // window fits a 1024 × 768 screen.
    Grille->setMinimumSize(GridWidth + 2 * Grille->frameWidth() + 18,
                           2 * Grille->frameWidth() + HeaderHeight + 12 * RowHeight);
    Grille->setStretchColumn(0);
    // Tab goes on to the notes; the arrows move from cell to cell.
    Grille->setTabKeyNavigation(false);
    // Every committed cell goes to GrilleAfterEdit, which stores it through the sheet.
    Grille->setAfterEdit(
        [this](int col, int row, const QString& value) { GrilleAfterEdit(col, row, value); });
    // go starts false, so an edit is refused unless confirmEditIssued returns true.
    Grille->setBeforeEdit([this](int, int) {
        bool go = false;
        RunGuarded([&] { go = confirmEditIssued(); }, this);
        return go;
    });
}

void Tfrm_Devis::buildTotalsAndNotes() {
    Lbl_Heures = new QLabel(QStringLiteral("Total heures de chantier"), this);
    edt_Heures = TotalField(this, QStringLiteral("edt_Heures"));
    Lbl_Heures->setBuddy(edt_Heures);
    LBL_Total = new QLabel(this);
    LBL_Total->setObjectName(QStringLiteral("LBL_Total"));
    edt_Total = TotalField(this, QStringLiteral("edt_Total"));
    LBL_Total->setBuddy(edt_Total);
    Lbl_Devis = new QLabel(QStringLiteral("Montant du devis TTC"), this);
    edt_Devis = TotalField(this, QStringLiteral("edt_Devis"));
    Lbl_Devis->setBuddy(edt_Devis);
    QFont bold = Lbl_Devis->font();
    bold.setBold(true);
    for (QLabel* l : {Lbl_Heures, LBL_Total, Lbl_Devis}) l->setFont(bold);

    Lbl_Notes = new QLabel(QStringLiteral("&Notes\u00a0: "), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab leaves the notes instead of inserting a tab character, which keeps the tab chain of
    // setTabOrders usable.
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(QStringLiteral("Notes"));
    // The filter saves the notes when the memo loses focus, and questions keystrokes while an
    // issued quote keeps it read-only.
    Memo1->installEventFilter(this);
    Lbl_Notes->setBuddy(Memo1);

    BBTN_Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BBTN_Fermer->setObjectName(QStringLiteral("BBTN_Fermer"));
    // Without auto-default, the close button does not become the default button that Enter would
    // press.
    BBTN_Fermer->setAutoDefault(false);
}

// The panel at the left; the information, the grid, the totals and the notes at the right.
void Tfrm_Devis::arrange() {
    auto* totals = new QGridLayout;
    totals->addWidget(Lbl_Heures, 0, 0);
    totals->addWidget(edt_Heures, 0, 1);
    totals->addWidget(LBL_Total, 1, 0);
    totals->addWidget(edt_Total, 1, 1);
    totals->addWidget(Lbl_Devis, 2, 0);
    totals->addWidget(edt_Devis, 2, 1);
    totals->setColumnStretch(2, 1);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(8);
    content->addWidget(GroupBox1);
    // The grid takes three parts of the spare height and the notes one.
    content->addWidget(Grille, 3);
    content->addLayout(totals);
    content->addWidget(Lbl_Notes);
    content->addWidget(Memo1, 1);
    content->addLayout(ButtonRow({BBTN_Fermer}));

    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel1);
    main->addLayout(content, 1);
    // The minimum width is 172 + 550 + 2 + 18 + 24 + 10 = 776, where 24 is the content layout's
    // left and right margins.
    AllowGrowth(this, QSize(PanelWidth + GridWidth + 2 + 18 + 24 + 10, 0));
}

void Tfrm_Devis::connectCommands() {
    connect(Bbtn_Nouveau, &QPushButton::clicked, this, Guarded([this] { Bbtn_NouveauClick(); }));
    connect(BBTN_Modifier, &QPushButton::clicked, this, Guarded([this] { BBTN_ModifierClick(); }));
    connect(BBTN_Liste, &QPushButton::clicked, this, Guarded([this] { BBTN_ListeClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Guarded([this] { SpeedButton2Click(); }));
    connect(BBTN_SupDevis, &QPushButton::clicked, this, Guarded([this] { BBTN_SupDevisClick(); }));
    connect(BBTN_Imprimer, &QPushButton::clicked, this, Guarded([this] { BBTN_ImprimerClick(); }));
    // Both commands commit the cell being typed before another window opens over this one.
    connect(BBTN_Mentions, &QPushButton::clicked, this, Guarded([this] {
                Grille->commitEdit();
                ExecDialog<Tfrm_MentionsDevis>(this);
            }));
    connect(BBTN_Facturer, &QPushButton::clicked, this, Guarded([this] {
                Grille->commitEdit();
                // The invoicer receives the number of the quote shown and this window as parent.
                if (invoicer_) invoicer_(NumDevis(), this);
            }));
    connect(BBTN_SupLigne, &QPushButton::clicked, this, Guarded([this] { BBTN_SupLigneClick(); }));
    // Closing goes through accept and therefore through done, which saves the notes and remembers
    // the quote.
    connect(BBTN_Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_Devis::setTabOrders() {
    QList<QWidget*> order{Bbtn_Nouveau,  BBTN_Modifier, BBTN_Liste,    SpeedButton1, SpeedButton2,
                          BBTN_SupDevis, BBTN_Imprimer, BBTN_Mentions, BBTN_Facturer};
    for (QWidget* label : viewLabels) order << label;
    order << BBTN_SupLigne << Grille << edt_Heures << edt_Total << edt_Devis << Memo1
          << BBTN_Fermer;
    // Tab runs through the panel commands, the view labels, the grid, the totals, the notes and
    // then the close button.
    ChainTabOrder(order);
}

Tfrm_Devis::~Tfrm_Devis() = default;

void Tfrm_Devis::setInvoicer(QuoteInvoicer invoicer) {
    invoicer_ = std::move(invoicer);
    // The button is shown exactly when the callback is non-empty.
    BBTN_Facturer->setVisible(bool(invoicer_));
}

// Only the first show after preparation resets the window to the supplies view and puts the focus
// in the grid. firstTime_ keeps later shows from changing the view.
void Tfrm_Devis::showEvent(QShowEvent* event) {
    CheckedDialog::showEvent(event);
    if (!firstTime_ || !prepared()) return;
    firstTime_ = false;
    RunGuarded([this] { selectView(QuoteSupplies); }, this);
    Grille->setFocus();
}

// closed_ makes the final save run once, even if done is reached again. It also stops the memo's
// focus-out from saving a second time while the window closes.
void Tfrm_Devis::done(int result) {
    if (!closed_ && prepared()) {
        closed_ = true;
        // The last typed cell is committed before the notes and the remembered number are written.
        Grille->commitEdit();
        // Notes typed just before closing are kept like any other.
        RunGuarded([this] { EnregistreMemo(); }, this);
        // The number written here is read back by the constructor through OpeningQuoteNumber.
        RunGuarded([this] { WriteIntSetting(Settings::LastQuote, NumDevis()); }, this);
    }
    CheckedDialog::done(result);
}

bool Tfrm_Devis::eventFilter(QObject* watched, QEvent* event) {
    // The notes are saved each time the memo loses focus.
    if (watched == Memo1 && event->type() == QEvent::FocusOut && !closed_ && sheet_) {
        RunGuarded([this] { EnregistreMemo(); }, this);
    }
    // The memo is read-only only for an issued quote (see showHeader). A key that would change it
    // asks first, and a refusal consumes the key.
    if (watched == Memo1 && event->type() == QEvent::KeyPress && Memo1->isReadOnly() && sheet_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key counts as an edit when it produces text and is not Tab, Backtab or Escape, or when
        // it is the paste or cut shortcut. For example, typing "a" asks, while Tab moves on
        // untouched.
        const bool edits = (!key->text().isEmpty() && key->key() != Qt::Key_Tab &&
                            key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Escape) ||
                           key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
        if (edits) {
            bool go = false;
            RunGuarded([&] { go = confirmEditIssued(); }, this);
            if (!go) return true;
        }
    }
    return CheckedDialog::eventFilter(watched, event);
}

// A view outside 1..5 is ignored.
void Tfrm_Devis::selectView(int view) {
    if (view >= QuoteSupplies && view <= QuoteSummary) Label1Click(view);
}

// Loads the quote with its current view and redraws everything. Returns whether the quote is
// stored.
bool Tfrm_Devis::AfficheDevis(int num) {
    const bool found = sheet_->show(num);
    showQuote();
    return found;
}

void Tfrm_Devis::showQuote() {
    showHeader();
    showView();
    // A damaged quote is shown first, with empty rows and a disabled grid, and then its damage is
    // reported.
    if (!sheet_->damage().isEmpty()) Dialogs::ShowError(sheet_->damage(), this);
}

void Tfrm_Devis::showHeader() {
    const bool found = sheet_->hasHeader();
    // With no stored header, every label is emptied.
    const QuoteHeaderTexts t = found ? HeaderTexts(sheet_->header()) : QuoteHeaderTexts{};
    LBL_Client->setText(t.client);
    LBL_Cas->setText(t.cas);
    LBL_TxHorFactAvtMargeBen->setText(t.rateBeforeMargin);
    LBL_Marge->setText(t.margin);
    LBL_TxHorFact->setText(t.rate);
    LBl_Coeff->setText(t.coeff);
    Lbl_CoeffAvtMarge->setText(t.coeffBeforeMargin);
    LBL_Tva->setText(t.vat);
    LBL_ST->setText(t.st);
    LBL_Reference->setText(t.reference);
    // Case 1 carries no supplies of its own: the coefficients are not shown.
    const bool coefficients = !found || sheet_->header().cas != 1;
    for (QWidget* w :
         {static_cast<QWidget*>(captionCoeffAvtMarge), static_cast<QWidget*>(Lbl_CoeffAvtMarge),
          static_cast<QWidget*>(captionCoeff), static_cast<QWidget*>(LBl_Coeff)})
        w->setVisible(coefficients);
    // The stored memo is converted for display; EnregistreMemo converts it back through
    // SaveQuoteNotes.
    Memo1->setPlainText(found ? NotesForDisplay(sheet_->header().memo) : QString());
    // The notes of an issued quote wait for the question before the first key changes them.
    Memo1->setReadOnly(found && sheet_->header().issued());
}

// Returns true without asking when there is no header or the quote is not issued. On "no", nothing
// changes and false is returned.
bool Tfrm_Devis::confirmEditIssued() {
    if (!sheet_->hasHeader() || !sheet_->header().issued()) return true;
    const QuoteHeader& h = sheet_->header();
    if (!Dialogs::AskYesNo(
            QStringLiteral("Le devis %1 a été émis le %2\u00a0: votre client l'a peut-être déjà "
                           "reçu.\nLe modifier quand même\u00a0? Il sera émis de nouveau, sous une "
                           "nouvelle référence, à sa prochaine impression ou exportation\u202f; la "
                           "référence %1 reste enregistrée.")
                .arg(h.reference, FrenchDate(h.dateEmission)),
            this))
        return false;
    ReleaseQuoteIssue(NumDevis());
    // Only the header is reloaded, so the sheet sees the released issue while the view's rows stay
    // as they are.
    sheet_->show(NumDevis(), false);
    LBL_Reference->setText(HeaderTexts(sheet_->header()).reference);
    Memo1->setReadOnly(false);
    return true;
}

void Tfrm_Devis::Label1Click(int view) {
    // The pending cell is committed while the sheet is still on the view it was typed in.
    Grille->commitEdit();
    sheet_->selectView(view);
    showView();
}

// Everything that follows the sheet's view: the labels, the totals shown, the grid.
void Tfrm_Devis::showView() {
    const int view = sheet_->view();
    // Falls back to the first label for a view outside 1..5. For example, view 5 gives index 4,
    // the summary label.
    LabelActif = viewLabels.value(view - 1, viewLabels.first());
    // Only the labour view shows the hours total, and the summary shows no category total and no
    // line deletion.
    ColourCategoryLabels(this, view);
    const bool lines = view != QuoteSummary;
    Lbl_Heures->setVisible(view == QuoteLabour);
    edt_Heures->setVisible(view == QuoteLabour);
    LBL_Total->setVisible(lines);
    edt_Total->setVisible(lines);
    LBL_Total->setText(QuoteCategoryTotalCaption(view));
    edt_Total->setAccessibleName(QuoteCategoryTotalCaption(view));
    BBTN_SupLigne->setVisible(lines);
    showGrid();
    showTotals();
}

void Tfrm_Devis::showRow(int row) {
    const QVector<QuoteRow>& rows = sheet_->rows();
    // Rows past the sheet's rows, such as the one offered empty row, are shown empty.
    const QuoteRow r = row < rows.size() ? rows[row] : QuoteRow{};
    Grille->setCells(ColNature, row, r.nature);
    Grille->setCells(ColCost, row, r.amount);
    Grille->setCells(ColPrice, row, r.price);
    Grille->setCells(ColQuantity, row, r.quantity);
    Grille->setCells(ColUnit, row, r.unit);
}

void Tfrm_Devis::showGrid() {
    PrepareQuoteGrid(Grille, sheet_->view());
    // PrepareQuoteGrid leaves 16 rows, and this raises the count to every filled row plus one
    // empty row.
    Grille->setRowCount(sheet_->rowsOffered());
    for (int r = 0; r < Grille->rowCount(); ++r) showRow(r);
    // Lines only for a quote whose header is stored and whose lines are sound; the summary
    // stays readable, its columns take no edit.
    Grille->setEnabled(sheet_->hasHeader() && sheet_->damage().isEmpty());
}

void Tfrm_Devis::showTotals() {
    // Without a header, the totals show zero hours and zero euros.
    if (!sheet_->hasHeader()) {
        edt_Heures->setText(HoursText(0));
        for (QLineEdit* e : {edt_Total, edt_Devis}) e->setText(EurosText(0));
        return;
    }
    edt_Total->setText(EurosText(sheet_->categoryTotal()));
    edt_Heures->setText(HoursText(sheet_->categoryHours()));
    edt_Devis->setText(EurosText(sheet_->quoteTotalWithVat()));
}

void Tfrm_Devis::GrilleAfterEdit(int col, int row, const QString& value) {
    // The row and the totals show what the quote holds, also when the edit was refused.
    struct Refresh {
        Tfrm_Devis* window;
        int row;
        ~Refresh() {
            window->showRow(row);
            window->showTotals();
            // One empty row stays offered under the last one filled.
            if (window->Grille->rowCount() < window->sheet_->rowsOffered())
                window->Grille->setRowCount(window->sheet_->rowsOffered());
        }
    } refresh{this, row};
    sheet_->typeCell(row, col, value);
}

void Tfrm_Devis::EnregistreMemo() {
    // Without a stored header there is nowhere to save the notes; SaveQuoteNotes itself skips
    // unchanged notes.
    if (!sheet_->hasHeader()) return;
    SaveQuoteNotes(NumDevis(), Memo1->toPlainText());
}

void Tfrm_Devis::Bbtn_NouveauClick() {
    Grille->commitEdit();
    // A missing profit throws before the dialog opens, and the notes of the current quote are
    // saved before another is shown.
    CheckQuoteRateAvailable();
    EnregistreMemo();
    Tfrm_NouveauDevis dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    AfficheDevis(CreateQuote(dialog.input()));
    // AfficheDevis keeps the sheet's current view, so the new quote is then switched to supplies
    // explicitly.
    selectView(QuoteSupplies);
}

void Tfrm_Devis::BBTN_ModifierClick() {
    Grille->commitEdit();
    // The checks run in order: no quote, no rate, damaged lines, then the issued question. Only
    // after these does anything get saved.
    if (!sheet_->hasHeader()) throw VelmoError(NoQuoteMessage);
    CheckQuoteRateAvailable();
    if (!sheet_->damage().isEmpty()) throw VelmoError(sheet_->damage());
    if (!confirmEditIssued()) return;
    EnregistreMemo();
    Tfrm_NouveauDevis dialog(this);
    dialog.setWindowTitle(QStringLiteral("Modification des informations générales du devis"));
    dialog.setHeader(sheet_->header());
    if (dialog.exec() != QDialog::Accepted) return;
    // The memo text is passed along with the revised header, and the new figures and repriced
    // lines are then reloaded.
    ReviseQuoteHeader(NumDevis(), dialog.input(), Memo1->toPlainText());
    AfficheDevis(NumDevis());
}

void Tfrm_Devis::BBTN_ListeClick() {
    Grille->commitEdit();
    EnregistreMemo();
    int chosen = 0;
    {
        Tfrm_ListeDevis list(this);
        if (list.exec() != QDialog::Accepted) return;
        chosen = list.selectedNumber();
    }
    AfficheDevis(chosen);
}

void Tfrm_Devis::BBTN_SupDevisClick() {
    Grille->commitEdit();
    if (!sheet_->hasHeader()) return;
    if (!Dialogs::ConfirmDeletion(
            QStringLiteral("Êtes-vous sûr de vouloir supprimer le devis de ") + LBL_Client->text(),
            this))
        return;
    // The sheet then shows the quote that took the deleted number, else the one before it, else
    // none.
    sheet_->deleteShown();
    showQuote();
}

void Tfrm_Devis::SpeedButton1Click() {
    Grille->commitEdit();
    EnregistreMemo();
    sheet_->showPrevious();
    showQuote();
}

void Tfrm_Devis::SpeedButton2Click() {
    Grille->commitEdit();
    EnregistreMemo();
    sheet_->showNext();
    showQuote();
}

void Tfrm_Devis::BBTN_ImprimerClick() {
    Grille->commitEdit();
    if (!sheet_->hasHeader()) throw VelmoError(NoQuoteToPrintMessage);
    // The notes print as the memo holds them.
    EnregistreMemo();
    // The preview may issue the quote. detailsEditor_ is passed on for an issue made without SIRET
    // or trade name.
    ShowReportPreview(NumDevis(), this, detailsEditor_);
    // Printed or exported, the client's quote is issued now.
    sheet_->show(NumDevis(), false);
    showHeader();
}

void Tfrm_Devis::BBTN_SupLigneClick() {
    // The current row is read before commitEdit.
    const int row = Grille->currentRow();
    Grille->commitEdit();
    if (!sheet_->hasHeader()) throw VelmoError(NoHeaderLinesMessage);
    const QVector<QuoteRow>& rows = sheet_->rows();
    // Deletion is refused for no selection, a row past the sheet's rows, or a row with neither
    // nature nor cost.
    if (row < 0 || row >= rows.size() || rows[row].blank()) {
        Dialogs::ShowInfo(QStringLiteral("Choisissez d'abord dans la grille la ligne à supprimer."),
                          this);
        return;
    }
    // The issued question comes after the row checks, so a wrong choice never releases an issue.
    if (!confirmEditIssued()) return;
    const QString name = rows[row].nature.trimmed();
    // A row without a nature is named by its 1-based position: index 4 reads "la ligne 5".
    if (!Dialogs::ConfirmDeletion(
            name.isEmpty()
                ? QStringLiteral("Êtes-vous sûr de vouloir supprimer la ligne %1\u00a0?")
                      .arg(row + 1)
                : QStringLiteral(
                      "Êtes-vous sûr de vouloir supprimer la ligne «\u00a0%1\u00a0»\u00a0?")
                      .arg(name),
            this))
        return;
    sheet_->clearRow(row);
    // Only the cleared row and the totals are redrawn, and the row count stays as it was.
    showRow(row);
    showTotals();
}
