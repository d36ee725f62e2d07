// The look of the screens: the palette and its contrasts, the look chosen, screens that grow
// without clipping a text, grids that fill their place, and the keyboard's way through them.
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "billing/Coefficients.h"
#include "billing/Supplies.h"
#include "billing/UF_Achat.h"
#include "billing/UF_Coefficients.h"
#include "billing/UF_SaisieMargeBen.h"
#include "billing/UF_Synthese.h"
#include "billing/UF_TauxHoraire.h"
#include "billing/UF_temps.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "documents/Identity.h"
#include "inputs/Rubrics.h"
#include "inputs/UF_CalculAmort.h"
#include "inputs/UF_Cotisations.h"
#include "inputs/UF_FraisGeneraux.h"
#include "inputs/UF_Graphique.h"
#include "inputs/UF_ModifTaux.h"
#include "inputs/UF_ModifTaux2026.h"
#include "inputs/UF_Saisie.h"
#include "inputs/UF_SaisieNature.h"
#include "inputs/UF_benefices.h"
#include "invoices/Invoices.h"
#include "invoices/UF_ChoixFacture.h"
#include "invoices/UF_Facture.h"
#include "invoices/UF_ListeFactures.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/ScreenParts.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"
#include "quotes/UF_Devis.h"
#include "quotes/UF_ListeDevis.h"
#include "quotes/UF_MentionsDevis.h"
#include "quotes/UF_NouveauDevis.h"
#include "quotes/UF_Previsu.h"
#include "shell/Amounts.h"
#include "shell/UF_ChoixDossier.h"
#include "shell/UF_Coordonnees.h"
#include "shell/UF_InfosProgramme.h"
#include "shell/UF_MaJInternet.h"
#include "shell/UF_Nouveau.h"
#include "shell/UF_Preferences.h"
#include "shell/UF_Principal.h"
#include "shell/UF_SplashScreen.h"
#include "support/FacturXFixture.h"
#include "support/MemoryUse.h"
#include "support/TestSupport.h"

