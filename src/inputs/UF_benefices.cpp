/*
 * Gives the profit screen its RubricScreenLayout: the nine category captions, the total caption,
 * negative grid amounts and the chart title. Everything else comes from RubricScreen.
 */
#include "inputs/UF_benefices.h"

namespace {
RubricScreenLayout ProfitScreenLayout() {
    RubricScreenLayout s;
    s.rubric = ProfitRubric;
    s.caption = QStringLiteral("Bénéfice");
    s.categories = {
        QStringLiteral("Maison"),  QStringLiteral("Voiture"),  QStringLiteral("Enfants"),
        QStringLiteral("Madame"),  QStringLiteral("Monsieur"), QStringLiteral("Famille"),
        QStringLiteral("Animaux"), QStringLiteral("Divers"),   QStringLiteral("À déduire")};
    s.totalCaption = QStringLiteral("Total Bénéfice");
    // Category numbers start at 1 and follow the list order, so this opens on Maison.
    s.openingCategory = 1;
    s.negativeAmounts = true;
    s.chartTitle = QStringLiteral("Répartition du bénéfice d'un montant de ");
    s.chartBars = 8;  // no bar for the deductions
    return s;
}
}  // namespace

Tfrm_Benefices::Tfrm_Benefices(QWidget* parent) : RubricScreen(ProfitScreenLayout(), parent) {
    setObjectName(QStringLiteral("frm_Benefices"));
}
