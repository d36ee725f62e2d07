#include "shell/Amounts.h"

#include <optional>

#include "billing/Coefficients.h"
#include "billing/Supplies.h"
#include "billing/TimeTotals.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "inputs/Contributions.h"

AmountTexts RefreshAmounts() {
    // Without a project the Query functions give 0 and there is nothing to recompute.
    // A read-only project is shown as stored.
    const bool project = ProjectOpen() && !ProjectDatabase().readOnly();
    // The recomputations write several tables: all of it lands, with one sync, or none.
    std::optional<Transaction> transaction;
    if (project) transaction.emplace(Transaction::ReadsFirst);

    AmountTexts t;
    ContributionsTotal = QueryContributionsTotal();
    ProfitTotal = QueryProfitTotal();
    OverheadsTotal = QueryOverheadsTotal();
    ProductiveHours = QueryProductiveHours();
    if (project) MarginOnCost = StoredMarginOnCost();
    MarginOnSales = MarginOnCostToSales(MarginOnCost);
    SuppliesTotal = QuerySuppliesAmount();
    t.benefice = FormatNumber(ProfitTotal);
    // A negative profit (amounts to deduct) counts as entered but gives no contribution base.
    if (project && ProfitTotal > 0) {
        ComputeContributions();
        ContributionsTotal = QueryContributionsTotal();
    }
    t.fraisGeneraux = FormatNumber(OverheadsTotal);
    t.cotisations = FormatNumber(ContributionsTotal);
    if (project) {
        // A billing figure that cannot be computed is reported; the other steps still run.
        for (void (*step)() : {RecomputeSupplies, RecomputeTimeTotals, RecomputeCoefficients}) {
            try {
                Transaction stepTransaction;
                step();
                stepTransaction.commit();
            } catch (const DatabaseError&) {
                throw;
            } catch (const VelmoError& e) {
                if (t.problem.isEmpty()) t.problem = e.message();
            }
        }
    }
    t.temps = FormatNumber(ProductiveHours) + QStringLiteral(" h");
    t.fournitures = FormatNumber(SuppliesTotal);
    t.margeBen = PlainNumberText(MarginOnSales) + QStringLiteral(" %");
    if (transaction) transaction->commit();
    return t;
}