namespace {

// Builds a Query for one statement and runs it at once; whatever exec returns is dropped, so
// callers learn of a failed statement only through later checks.
void Exec(const QString& sql) {
    Query(sql).exec();
}

// A project as a craftsman leaves it once every screen was filled: lines of profit and
// overheads, contributions, supplies, both billing cases.
void FillProject() {
    // These three lines go into the profit rubric under keys 1 to 3, in list order, so row i of
    // the sheet below is house[i].
    const QStringList house = {QStringLiteral("Loyer ou remboursement de la maison"),
                               QStringLiteral("Électricité et chauffage"),
                               QStringLiteral("Assurance habitation")};
    for (int i = 0; i < house.size(); ++i) InsertNature(i + 1, ProfitRubric, 1, house[i]);
    RubricSheet profit(ProfitRubric, 1);
    // Each row takes its amount in a different column (month, column 2, year), so the screens show
    // figures entered all three ways.
    profit.typeAmount(0, MonthColumn, QStringLiteral("950"));
    profit.typeAmount(1, 2, QStringLiteral("260"));
    profit.typeAmount(2, YearColumn, QStringLiteral("480"));
    // The profit sheet is closed with a title; the overheads sheet below is closed with an empty
    // one.
    profit.close(QStringLiteral("Budget familial de l'année"));
    InsertNature(1, OverheadsRubric, 4, QStringLiteral("Caisse à outils"));
    RubricSheet overheads(OverheadsRubric, 4);
    overheads.typeAmount(0, YearColumn, QStringLiteral("1200"));
    overheads.close(QString());
    // The totals of rubrics 1 and 2 are set straight in the table rather than typed through a
    // sheet.
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 30000 where cle_rubrique = 1"));
    Exec(QStringLiteral("Update Rubriques set Total_Rubrique = 18000 where cle_rubrique = 2"));
    SuppliesForm supplies;
    supplies.mode = AmountMode;
    supplies.amount = 10000;
    supplies.discount = 23.08;
    // The derived figures are worked out on the form before it is stored, so the stored form
    // carries them.
    UpdateSuppliesFigures(supplies);
    StoreSuppliesForm(supplies);
    StoreCurrentBillingCase(CaseWithSupplies);
    RefreshAmounts();
    // A quote with a few lines.
    QuoteHeaderInput in{QStringLiteral("MARTIN"), QStringLiteral("Jean"), BillingCaseLabel(3),
                        QStringLiteral("20"),     QStringLiteral("20"),   QStringLiteral("10")};
    in.adresse = QStringLiteral("4 impasse des Acacias");
    in.codePostal = QStringLiteral("69100");
    in.ville = QStringLiteral("Villeurbanne");
    // CreateQuote returns the quote's number; the same number opens the sheet and is kept as
    // LastQuote.
    const int num = CreateQuote(in);
    QuoteSheet quote(num);
    quote.typeCell(0, ColNature, QStringLiteral("Carrelage grès cérame 60 × 60, pose collée"));
    quote.typeCell(0, ColCost, QStringLiteral("1450"));
    quote.typeCell(1, ColNature, QStringLiteral("Plinthes assorties"));
    quote.typeCell(1, ColCost, QStringLiteral("180"));
    // The "previsu" screen and InvoiceTheQuote read this setting back, so both need FillProject to
    // have run first in the same project.
    WriteSetting(Settings::LastQuote, QString::number(num));
}

// The invoices of the quote FillProject typed, from a seller who may issue them: its 30 % deposit,
// issued 40 days ago and not paid (overdue), and its final invoice, a draft or issued today and
// partly paid. Made once per project: a screen opened again finds them. Returns the final invoice.
int InvoiceTheQuote(bool issueFinal) {
    // One pass over the stored invoices; when several rows share a kind, the last one listed wins.
    int deposit = 0, draft = 0, issued = 0;
    for (const InvoiceRow& r : ListInvoices().rows) {
        if (r.kind == InvoiceKind::Deposit) deposit = r.id;
        // A final invoice without a number counts as the draft, one with a number as issued.
        if (r.kind == InvoiceKind::Final) (r.number.isEmpty() ? draft : issued) = r.id;
    }
    // Once a final invoice is issued, asking again returns it and creates nothing. With issueFinal
    // false and only an issued final present, draft stays 0 and a fresh draft is made below.
    if (issueFinal && issued) return issued;
    const int quote = ReadIntSetting(Settings::LastQuote);
    const QDate today = QDate::currentDate();
    // The deposit is made only once per project, and the seller identity is saved before anything
    // is issued.
    if (!deposit) {
        SellerIdentity seller = FixtureSeller();
        seller.siret = QStringLiteral("123 456 789 00015");  // its key holds
        SaveSellerIdentity(seller);
        // The transaction covers only the quote's issue and is committed before the deposit
        // invoice is created.
        Transaction t;
        // The quote is issued 45 days back, five days before the deposit, which is created and
        // issued on the same day, 40 days back.
        IssueClientQuote(quote, today.addDays(-45));
        t.commit();
        IssueInvoice(
            CreateInvoice(quote, InvoiceKind::Deposit, {true, 3000, 0}, today.addDays(-40)),
            today.addDays(-40));
    }
    // An existing draft is reused, so opening the draft screen twice shows the same invoice.
    if (!draft) draft = CreateInvoice(quote, InvoiceKind::Final);
    // With issueFinal false the draft stays unissued and unpaid; with true it is issued today and
    // a payment is recorded against it.
    if (issueFinal) {
        IssueInvoice(draft, today);
        RecordPayment(draft, {today, 50000, QStringLiteral("chèque")});
    }
    return draft;
}

using Factory = std::function<QWidget*()>;

// One screen under test: its name serves as the data tag's first word and as the key
// keyboardWalk_data looks up.
struct Screen {
    const char* name;
    Factory make;
    // When false, screensFitAndFill_data gives the screen only one row, at the size it opens at,
    // and never resizes it.
    bool grows = true;
};

// Each call builds a new list whose factories return new widgets without a parent, so the caller
// owns them. Several factories read the project, so FillProject must run before make().
QList<Screen> Screens() {
    return {
        {"benefices", [] { return new Tfrm_Benefices; }},
        {"frais-generaux", [] { return new Tfrm_FraisGeneraux; }},
        {"amortissement",
         [] {
             auto* d = new Tfrm_CalculAmort;
             // The callback ignores the amount it is given, so nothing is written back to the
             // target line.
             d->setTargetLine(QStringLiteral("Caisse à outils"), [](qint64) {});
             // The item is chosen and the fields are filled before CalculeAmortissement runs, so
             // the screen opens showing a computed result.
             d->Item1->click();
             d->edt_PxAchat->setText(QStringLiteral("6000"));
             d->edt_Duree->setText(QStringLiteral("5"));
             d->DateTimePicker1->setDate(QDate(2026, 7, 1));
             d->CalculeAmortissement();
             return d;
         }},
        {"graphique",
         [] {
             auto* d = new Tfrm_Graphique;
             // The three parts add up to the total given: 9000 + 2600 + 1200 = 12800.
             d->setDistribution(
                 QStringLiteral("Répartition du bénéfice d'un montant de 12\u202f800\u00a0€"),
                 12800,
                 {{QStringLiteral("Maison"), 9000},
                  {QStringLiteral("Voiture"), 2600},
                  {QStringLiteral("Enfants"), 1200}});
             return d;
         }},
        {"saisie",
         [] {
             auto* d = new Tfrm_Saisie(KnownAmountQuestion(ProfitRubric));
             // The "yes" button is clicked so that the screen opens in its answered state.
             d->BBTN_ConnuOui->click();
             return d;
         }},
        {"saisie-nature", [] { return new TFrm_SaisieNature; }},
        {"temps", [] { return new Tfrm_Temps; }},
        {"coefficients",
         [] {
             auto* d = new Tfrm_Coefficients;
             // The click handler of Lbl_Cas3 is called directly, with no mouse event.
             d->Lbl_Cas3Click();
             return d;
         }},
        {"taux-horaire", [] { return new Tfrm_TauxHoraire; }},
        {"achat", [] { return new Tfrm_Achat; }},
        {"marge", [] { return new Tfrm_saisiemargeben; }},
        {"synthese", [] { return new Tfrm_Synthese; }},
        {"preferences", [] { return new Tfrm_preferences; }},
        {"choix-dossier",
         [] {
             auto* d = new Tfrm_ChoixDossier;
             // The folder is set before RemplitListe, which fills the list from it.
             d->SetChemin(ProjectsFolder());
             d->RemplitListe();
             return d;
         }},
        {"presentation", [] { return new Tfrm_InfosProgramme; }},
        {"cotisations", [] { return new Tfrm_Cotisations; }},
        {"modif-taux", [] { return new Tfrm_ModifTaux; }},
        {"modif-taux-2026", [] { return new Tfrm_ModifTaux2026; }},
        {"coordonnees", [] { return new Tfrm_Coordonnees; }},
        {"devis", [] { return new Tfrm_Devis; }},
        {"nouveau-devis", [] { return new Tfrm_NouveauDevis; }},
        {"mentions-devis", [] { return new Tfrm_MentionsDevis; }},
        {"liste-devis", [] { return new Tfrm_ListeDevis; }},
        {"previsu",
         [] {
             const int num = ReadIntSetting(Settings::LastQuote);
             // Both the report and the client quote are built from the quote FillProject stored as
             // LastQuote.
             return new Tfrm_Previsu(BuildQuoteReport(num), BuildClientQuote(num));
         }},
        {"choix-facture", [] { return new Tfrm_ChoixFacture; }},
        {"facture-brouillon", [] { return new Tfrm_Facture(InvoiceTheQuote(false)); }},
        {"facture-emise", [] { return new Tfrm_Facture(InvoiceTheQuote(true)); }},
        {"paiement", [] { return new Tfrm_Paiement(238388); }},
        {"liste-factures",
         [] {
             // The invoices are made and the final one issued before the list is built, so the
             // list has rows to show.
             InvoiceTheQuote(true);
             return new Tfrm_ListeFactures;
         }},
        {"mise-a-jour", [] { return new Tfrm_MajInternet; }},
        {"nouveau", [] { return new Tfrm_Nouveau; }},
        {"principal",
         [] {
             auto* w = new Tfrm_Principal;
             // FormCreate is called by hand after construction; lookAtStart relies on it too.
             w->FormCreate();
             return w;
         }},
        // A picture of a fixed size, not a screen to work in.
        {"accueil", [] { return new Tfrm_SplashScreen(nullptr); }, false},
    };
}

// What a text needs and does not get, named; empty when every text shows whole.
QStringList ClippedTexts(QWidget* window) {
    // Each entry reads "name « text » width×height" for labels, with the title standing in for
    // group boxes; the order is labels, then buttons, then group boxes.
    QStringList clipped;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Labels hidden within the window, empty labels and labels showing a picture are skipped.
        if (!l->isVisibleTo(window) || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        // A wrapped label needs the height its width calls for; any other label needs its
        // preferred width and its minimum height. The +1 allows one pixel: a label 99 wide with a
        // size hint of 100 passes, one 98 wide fails.
        const bool fits = l->wordWrap() ? l->height() + 1 >= l->heightForWidth(l->width())
                                        : l->width() + 1 >= l->sizeHint().width() &&
                                              l->height() + 1 >= l->minimumSizeHint().height();
        if (!fits)
            clipped << QStringLiteral("%1 « %2 » %3×%4")
                           .arg(l->objectName(), l->text())
                           .arg(l->width())
                           .arg(l->height());
    }
    // Buttons are held only to their minimum size hint, on both axes, with the same one-pixel
    // allowance.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
        if (b->width() + 1 < b->minimumSizeHint().width() ||
            b->height() + 1 < b->minimumSizeHint().height())
            clipped
                << QStringLiteral("%1 « %2 » %3").arg(b->objectName(), b->text()).arg(b->width());
    }
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->isVisibleTo(window) && (g->width() + 1 < g->minimumSizeHint().width() ||
                                       g->height() + 1 < g->minimumSizeHint().height()))
            clipped << QStringLiteral("%1 « %2 »").arg(g->objectName(), g->title());
    return clipped;
}

