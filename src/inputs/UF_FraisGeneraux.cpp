/*
 * The overheads screen is a RubricScreen with seven categories and an extra help button in the
 * bottom strip that opens the depreciation dialog. Selecting the depreciation category slides the
 * button across the strip. Resize events put it back at its home position unless a slide is
 * running. The dialog reports into the grid's current row under the year column.
 */
#include "inputs/UF_FraisGeneraux.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include "inputs/UF_CalculAmort.h"
#include "platform/Grid.h"
#include "platform/Guard.h"
#include "platform/ScreenParts.h"

namespace {
const QString HelpCaption = QStringLiteral("Aide au calcul de l'amortissement");
constexpr int DepreciationCategory = 4;
// Start and end of the slide, as x positions in pixels within the bottom strip.
constexpr int AnimationStart = 100;
constexpr int AnimationEnd = 640;

RubricScreenLayout OverheadsScreenLayout() {
    RubricScreenLayout s;
    s.rubric = OverheadsRubric;
    s.caption = QStringLiteral("Frais généraux");
    s.categories = {QStringLiteral("Locaux"),     QStringLiteral("Véhicules"),
                    QStringLiteral("Missions"),   QStringLiteral("Amort."),
                    QStringLiteral("Assurances"), QStringLiteral("Autres"),
                    QStringLiteral("Divers")};
    s.totalCaption = QStringLiteral("Total Frais généraux");
    s.openingCategory = OverheadsEstimateCategory;
    s.negativeAmounts = false;
    s.chartTitle = QStringLiteral("Répartition des frais généraux d'un montant de ");
    s.chartBars = 7;
    return s;
}
}  // namespace

Tfrm_FraisGeneraux::Tfrm_FraisGeneraux(QWidget* parent)
    : RubricScreen(OverheadsScreenLayout(), parent) {
    setObjectName(QStringLiteral("frm_FraisGeneraux"));
    BBTN_AideAmort = new QPushButton(HelpCaption, bottomStrip());
    BBTN_AideAmort->setObjectName(QStringLiteral("BBTN_AideAmort"));
    BBTN_AideAmort->setAutoDefault(false);
    const QSize size = BBTN_AideAmort->sizeHint().expandedTo(QSize(160, 0));
    BBTN_AideAmort->setFixedSize(size.width() + 12, size.height());
    BBTN_AideAmort->move(homeLeft(), 2);
    bottomStrip()->installEventFilter(this);
    connect(BBTN_AideAmort, &QPushButton::clicked, this,
            Guarded([this] { BBTN_AideAmortClick(); }));
    ChainTabOrder({BBTN_Graphique, BBTN_AideAmort, Memo1});
}

// Right edge of the strip less the button width and a 12-pixel margin, clamped to 0..640. For
// example, a strip of 800 and a button of 172 give 800 − 172 − 12 = 616.
int Tfrm_FraisGeneraux::homeLeft() const {
    return qMax(0, qMin(AnimationEnd, bottomStrip()->width() - BBTN_AideAmort->width() - 12));
}

bool Tfrm_FraisGeneraux::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bottomStrip() && event->type() == QEvent::Resize && !animating_)
        BBTN_AideAmort->move(homeLeft(), BBTN_AideAmort->y());
    return RubricScreen::eventFilter(watched, event);
}

void Tfrm_FraisGeneraux::categorySelected(int category) {
    if (category == DepreciationCategory) animateHelpButton();
}

void Tfrm_FraisGeneraux::animateHelpButton() {
    if (animating_) return;
    animating_ = true;
    BBTN_AideAmort->setText(QStringLiteral("AIDE"));
    const int right = homeLeft();
    // Makes 541 steps of at least 2 ms each, so at least about 1.1 seconds. The button stops at
    // its home position, or at 100 when home lies left of 100.
    for (int x = AnimationStart; x <= AnimationEnd; ++x) {
        BBTN_AideAmort->move(qMin(x, qMax(right, AnimationStart)), BBTN_AideAmort->y());
        QThread::msleep(2);
        // Paint only: a click during the slide waits until it is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    BBTN_AideAmort->setText(HelpCaption);
    BBTN_AideAmort->move(homeLeft(), BBTN_AideAmort->y());
    animating_ = false;
}

void Tfrm_FraisGeneraux::BBTN_AideAmortClick() {
    Grille->commitEdit();
    Tfrm_CalculAmort dialog(this);
    // The amount goes to the line the grid is on, as if typed under "ANN".
    const int row = Grille->currentRow();
    // A target is set only for a named row inside the nature rows. Otherwise the dialog opens
    // without one and its report button stays disabled.
    if (row >= 0 && row < NatureRowCount && sheet().row(row).named())
        dialog.setTargetLine(sheet().row(row).name, [this, row](qint64 euros) {
            typeAmount(row, YearColumn, QString::number(euros));
            Grille->setCurrentCell(row, YearColumn);
        });
    dialog.exec();
}
