/*
 * Shows the billing overhead figures of case 1 or case 3, with that case's help page beside them.
 * The constructor builds the case band, the coloured figure panels and a hidden cost recap, then
 * under prepare reads the project figures, loads the billing base and shows case 1. A click on a
 * case label computes that case's figures from base_, writes them into the panel labels, puts the
 * recap lines in that case's order and stores the figures. CasEnCours follows the case on show,
 * and done stores it once when the dialog closes after a successful prepare. F12 shows the detail
 * widgets that every case click hides again.
 */
#include "billing/UF_Coefficients.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "billing/TimeTotals.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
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

// The help goes beside the figures from this width of the screen's right part.
constexpr int HelpBesideFrom = 1180;
// Passed to HelpBeside together with HelpBesideFrom when the help and the figures are laid out in
// placeWidgets.
constexpr int FiguresWidest = 760;

// These three captions are shared by buildFigurePanels and both case clicks. Each click writes
// them back, so Label7, Label8 and Lbl_Lib_Pourcent_MO read the same whichever case was shown
// before.
const QString BaseRateCaption = QStringLiteral("Taux horaire de base Artisan\u00a0: ");
const QString LabourCoefficientCaption = QStringLiteral(
    "Coefficient de frais généraux sur la main d'oeuvre avant marge bénéficiaire\u00a0: ");
const QString LabourPercentCaption = QStringLiteral(
    "Pourcentage de frais généraux sur la main d'oeuvre avant marge bénéficiaire\u00a0: ");

}  // namespace

Tfrm_Coefficients::Tfrm_Coefficients(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_Coefficients"));
    setWindowTitle(QStringLiteral("Coefficients de frais généraux de facturation"));

    // The build steps must run before placeWidgets, because it puts the panels, RE and Panel1 into
    // layouts and chains the tab order, and every one of those pointers is set only by these
    // steps.
    buildCaseBand();
    buildFigurePanels();
    buildRecapAndClose();
    placeWidgets();
    // F12 only shows the details. The next case click hides them again through details().
    OnF12(this, [this] { revealDetails(); });

    // The screen always opens on case 1, whatever case is stored.
    prepare([&] {
        CheckTimeGridEntered();
        // figures_ must be read before RestaureGrilleTemps, which passes it to LoadCostRecap and
        // LoadBillingBase.
        figures_ = ReadProjectFigures();
        RestaureGrilleTemps(1);
    });
    Lbl_Cas1->setFocus();
}

void Tfrm_Coefficients::buildCaseBand() {
    // The cases.
    const CaseBand cases = MakeCaseBand(
        this, QStringLiteral("Panel3"), QStringLiteral("Panel4"), [this] { Lbl_Cas1Click(); },
        [this] { Lbl_Cas3Click(); });
    // Here Panel3 holds case 1 and Panel4 holds case 3, following the object names passed to
    // MakeCaseBand.
    Panel2 = cases.band;
    Panel3 = cases.case1;
    Panel4 = cases.case3;
    Lbl_Cas1 = cases.label1;
    Lbl_Cas3 = cases.label3;

    RE = new QTextEdit(this);
    RE->setObjectName(QStringLiteral("RE"));
    RE->setAccessibleName(QStringLiteral("Explication du cas de facturation"));
    RE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetBoxColours(RE, CurrentPalette().caseHelp);
    AllowOnlyNavigationKeys(RE);
}