// A growing grid that leaves blank space, or hides a column or a row; empty when none does.
QStringList GridFaults(QWidget* window, bool wide) {
    QStringList faults;
    // Only grids whose stretchColumn is not negative are checked; the others keep fixed columns
    // and are left alone.
    for (Grid* g : window->findChildren<Grid*>()) {
        if (!g->isVisibleTo(window) || g->stretchColumn() < 0) continue;
        int columns = 0;
        // The column widths must add up to the viewport's width within one pixel: 400 + 199 = 599
        // passes for a viewport of 600, while 597 would be reported.
        for (int c = 0; c < g->columnCount(); ++c) columns += g->columnWidth(c);
        if (std::abs(columns - g->viewport()->width()) > 1)
            faults << QStringLiteral("%1 : colonnes %2 pour %3")
                          .arg(g->objectName())
                          .arg(columns)
                          .arg(g->viewport()->width());
        // A grid of a fixed number of rows shows them all and no more; a list scrolls.
        const int rows = g->rowCount() * g->verticalHeader()->defaultSectionSize();
        // A grid whose minimum and maximum heights are equal counts as having a fixed number of
        // rows; any other grid is taken to scroll and its rows are not checked.
        const bool fixedRows = g->minimumHeight() == g->maximumHeight();
        // The rows may neither overflow the viewport nor leave more than one pixel under them: 5
        // rows of 24 give 120, so a viewport of 120 or 121 passes while 119 or 122 fails.
        if (fixedRows && (rows > g->viewport()->height() || g->viewport()->height() - rows > 1))
            faults << QStringLiteral("%1 : lignes %2 pour %3")
                          .arg(g->objectName())
                          .arg(rows)
                          .arg(g->viewport()->height());
        // Every text shows whole in its column, in its own weight.
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) {
                // Number columns are skipped, so only text columns are measured.
                if (g->columnSpec(c).isNumber()) continue;
                QFont font = g->font();
                // Each cell is measured in its own weight, since bold text is wider.
                font.setBold(g->cellBold(c, r));
                const QString text = g->displayText(c, r);
                // The text plus 8 pixels must fit the column: a text 92 pixels wide needs a column
                // of at least 100.
                if (QFontMetrics(font).horizontalAdvance(text) + 8 > g->columnWidth(c))
                    faults << QStringLiteral("%1 : « %2 » coupé").arg(g->objectName(), text);
            }
        // Only the 1920-wide rows ask this: at that size a growing grid must be wider than its
        // minimum.
        if (wide && g->width() <= g->minimumWidth())
            faults << QStringLiteral("%1 ne grandit pas").arg(g->objectName());
    }
    return faults;
}

