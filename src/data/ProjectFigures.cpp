/*
 * Gathers the stored totals of the open project into one ProjectFigures value, holds the messages
 * shown when the profit is missing or negative, and checks totals against MaxYearAmount before
 * computations use them.
 */
#include "data/ProjectFigures.h"

#include "data/CurrentProject.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"

ProjectFigures ReadProjectFigures() {
    ProjectFigures f;
    // With no project open the defaults stand: zero totals and the 11,11 % and 10 % margins.
    if (!ProjectOpen()) return f;
    f.ProfitTotal = QueryProfitTotal();
    f.OverheadsTotal = QueryOverheadsTotal();
    f.ContributionsTotal = QueryContributionsTotal();
    f.ProductiveHours = QueryProductiveHours();
    f.SuppliesTotal = QuerySuppliesAmount();
    // The sales margin is derived from the stored cost margin rather than read, so both come from
    // one conversion; with no stored margin both defaults stay.
    if (const std::optional<double> margin = QueryMarginOnCost()) {
        f.MarginOnCost = *margin;
        f.MarginOnSales = MarginOnCostToSales(*margin);
    }
    return f;
}

const QString NeedProfitMessage = QStringLiteral("Vous devez d'abord saisir votre bénéfice\u202f!");

QString NegativeProfitMessage(qint64 profit) {
    return QStringLiteral(
               "Le bénéfice que vous voulez gagner est négatif (%1 euros)\u00a0: les sommes "
               "«\u00a0À "
               "déduire\u00a0» dépassent vos besoins. Corrigez-les dans «\u00a0Combien je veux "
               "gagner\u202f?\u00a0»\u202f; "
               "d'ici là, ni les cotisations ni les taux horaires ne peuvent être calculés.")
        .arg(FormatNumber(double(profit)));
}

void CheckFiguresInRange(const ProjectFigures& f) {
    const std::pair<qint64, const char*> totals[] = {
        {f.ProfitTotal, "Le bénéfice souhaité"},
        {f.OverheadsTotal, "Le total des frais généraux"},
        {f.ContributionsTotal, "Le total des cotisations"},
        {f.SuppliesTotal, "Le montant des fournitures"},
    };
    // The four totals are checked against ±MaxYearAmount in the order listed and the first out of
    // range throws; hours and margins are not checked here.
    for (const auto& [amount, what] : totals)
        if (amount > MaxYearAmount || amount < -MaxYearAmount)
            throw VelmoError(QStringLiteral("%1 (%2 euros) dépasse ce que Velmo sait calculer, "
                                            "%3 euros par an\u00a0: revoyez les montants saisis.")
                                 .arg(QString::fromUtf8(what), FormatNumber(double(amount)),
                                      FormatNumber(double(MaxYearAmount))));
}