void Tfrm_Coefficients::buildFigurePanels() {
    // Supplies of case 3.
    PN_Fournitures = ColouredPanel(this, "PN_Fournitures", CurrentPalette().suppliesPanel);
    LBL_TotFourniture = AddPanelLine(PN_Fournitures, "LBL_Fourniture", QString(),
                                     "LBL_TotFourniture", false, &LBL_Fourniture);
    Lbl_TotCoeffFourniture = AddPanelLine(PN_Fournitures, "LBL_CoeffFourniture", QString(),
                                          "Lbl_TotCoeffFourniture", false, &LBL_CoeffFourniture);
    Lbl_PourcentTotCoeffFourniture = AddPanelLine(
        PN_Fournitures, "Lbl_Lib_PourcentFourniture",
        QStringLiteral(
            "Pourcentage de frais généraux sur la fourniture avant marge bénéficiaire\u00a0: "),
        "Lbl_PourcentTotCoeffFourniture", false, &Lbl_Lib_PourcentFourniture);
    // Lbl_Cas3Click shows this panel, and Lbl_Cas1Click hides it again, so it is visible only in
    // case 3.
    PN_Fournitures->hide();

    // Base rate and labour coefficient; their order changes with the case.
    PN_RecapChiffres = ColouredPanel(this, "PN_RecapChiffres", CurrentPalette().recapPanel);
    // Label5/Label9 and Label6/Label10 are created with empty captions. Each case click writes
    // their text, and placeRecapLines moves all five lines into the order of that case.
    Label9 = AddPanelLine(PN_RecapChiffres, "Label5", QString(), "Label9", false, &Label5);
    Label10 = AddPanelLine(PN_RecapChiffres, "Label6", QString(), "Label10", false, &Label6);
    Lbl_TxArtisan =
        AddPanelLine(PN_RecapChiffres, "Label7", BaseRateCaption, "Lbl_TxArtisan", false, &Label7);
    Label12 = AddPanelLine(PN_RecapChiffres, "Label8", LabourCoefficientCaption, "Label12", false,
                           &Label8);
    Lbl_Nb_Pourcent_MO = AddPanelLine(PN_RecapChiffres, "Lbl_Lib_Pourcent_MO", LabourPercentCaption,
                                      "Lbl_Nb_Pourcent_MO", false, &Lbl_Lib_Pourcent_MO);
    // placeRecapLines moves rows inside this layout, so it must be the grid that AddPanelLine
    // filled. qobject_cast gives nullptr for any other kind of layout.
    recapLayout_ = qobject_cast<QGridLayout*>(PN_RecapChiffres->layout());

    PN_Taux = ColouredPanel(this, "PN_Taux", CurrentPalette().coefficientRatePanel);
    Lbl_TauxHoraireFact =
        AddPanelLine(PN_Taux, "Label1",
                     QStringLiteral("TAUX HORAIRE DE FACTURATION HT AVANT MARGE BÉNÉFICIAIRE"),
                     "Lbl_TauxHoraireFact", true);

    PN_Marchandises = ColouredPanel(this, "PN_Marchandises", CurrentPalette().recapPanel);
    Lbl_Marchandise = AddPanelLine(PN_Marchandises, "Label2",
                                   QStringLiteral("Chiffre d'affaires HT fournitures\u00a0: "),
                                   "Lbl_Marchandise");
    Lbl_Mo = AddPanelLine(PN_Marchandises, "Label3",
                          QStringLiteral("Chiffre d'affaires HT Main d'oeuvre\u00a0: "), "Lbl_Mo");
    Lbl_Total = AddPanelLine(
        PN_Marchandises, "Label4",
        QStringLiteral("Chiffre d'affaires HT avant marge bénéficiaire\u00a0: "), "Lbl_Total");
    // Only F12 shows this panel. Both case clicks hide it again, because it is listed in
    // details().
    PN_Marchandises->hide();

    PN_TxFactMarge = ColouredPanel(this, "PN_TxFactMarge", CurrentPalette().coefficientMarginPanel);
    Lbl_MargeBen =
        AddPanelLine(PN_TxFactMarge, "Label11", QStringLiteral("POURCENTAGE DE MARGE BÉNÉFICIAIRE"),
                     "Lbl_MargeBen", true);
    Lbl_TxHoraireFactHT =
        AddPanelLine(PN_TxFactMarge, "Label13", QStringLiteral("TAUX HORAIRE DE FACTURATION HT "),
                     "Lbl_TxHoraireFactHT", true);
    Lbl_CAAnnuelHT = AddPanelLine(PN_TxFactMarge, "Label14",
                                  QStringLiteral("CHIFFRE D'AFFAIRES HT ANNUEL À RÉALISER"),
                                  "Lbl_CAAnnuelHT", true);
}