// The focus widgets met by pressing Tab `count` times from `first`.
QStringList TabWalk(QWidget* window, QWidget* first, int count) {
    // Focus is set as if reached by Tab, so the walk starts from the same state a user's Tab would
    // leave.
    first->setFocus(Qt::TabFocusReason);
    // The list starts with first, so `count` presses give count + 1 names; keyboardWalk passes
    // walk.size() - 1 to match its expected list.
    QStringList names{first->objectName()};
    for (int i = 0; i < count; ++i) {
        // The key goes to whichever widget holds focus after the previous press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // A field of a composite control (the date's line edit) stands for its control.
        while (f &&
               (f->objectName().isEmpty() || f->objectName().startsWith(QLatin1String("qt_"))) &&
               f->parentWidget() != window)
            f = f->parentWidget();
        // "(rien)" marks a press after which no widget holds focus.
        names << (f ? f->objectName() : QStringLiteral("(rien)"));
    }
    return names;
}

}  // namespace

// A QtTest class: each private slot is a test, and a slot ending in _data supplies the rows for
// the test of the same name.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void contrastFormula_data();
    void contrastFormula();
    void calmTextsReadOnTheirBackground();
    void originalLookKeepsTheColours();
    void resultsStandApartFromTypedFigures_data();
    void resultsStandApartFromTypedFigures();
    void lookAtStart_data();
    void lookAtStart();

    void screensFitAndFill_data();
    void screensFitAndFill();
    void keyboardWalk_data();
    void keyboardWalk();

    void memoryAfterEveryScreen();

private:
    // Created by init and released by cleanup, so each test function, and each data row, works on
    // its own project.
    std::unique_ptr<ProjectFixture> project_;
};

void TestLook::init() {
    project_ = std::make_unique<ProjectFixture>();
    // Every test starts in the calm look, whatever the previous one left.
    SetCurrentLook(Look::Calm);
}

void TestLook::cleanup() {
    // The project is released before the look is reset, so tests that switch looks leave nothing
    // behind.
    project_.reset();
    SetCurrentLook(Look::Calm);
}

void TestLook::contrastFormula_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // The two ends of the scale: 21 for black on white, and 1 for any colour on itself.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("alike") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
    // The grey just short of AA, and the magenta on blue the original panels show.
    QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    // The colours are given as BGR integers through ColourFromBgr, the same form as the stored
    // preferences.
    QTest::newRow("original label") << ColourFromBgr(0x8000FF) << ColourFromBgr(0xC08000) << 1.15;
}

void TestLook::contrastFormula() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // A tolerance of 0.01 matches the two decimals of the expected ratios; on failure the computed
    // ratio is printed.
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(a, b))));
    // The ratio must not depend on which colour is the text, and this comparison is exact.
    QCOMPARE(ContrastRatio(a, b), ContrastRatio(b, a));
}

