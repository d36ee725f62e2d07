/*
 * Opens the input screens as modal dialogs. Each screen is owned by a unique_ptr and destroyed
 * once exec returns. Profit and overheads pass through one template, which may first put the
 * known-amount question; the contributions screen opens directly.
 */
#include "inputs/InputsLauncher.h"

#include <memory>

#include "inputs/Rubrics.h"
#include "inputs/UF_Cotisations.h"
#include "inputs/UF_FraisGeneraux.h"
#include "inputs/UF_Saisie.h"
#include "inputs/UF_benefices.h"

namespace {
template <typename Screen>
void OpenRubricFunction(int rubric, QWidget* parent, const QString& caption) {
    // "0" appears both when no total is stored and when the stored total displays as zero. The
    // question is put in either case, and when AskKnownAmount returns true the screen never opens.
    if (RubricTotalText(rubric) == QLatin1String("0") && AskKnownAmount(rubric, parent)) return;
    auto screen = std::make_unique<Screen>(parent);
    screen->setWindowTitle(caption);
    // Maximised through its state, not showMaximized(): a dialog already visible when exec()
    // starts would not become modal.
    screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    screen->exec();
}
}  // namespace

void OpenProfitFunction(QWidget* parent, const QString& caption) {
    OpenRubricFunction<Tfrm_Benefices>(ProfitRubric, parent, caption);
}

void OpenOverheadsFunction(QWidget* parent, const QString& caption) {
    OpenRubricFunction<Tfrm_FraisGeneraux>(OverheadsRubric, parent, caption);
}

void OpenContributionsFunction(QWidget* parent, const QString& caption) {
    auto screen = std::make_unique<Tfrm_Cotisations>(parent);
    screen->setWindowTitle(caption);
    screen->exec();
}