void Tfrm_Coefficients::buildRecapAndClose() {
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    PrepareCostRecapGrid(Grille);
    Grille->hide();

    Panel1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoDefault(false);
    // Closing through this button goes to done, which stores CasEnCours as the billing case.
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_Coefficients::placeWidgets() {
    auto* figures = new QWidget(this);
    figures->setObjectName(QStringLiteral("PN_Chiffres"));
    auto* column = FlushColumn(figures, 8);
    column->addWidget(PN_Fournitures);
    column->addWidget(PN_RecapChiffres);
    column->addWidget(PN_Taux);
    column->addWidget(PN_Marchandises);
    column->addWidget(PN_TxFactMarge);
    column->addStretch();
    // On a wide screen the explanation reads beside the figures, in lines of a sane length.
    auto* split =
        new HelpBeside(figures, RE, HelpBesideFrom, FiguresWidest, HelpBeside::HelpAbove, this);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(14, 12, 14, 12);
    right->setSpacing(8);
    right->addWidget(split, 1);
    right->addLayout(ButtonRow({Panel1}));
    // Panel2, the case band, keeps its own width on the left. The right column takes all the extra
    // width through its stretch of 1.
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2);
    main->addLayout(right, 1);
    ChainTabOrder({Lbl_Cas1, Lbl_Cas3, RE, Panel1});
    AllowGrowth(this, QSize(781, 627));
}

void Tfrm_Coefficients::RestaureGrilleTemps(int cas) {
    FillCostRecap(Grille, LoadCostRecap(figures_));
    base_ = LoadBillingBase(figures_);
    Lbl_TxArtisan->setText(CentsText(base_.baseRate));
    // Both are reset to no supplies and a coefficient of 1. Lbl_Cas3Click replaces them with the
    // stored values, while Lbl_Cas1Click leaves them as they are.
    EstimatedSupplies = 0;
    SuppliesCoefficient = 1;
    // Any value other than 3 shows case 1, so 0 or 2 also lands on case 1.
    if (cas == 3)
        Lbl_Cas3Click();
    else
        Lbl_Cas1Click();
}

void Tfrm_Coefficients::colourCaseLabels() {
    // This reads CasEnCours, so both case clicks set it before calling here.
    ColourCaseLabels(Lbl_Cas1, Lbl_Cas3, CasEnCours);
}

void Tfrm_Coefficients::loadHelp(int cas) {
    // A missing page is reported; the figures are still shown.
    RE->clear();
    // The path is HelpFolder()/Cas<cas>.rtf, for example Cas3.rtf for case 3. RunGuarded keeps a
    // loading failure inside this call, so the click goes on to fill the figures.
    RunGuarded(
        [&] { LoadRtfFile(RE, QDir(HelpFolder()).filePath(QStringLiteral("Cas%1.rtf").arg(cas))); },
        this);
}

void Tfrm_Coefficients::placeRecapLines(const QVector<QLabel*>& captions) {
    const QVector<QPair<QLabel*, QLabel*>> lines = {{Label5, Label9},
                                                    {Label6, Label10},
                                                    {Label7, Lbl_TxArtisan},
                                                    {Label8, Label12},
                                                    {Lbl_Lib_Pourcent_MO, Lbl_Nb_Pourcent_MO}};
    // All five pairs leave the grid first. The rows are then rebuilt from 0, with no gaps and
    // nothing left over from the previous case's order.
    for (const auto& [caption, value] : lines) {
        recapLayout_->removeWidget(caption);
        recapLayout_->removeWidget(value);
    }
    // Rows follow the order of captions, not of lines. In case 3, Label5 takes row 0 and
    // Lbl_Lib_Pourcent_MO takes row 4. A caption missing from lines is skipped and takes no row.
    int row = 0;
    for (QLabel* caption : captions)
        for (const auto& [c, value] : lines)
            if (c == caption) AddValueLine(recapLayout_, row++, caption, value);
}

QList<QWidget*> Tfrm_Coefficients::details() const {
    // Both case clicks hide these widgets and revealDetails shows them. Label5/Label9 and
    // Label6/Label10 are the last two recap lines in case 1 and the first two in case 3.
    return {LBL_Fourniture, LBL_TotFourniture, PN_Marchandises, Label5, Label9, Label6, Label10};
}

void Tfrm_Coefficients::revealDetails() {
    for (QWidget* w : details()) w->show();
}