void TestLook::calmTextsReadOnTheirBackground() {
    // Every text/background pair of the calm palette built from the default preferences is
    // checked.
    const QVector<TextPair> pairs = TextPairs(PaletteFor(Look::Calm, DefaultColourPreferences()));
    // A floor on the count, so a palette that dropped most of its pairs cannot pass by having
    // little to check.
    QVERIFY(pairs.size() >= 25);
    for (const TextPair& p : pairs) {
        // Both colours must be set for the ratio to mean anything; an invalid one fails with the
        // pair's name.
        QVERIFY2(p.tone.back.isValid() && p.tone.text.isValid(), qPrintable(p.name));
        const double ratio = ContrastRatio(p.tone.text, p.tone.back);
        // 4.5 to 1 is required of every calm pair, and the message gives the name, both colours
        // and the ratio to two decimals.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 : %2 sur %3, %4 pour 1")
                                              .arg(p.name, p.tone.text.name(), p.tone.back.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
}

void TestLook::originalLookKeepsTheColours() {
    // Each colour of Look::Original is pinned to exact values, so any change to them fails here.
    const Palette p = PaletteFor(Look::Original, DefaultColourPreferences());
    QCOMPARE(p.panel, QColor(0, 128, 192));
    QCOMPARE(p.label.text, QColor(255, 0, 128));
    QCOMPARE(p.activeLabel.text, QColor(255, 255, 0));
    QCOMPARE(p.gridHeader.back, QColor(204, 204, 204));
    QCOMPARE(p.resultCell.back, QColor(255, 255, 0));
    QCOMPARE(p.typedCell.back, QColor(192, 255, 192));
    QCOMPARE(p.deletePanel, QColor(255, 255, 128));
    QCOMPARE(p.caseHelp.back, QColor(0, 255, 128));
    QCOMPARE(p.suppliesPanel.back, QColor(255, 255, 128));
    QCOMPARE(p.recapPanel.back, QColor(170, 235, 170));
    QCOMPARE(p.coefficientMarginPanel.back, QColor(0, 128, 255));
    QCOMPARE(p.hourlyRatePanel.back, QColor(128, 255, 128));
    QCOMPARE(p.hourlyMarginPanel.back, QColor(128, 255, 255));
    QCOMPARE(p.explanation.back, QColor(0, 255, 255));
    QCOMPARE(p.derivedField.back, QColor(235, 235, 235));
    QCOMPARE(p.gaugeBar.back, QColor(128, 128, 128));
    // What the original look leaves to the widgets stays theirs.
    QVERIFY(!p.help.back.isValid());
    QVERIFY(!p.computedCell.back.isValid());
    QVERIFY(!p.resultField.back.isValid());
    QVERIFY(!p.selection.back.isValid());
    // The user's own colours are the original look's.
    const Palette own = PaletteFor(Look::Original, {0x0000FF, 0x00FF00, 0xFF0000});
    QCOMPARE(own.panel, QColor(255, 0, 0));
    QCOMPARE(own.label.text, QColor(0, 255, 0));
    QCOMPARE(own.activeLabel.text, QColor(0, 0, 255));
    // The calm look ignores them, and they stay for the day the original comes back.
    QCOMPARE(PaletteFor(Look::Calm, {0x0000FF, 0x00FF00, 0xFF0000}).panel,
             PaletteFor(Look::Calm, DefaultColourPreferences()).panel);
    // The user's colours are set while in the calm look; switching to Look::Original makes
    // PanelColour follow them.
    SetCurrentColours({0x0000FF, 0x00FF00, 0xFF0000});
    SetCurrentLook(Look::Original);
    QCOMPARE(PanelColour(), QColor(255, 0, 0));
    // Back in the calm look, PanelColour follows the calm palette, yet the stored colours are
    // still the user's.
    SetCurrentLook(Look::Calm);
    QCOMPARE(PanelColour(), CurrentPalette().panel);
    QCOMPARE(CurrentColours().panel, 0x0000FF);
}

void TestLook::resultsStandApartFromTypedFigures_data() {
    QTest::addColumn<int>("grid");  // 0 rubric, 1 contributions list, 2 their detail, 3 quote,
                                    // 4 invoice
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("look");
    // Each case runs in both looks; the Look::Original rows carry the suffix " origine" so every
    // data tag stays unique.
    for (Look look : {Look::Calm, Look::Original}) {
        const QString suffix = look == Look::Calm ? QString() : QStringLiteral(" origine");
        auto row = [&](const char* name, int grid, int column, bool result) {
            // The look travels as an int and is cast back in the test.
            QTest::newRow(qPrintable(QString::fromLatin1(name) + suffix))
                << grid << column << result << int(look);
        };
        row("rubric total", 0, TotalColumn, true);
        row("rubric typed", 0, MonthColumn, false);
        row("contributions typed", 1, 2, false);
        row("contributions worked out", 2, 2, true);
        row("quote price", 3, ColPrice, true);
        row("quote cost", 3, ColCost, false);
        row("invoice line total", 4, InvoiceLineTotal, true);
        row("invoice unit price", 4, InvoicePrice, false);
    }
}

// A figure the program works out is bold on the results' ground; a typed one is not, and in the
// calm look it stays on white.
void TestLook::resultsStandApartFromTypedFigures() {
    QFETCH(int, grid);
    QFETCH(int, column);
    QFETCH(bool, result);
    QFETCH(int, look);
    // The look is set before the grid is prepared, so the preparation picks up this look's
    // colours.
    SetCurrentLook(Look(look));
    // A stand-alone grid, prepared by exactly one of the five functions below; only row 0 of the
    // chosen column is checked.
    Grid g;
    if (grid == 0) PrepareNatureGrid(&g);
    if (grid == 1) PrepareRateGrid(&g, MadelinView, 10);
    if (grid == 2) PrepareRateGrid(&g, BaseView, 10);
    if (grid == 3) PrepareQuoteGrid(&g, QuoteSupplies);
    if (grid == 4) PrepareInvoiceGrid(&g, true);
    const Palette& p = CurrentPalette();
    // Bold must match exactly: results bold, typed figures not.
    QCOMPARE(g.cellBold(column, 0), result);
    const QColor ground = g.cellColour(column, 0);
    // A result sits on the palette's resultCell in the calm look, and in Look::Original on
    // TotalCellColour read as BGR.
    if (result)
        QCOMPARE(ground,
                 Look(look) == Look::Calm ? p.resultCell.back : ColourFromBgr(TotalCellColour));
    else if (Look(look) == Look::Calm)
        QVERIFY(!ground.isValid() || ground == p.typedCell.back);
}

void TestLook::lookAtStart_data() {
    QTest::addColumn<QString>("stored");  // "Couleurs/Apparence"; "-" none
    QTest::addColumn<QString>("panel");   // "Couleurs/Panel"; "-" none
    QTest::addColumn<int>("look");
    // With nothing stored, the calm look is chosen.
    QTest::newRow("first start") << "-"
                                 << "-" << int(Look::Calm);
    QTest::newRow("calm chosen") << "sobre"
                                 << "255" << int(Look::Calm);
    QTest::newRow("original chosen") << "origine"
                                     << "-" << int(Look::Original);
    // A stored panel colour with no stored look is taken as the user's own colours, so
    // Look::Original is chosen.
    QTest::newRow("own colours before the choice") << "-"
                                                   << "255" << int(Look::Original);
    // The panel's absent value counts as no colour and gives the calm look.
    QTest::newRow("default colours stored by the old dialog")
        << "-" << QString::number(Settings::PanelColour.absentNumber) << int(Look::Calm);
    // A panel value that is not a number is ignored.
    QTest::newRow("colour that is not one") << "-"
                                            << "bleu" << int(Look::Calm);
    // An unknown look name is treated like no choice at all, so the stored panel decides, as in
    // the row "own colours before the choice".
    QTest::newRow("unknown look, own colours") << "rose"
                                               << "255" << int(Look::Original);
}

void TestLook::lookAtStart() {
    QFETCH(QString, stored);
    QFETCH(QString, panel);
    QFETCH(int, look);
    // Only values other than "-" are written, so a "-" leaves that setting absent in the fresh
    // project.
    if (stored != QLatin1String("-")) WriteSetting(Settings::Appearance, stored);
    if (panel != QLatin1String("-")) WriteSetting(Settings::PanelColour, panel);
    QCOMPARE(int(ReadLook()), look);
    // The main window starts in it.
    SetCurrentLook(look == int(Look::Calm) ? Look::Original : Look::Calm);
    // The main window is pointed at the fixture's folder before FormCreate runs.
    WriteSetting(Settings::CurrentProject, QFileInfo(ProjectFolder()).absoluteFilePath());
    Tfrm_Principal w;
    w.FormCreate();
    QCOMPARE(int(CurrentLook()), look);
    // Written back as chosen, then read as written.
    WriteLook(Look::Original);
    QCOMPARE(ReadSetting(Settings::Appearance), QStringLiteral("origine"));
    WriteLook(Look::Calm);
    QCOMPARE(ReadLook(), Look::Calm);
}

void TestLook::screensFitAndFill_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QSize>("size");  // empty: the size the screen opens at
    QTest::addColumn<int>("look");
    const QList<Screen> screens = Screens();
    // The tag is the screen's name, then "ouvert" or the size, then " origine" for Look::Original,
    // for example "devis 1024x768 origine".
    auto row = [&](int i, const QSize& size, Look look) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(
            QString::fromLatin1(screens[i].name),
            size.isEmpty() ? QStringLiteral("ouvert")
                           : QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
            look == Look::Original ? QStringLiteral(" origine") : QString())))
            << i << size << int(look);
    };
    // Each screen gets a row at its own size; growing screens also get 1024×768 and 1920×1080 in
    // the calm look and 1024×768 in Look::Original, four rows in all.
    for (int i = 0; i < screens.size(); ++i) {
        row(i, QSize(), Look::Calm);
        if (!screens[i].grows) continue;
        for (const QSize& size : {QSize(1024, 768), QSize(1920, 1080)}) row(i, size, Look::Calm);
        row(i, QSize(1024, 768), Look::Original);
    }
}

