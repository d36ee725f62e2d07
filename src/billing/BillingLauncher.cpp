/*
 * Opens each billing screen as a modal dialog with the given parent and caption. One template
 * helper does the work, and each public function only picks the screen type.
 */
#include "billing/BillingLauncher.h"

#include <memory>

#include "billing/UF_Achat.h"
#include "billing/UF_Coefficients.h"
#include "billing/UF_SaisieMargeBen.h"
#include "billing/UF_Synthese.h"
#include "billing/UF_TauxHoraire.h"
#include "billing/UF_temps.h"

namespace {
// The unique_ptr deletes the screen once exec returns, whatever the user chose. exec blocks until
// the dialog closes.
template <typename Screen>
void OpenScreen(QWidget* parent, const QString& caption) {
    auto screen = std::make_unique<Screen>(parent);
    screen->setWindowTitle(caption);
    screen->exec();
}
}  // namespace

void OpenProductiveTimeFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_Temps>(parent, caption);
}

void OpenCoefficientsFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_Coefficients>(parent, caption);
}

void OpenHourlyRatesFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_TauxHoraire>(parent, caption);
}

void OpenSuppliesFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_Achat>(parent, caption);
}

void OpenSynthesisFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_Synthese>(parent, caption);
}

void OpenMarginFunction(QWidget* parent, const QString& caption) {
    OpenScreen<Tfrm_saisiemargeben>(parent, caption);
}
