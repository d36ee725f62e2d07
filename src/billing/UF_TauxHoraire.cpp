/*
 * Shows the hourly billing rates of the stored billing case, with the calculation written out as
 * sentences beside their figures. prepare reads the project figures and the stored case, fills the
 * hidden cost recap that F12 shows, and calls showCase, which the case labels also call. showCase
 * asks ExplainRates for the rates and the explanation lines, fills the rate panels and the three
 * memos, and resizes the memos so that every line shows.
 */
#include "billing/UF_TauxHoraire.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "billing/BillingWidgets.h"
#include "billing/HourlyRates.h"
#include "billing/TimeTotals.h"
#include "data/CurrentProject.h"
#include "data/Errors.h"
#include "data/FigureText.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/RichText.h"
#include "platform/ScreenParts.h"

namespace {

// The figures and sentences keep a readable width in a wide window.
constexpr int WidestContent = 1000;

// Builds one column of the explanation. It is bold and unwrapped, with no scroll bars and no
// focus, so the fixed size that showCase sets must hold all its text.
QTextEdit* Memo(QWidget* parent, const char* name, int width, bool rightAligned) {
    auto* m = new QTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setFrameStyle(QFrame::NoFrame);
    m->setLineWrapMode(QTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setFixedWidth(width);
    m->setFocusPolicy(Qt::NoFocus);
    QFont f = m->font();
    f.setBold(true);
    m->setFont(f);
    SetBoxColours(m, CurrentPalette().explanation);
    // Right alignment lines the sentences up against their figures, and the figures up by their
    // last digit.
    if (rightAligned) m->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    AllowOnlyNavigationKeys(m);
    return m;
}

// The width a memo needs to show its longest line.
int TextWidth(QTextEdit* memo) {
    int widest = 0;
    const QFontMetrics metrics(memo->font());
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // For example, a widest line of 400 pixels with a document margin of 4 gives 400 + 8 + 4 =
    // 412.
    return widest + 2 * int(memo->document()->documentMargin()) + 4;
}

}  // namespace

Tfrm_TauxHoraire::Tfrm_TauxHoraire(QWidget* parent) : CheckedDialog(parent) {
    setObjectName(QStringLiteral("frm_TauxHoraire"));
    setWindowTitle(QStringLiteral("Taux horaires de facturation"));

    buildCaseBand();
    buildRatePanels();
    buildExplanation();
    buildRecapAndClose();
    placeWidgets();
    OnF12(this, [this] { Grille->show(); });

    prepare([&] {
        CheckTimeGridEntered();
        figures_ = ReadProjectFigures();
        // The stored case is only a request: ExplainRates may show another, which showCase reports
        // through shownCase.
        CasEnCours = CurrentBillingCase();
        FillCostRecap(Grille, LoadCostRecap(figures_));
        showCase(CasEnCours);
    });
}

void Tfrm_TauxHoraire::buildCaseBand() {
    const CaseBand cases = MakeCaseBand(
        this, QStringLiteral("Panel4"), QStringLiteral("Panel3"), [this] { Lbl_Cas1Click(); },
        [this] { Lbl_Cas3Click(); });
    Panel2 = cases.band;
    Panel4 = cases.case1;
    Panel3 = cases.case3;
    Lbl_Cas1 = cases.label1;
    Lbl_Cas3 = cases.label3;
}

void Tfrm_TauxHoraire::buildRatePanels() {
    PN_Taux = ColouredPanel(this, "PN_Taux", CurrentPalette().hourlyRatePanel);
    Lbl_TauxHoraireFact =
        AddPanelLine(PN_Taux, "Label1", QStringLiteral("TAUX HORAIRE HT AVANT MARGE BÉNÉFICIAIRE"),
                     "Lbl_TauxHoraireFact", true);

    PN_TxFactMarge = ColouredPanel(this, "PN_TxFactMarge", CurrentPalette().hourlyMarginPanel);
    LBL_MargeBen =
        AddPanelLine(PN_TxFactMarge, "Label2", QStringLiteral("POURCENTAGE DE MARGE BÉNÉFICIAIRE"),
                     "LBL_MargeBen", true);
    Lbl_TxHoraireFactHT =
        AddPanelLine(PN_TxFactMarge, "Label3", QStringLiteral("TAUX HORAIRE HT DE FACTURATION "),
                     "Lbl_TxHoraireFactHT", true);
}

void Tfrm_TauxHoraire::buildExplanation() {
    // The sentences, their figures beside them line for line.
    PN_Explication = new QFrame(this);
    PN_Explication->setObjectName(QStringLiteral("PN_Explication"));
    SetPanelTone(PN_Explication, CurrentPalette().explanation);
    Memo1 = Memo(PN_Explication, "Memo1", 522, true);
    Memo1->setAccessibleName(QStringLiteral("Explication du taux horaire"));
    Memo2 = Memo(PN_Explication, "Memo2", 77, true);
    Memo2->setAccessibleName(QStringLiteral("Montants de l'explication"));
    // showCase clears Memo3 every time, so it only adds a narrow empty column to the right of the
    // figures.
    Memo3 = Memo(PN_Explication, "Memo3", 15, false);
    // With Maximum, the panel grows no taller than the height showCase gives the memos.
    PN_Explication->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* textRow = new QHBoxLayout(PN_Explication);
    textRow->setContentsMargins(0, 8, 0, 8);
    textRow->setAlignment(Qt::AlignTop);
    textRow->setSpacing(0);
    // The stretches on both sides centre the three memos as one block.
    textRow->addStretch();
    textRow->addWidget(Memo1);
    textRow->addWidget(Memo2);
    textRow->addWidget(Memo3);
    textRow->addStretch();
}

void Tfrm_TauxHoraire::buildRecapAndClose() {
    Grille = new Grid(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setAccessibleName(QStringLiteral("Récapitulatif des coûts"));
    PrepareCostRecapGrid(Grille);
    MakeGrowingGrid(Grille, 0);
    Grille->hide();

    Panel1 = new QPushButton(QStringLiteral("&Fermer"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoDefault(false);
    connect(Panel1, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_TauxHoraire::placeWidgets() {
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("PN_Contenu"));
    auto* column = FlushColumn(content, 10);
    column->addWidget(PN_Taux);
    column->addWidget(PN_TxFactMarge);
    column->addWidget(PN_Explication);
    column->addWidget(Grille);
    column->addStretch();
    column->addLayout(ButtonRow({Panel1}));
    auto* right = LeadingRow(content, WidestContent);
    right->setContentsMargins(14, 12, 14, 12);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2);
    main->addLayout(right, 1);
    ChainTabOrder({Lbl_Cas1, Lbl_Cas3, Grille, Panel1});
    AllowGrowth(this, QSize(897, 658));
}

void Tfrm_TauxHoraire::ActiveLabel(int num) {
    ColourCaseLabels(Lbl_Cas1, Lbl_Cas3, num);
}

void Tfrm_TauxHoraire::Lbl_Cas1Click() {
    showCase(1);
}

void Tfrm_TauxHoraire::Lbl_Cas3Click() {
    showCase(3);
}

// Hours, rates, stored numbers and coefficients each get their own format. Amount, and any other
// kind, leaves the switch and is shown in euros.
QString ExplainedFigureText(const ExplainedFigure& figure) {
    switch (figure.kind) {
        case ExplainedFigure::Hours:
            return HoursText(figure.value);
        case ExplainedFigure::Rate:
            return CentsText(figure.value);
        case ExplainedFigure::StoredNumber:
            return MoneyText(figure.value);
        case ExplainedFigure::Coefficient:
            return FormatNumber(figure.value, 3);
        case ExplainedFigure::Amount:
            break;
    }
    return EurosText(figure.value);
}

void Tfrm_TauxHoraire::showCase(int cas) {
    const RateExplanation e = ExplainRates(cas, figures_);
    // The labels take shownCase before the return, so when it is 0 the panels and memos keep
    // whatever text they had.
    ActiveLabel(e.shownCase);
    if (e.shownCase == 0) return;
    Lbl_TauxHoraireFact->setText(CentsText(e.rateBeforeMargin));
    LBL_MargeBen->setText(PercentText(e.marginOnSales, 0));
    Lbl_TxHoraireFactHT->setText(CentsText(e.rateWithMargin));
    // Fragments and figures are joined line for line into Memo1 and Memo2. A leading blank is
    // added to both, so they stay aligned.
    QStringList fragments = e.fragments, figures;
    for (const ExplainedFigure& f : e.figures) figures << ExplainedFigureText(f);
    if (e.leadingBlank) {
        fragments.prepend(QString());
        figures.prepend(QString());
    }
    Memo1->setPlainText(fragments.join(QLatin1Char('\n')));
    Memo2->setPlainText(figures.join(QLatin1Char('\n')));
    Memo3->clear();
    // Every line shows whole, without a scroll bar.
    const int height = (fragments.size() + 1) * Memo1->fontMetrics().lineSpacing() +
                       2 * int(Memo1->document()->documentMargin());
    for (QTextEdit* m : {Memo1, Memo2, Memo3}) m->setFixedHeight(height);
    // The widths never go below the 522 and 77 they were built with, and they grow to fit the
    // longest line.
    for (const auto& [memo, least] : {std::pair{Memo1, 522}, std::pair{Memo2, 77}})
        memo->setFixedWidth(std::max(least, TextWidth(memo)));
}