// Every screen opens, fits a 1024 × 768 screen, grows to 1920 × 1080, and shows each text whole
// and each grid filled. VELMO_GRAB=<folder> keeps a picture of each.
void TestLook::screensFitAndFill() {
    QFETCH(int, screen);
    QFETCH(QSize, size);
    QFETCH(int, look);
    SetCurrentLook(Look(look));
    // FillProject runs before the screen is built, since several factories read the project.
    FillProject();
    const Screen s = Screens().at(screen);
    std::unique_ptr<QWidget> window(s.make());
    // The minimum size is read before any resize, to be checked against 1024 × 768 further down.
    const QSize least = window->minimumSize();
    if (!size.isEmpty()) {
        // The requested size must be within the window's maximum, or resize would clamp it and the
        // check would run at another size.
        QVERIFY(window->maximumWidth() >= size.width() && window->maximumHeight() >= size.height());
        window->resize(size);
    }
    window->show();
    // Events are run once the window is shown, so the layouts have placed every child before
    // anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    // The picture first, to look at what the checks below refuse.
    const QString folder = qEnvironmentVariable("VELMO_GRAB");
    // The file takes the data tag with spaces turned into underscores, for example
    // "devis_1024x768_origine.png".
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag())
                                                      .replace(QLatin1Char(' '), QLatin1Char('_')) +
                                                  QStringLiteral(".png")));
    // Room left for the window's frame and the desktop's panel on a 1024 × 768 screen.
    QVERIFY2(least.width() <= 1024 && least.height() <= 740,
             qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
    // Texts are checked first, grids second; each check fails with every fault found, one per
    // line.
    const QStringList clipped = ClippedTexts(window.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
    // Only at 1920 wide must a growing grid have grown past its minimum width.
    const QStringList faults = GridFaults(window.get(), size.width() >= 1920);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    // The help takes the width left.
    if (size.width() >= 1920)
        for (const char* help : {"RE_Expl", "RE"})
            if (auto* box = window->findChild<QTextEdit*>(QString::fromLatin1(help)))
                QVERIFY2(
                    box->mapTo(window.get(), QPoint(box->width(), 0)).x() >= window->width() - 40,
                    help);
}

void TestLook::keyboardWalk_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("walk");
    const QList<Screen> screens = Screens();
    // Returns -1 when no screen has the name.
    auto index = [&](const char* name) {
        for (int i = 0; i < screens.size(); ++i)
            if (qstrcmp(screens[i].name, name) == 0) return i;
        return -1;
    };
    // Most walks end on the widget they started from, which shows the Tab order closes into a
    // loop.
    QTest::newRow("frais généraux")
        << index("frais-generaux") << "Label1"
        << QStringList{"Label1",         "Label2",         "Label3",
                       "Label4",         "Label5",         "Label6",
                       "Label7",         "Grille",         "Edt_Tot_Categorie",
                       "Edt_Total",      "BitBtn2",        "BitBtn3",
                       "BBTN_Graphique", "BBTN_AideAmort", "Memo1",
                       "RE_Expl",        "BitBtn1",        "Label1"};
    // The date picker appears three times because Tab stays in it for its day, month and year
    // before moving on.
    QTest::newRow("amortissement")
        << index("amortissement")
        << "Item1"
        // Tab goes from the day to the month and the year, then on.
        << QStringList{"Item1",           "DateTimePicker1", "DateTimePicker1",
                       "DateTimePicker1", "edt_PxAchat",     "edt_Duree",
                       "BBTN_Reporter",   "BBTN_Fermer",     "Item1"};
    QTest::newRow("temps") << index("temps") << "Grille"
                           << QStringList{"Grille", "RE_Expl", "Panel1", "Grille"};
    QTest::newRow("achat") << index("achat") << "Item0"
                           << QStringList{"Item0", "edt_MontantHT", "edt_Pourcentage",
                                          "BBTN_Fermer", "Item0"};
    // RB_Sobre leads the walk as the first focus stop on the preferences screen.
    QTest::newRow("préférences") << index("preferences") << "RB_Sobre"
                                 << QStringList{"RB_Sobre", "Memo1", "Button1", "RB_Sobre"};
    // The totals with the list they sum, before the commands that leave it.
    QTest::newRow("cotisations") << index("cotisations") << "Label7"
                                 << QStringList{"Label7",
                                                "Label8",
                                                "BBTN_Regles",
                                                "Grille",
                                                "BBTN_AjouterLibelle",
                                                "BBTN_SupprimerLibelle",
                                                "NxEdt_Tot_Categorie",
                                                "Edt_Total",
                                                "bbtn_Detail",
                                                "Bbtn_ModifierTaux",
                                                "BitBtn1",
                                                "Label7"};
    // Tab leaves the grid of the quote for its totals and notes (no hours on supplies).
    QTest::newRow("devis") << index("devis") << "BBTN_SupLigne"
                           << QStringList{"BBTN_SupLigne", "Grille", "edt_Total",
                                          "edt_Devis",     "Memo1",  "BBTN_Fermer",
                                          "Bbtn_Nouveau"};
    // The invoice from its client's details to its lines, then its commands (a draft is neither
    // credited nor paid).
    QTest::newRow("facture") << index("facture-brouillon") << "edt_Siren"
                             << QStringList{"edt_Siren",      "edt_Prestation",   "edt_Echeance",
                                            "edt_Conditions", "Grille",           "BBTN_AjoutLigne",
                                            "BBTN_SupLigne",  "BBTN_Enregistrer", "BBTN_Emettre",
                                            "BBTN_Imprimer",  "BBTN_Exporter",    "BBTN_Supprimer",
                                            "BBTN_Liste",     "BBTN_Fermer",      "edt_Siren"};
    QTest::newRow("choix de la facture")
        << index("choix-facture") << "RB_Totale"
        << QStringList{"RB_Totale", "BBTN_OK", "BBTN_Annuler", "RB_Totale"};
    // The paiement screen is built straight from its factory, with no invoice made by
    // InvoiceTheQuote first.
    QTest::newRow("paiement") << index("paiement") << "edt_Date"
                              << QStringList{"edt_Date", "edt_Montant",  "Cbx_Moyen",
                                             "BBTN_OK",  "BBTN_Annuler", "edt_Date"};
    QTest::newRow("liste des factures")
        << index("liste-factures") << "Grille"
        << QStringList{"Grille", "BBTN_Ouvrir", "BBTN_Fermer", "Grille"};
    QTest::newRow("coefficients") << index("coefficients") << "Lbl_Cas1"
                                  << QStringList{"Lbl_Cas1", "Lbl_Cas3", "RE", "Panel1",
                                                 "Lbl_Cas1"};
}