void Tfrm_Coefficients::Lbl_Cas1Click() {
    CasEnCours = 1;
    colourCaseLabels();
    loadHelp(1);
    // Case 1 has no supplies, so their panel is hidden.
    PN_Fournitures->hide();
    for (QWidget* w : details()) w->hide();
    Label5->setText(QStringLiteral("Coefficient de taux horaire en pourcentage\u00a0: "));
    Label6->setText(
        QStringLiteral("Pour certains logiciels, le pourcentage à indiquer doit être diminué de "
                       "100, soit\u00a0: "));
    Label7->setText(BaseRateCaption);
    Label8->setText(LabourCoefficientCaption);
    Lbl_Lib_Pourcent_MO->setText(LabourPercentCaption);
    placeRecapLines({Label7, Label8, Lbl_Lib_Pourcent_MO, Label5, Label6});
    // Label9 and Label10 stay empty in case 1, so with F12 only their captions appear.
    Label9->clear();
    Label10->clear();
    Lbl_Marchandise->clear();
    Lbl_Mo->clear();
    Lbl_Total->clear();

    // Case 1 is computed from base_ alone. EstimatedSupplies and SuppliesCoefficient play no part
    // in it.
    const Case1Figures f = ComputeCase1(base_);
    Label12->setText(FormatNumber(f.coefficient, 2));
    Lbl_TauxHoraireFact->setText(CentsText(f.rateBeforeMargin));
    Lbl_Nb_Pourcent_MO->setText(PercentText(f.percent, 2));
    Lbl_MargeBen->setText(PercentText(f.marginOnSales, 0));
    Lbl_TxHoraireFactHT->setText(CentsText(f.rateWithMargin));
    Lbl_CAAnnuelHT->setText(EurosText(f.annualTurnover));
    StoreCase1(f);
}

void Tfrm_Coefficients::Lbl_Cas3Click() {
    // Supplies that cannot be read or resold so stop here, before the screen changes.
    const int supplies = StoredSupplies();
    const double coefficient = StoredSuppliesCoefficient();
    const Case3Figures f = ComputeCase3(base_, supplies, coefficient);
    // CasEnCours changes only after ComputeCase3 has returned. If that call throws, done still
    // stores the case that was on show before.
    CasEnCours = 3;
    colourCaseLabels();
    loadHelp(3);
    PN_Fournitures->show();
    for (QWidget* w : details()) w->hide();
    EstimatedSupplies = supplies;
    SuppliesCoefficient = coefficient;

    LBL_Fourniture->setText(QStringLiteral("Fournitures estimées pour l'année\u00a0: "));
    LBL_TotFourniture->setText(EurosText(f.supplies));
    LBL_CoeffFourniture->setText(QStringLiteral(
        "Coefficient de frais généraux sur la fourniture avant marge bénéficiaire\u00a0: "));
    Lbl_TotCoeffFourniture->setText(FormatNumber(f.suppliesCoefficientBeforeMargin, 2));
    Lbl_PourcentTotCoeffFourniture->setText(PercentText(f.suppliesPercent, 2));
    Label5->setText(QStringLiteral(
        "Chiffre d'affaires réalisé sur les fournitures avant marge bénéficiaire\u00a0: "));
    Label9->setText(EurosText(f.suppliesTurnover));
    Label6->setText(
        QStringLiteral("Chiffre d'affaires restant à réaliser sur la main d'oeuvre\u00a0: "));
    Label10->setText(EurosText(f.labourTurnover));
    Label7->setText(BaseRateCaption);
    Label8->setText(LabourCoefficientCaption);
    Lbl_Lib_Pourcent_MO->setText(LabourPercentCaption);
    // Case 3 puts the supplies turnover and the remaining labour turnover above the base rate.
    placeRecapLines({Label5, Label6, Label7, Label8, Lbl_Lib_Pourcent_MO});
    // The labour coefficient shows three decimals here, against two in case 1.
    Label12->setText(FormatNumber(f.labourCoefficientShown, 3));
    Lbl_Nb_Pourcent_MO->setText(PercentText(f.labourPercent, 2));
    Lbl_TauxHoraireFact->setText(CentsText(f.rateBeforeMargin));
    Lbl_Marchandise->setText(EurosText(f.suppliesSales));
    Lbl_Mo->setText(EurosText(f.labourSales));
    Lbl_Total->setText(EurosText(f.totalSales));
    Lbl_MargeBen->setText(PercentText(f.marginOnSales, 0));
    Lbl_TxHoraireFactHT->setText(CentsText(f.rateWithMargin));
    Lbl_CAAnnuelHT->setText(EurosText(f.annualTurnover));
    StoreCase3(f);
}

void Tfrm_Coefficients::done(int result) {
    // closed_ makes the store happen at most once, however many times done runs. When prepare did
    // not succeed, nothing is stored.
    if (!closed_ && prepared()) {
        closed_ = true;
        // A failed store is reported, but the dialog still closes, whatever the result.
        RunGuarded([this] { StoreCurrentBillingCase(CasEnCours); }, this);
    }
    CheckedDialog::done(result);
}