// Tab goes through a screen in the order it reads, each control once, and comes back.
void TestLook::keyboardWalk() {
    QFETCH(int, screen);
    QFETCH(QString, first);
    QFETCH(QStringList, walk);
    // The project is filled so that screens with grids open with rows, the same as in
    // screensFitAndFill.
    FillProject();
    std::unique_ptr<QWidget> window(Screens().at(screen).make());
    window->show();
    // The window must be active, or the key presses of TabWalk would reach no focus widget.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The search goes through all descendants by object name, and a missing name fails the row at
    // once.
    QWidget* start = window->findChild<QWidget*>(first);
    QVERIFY(start);
    // The walk must match name for name, order included.
    QCOMPARE(TabWalk(window.get(), start, walk.size() - 1), walk);
}

// Memory after opening every screen once, as a user does: each at its size, its events run, then
// closed. The figure is what Velmo holds itself; the shared libraries and fonts, the same pages for
// every program that maps them, are reported beside it. Run alone in a fresh process (the CTest
// entry look_memory sets VELMO_MEMORY_ALONE): after other tests, their windows would count too.
void TestLook::memoryAfterEveryScreen() {
    // Skipped unless the variable is set, so an ordinary run of every test leaves this one out.
    if (qEnvironmentVariableIsEmpty("VELMO_MEMORY_ALONE"))
        QSKIP("run alone: VELMO_MEMORY_ALONE=1 test_look memoryAfterEveryScreen");
    FillProject();
    QStringList steps;
    // Each screen is shown, given 20 ms, closed and destroyed, and its deferred deletions are run
    // before memory is read, so the figure after each screen leaves out the window just closed.
    auto openAll = [&](const QString& round) {
        for (const Screen& s : Screens()) {
            std::unique_ptr<QWidget> window(s.make());
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTest::qWait(20);
            window->close();
            window.reset();
            // Objects queued with deleteLater are freed here rather than at some later pass of the
            // event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            steps << QStringLiteral("%1%2 : %3")
                         .arg(round, QString::fromLatin1(s.name), ReadMemoryUse().describe());
        }
    };
    // The first round's figure is the one held to the limit; the second round shows whether the
    // same screens add to it.
    openAll(QString());
    const MemoryUse once = ReadMemoryUse();
    openAll(QStringLiteral("2e fois "));
    const MemoryUse twice = ReadMemoryUse();
    const QString report = steps.join(QLatin1Char('\n'));
    qInfo("%s", qPrintable(report));
    qInfo("%s", qPrintable(once.describe()));
    qInfo("%s", qPrintable(once.counters()));
    // The own figure must be above zero and at most 40 × 1024, in the units MemoryUse reports; the
    // full report of every step is printed on failure.
    QVERIFY2(once.own > 0 && once.own <= 40 * 1024, qPrintable(report));
    // Opened again, the screens find what the first round freed: a window or a picture kept
    // after its screen closed would show here long before it reaches the figure above.
    QVERIFY2(twice.own - once.own <= 1024, qPrintable(report));
}

VELMO_TEST_MAIN(TestLook)
#include "test_look.moc"
