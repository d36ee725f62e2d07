#include "shell/Amounts.h"

#include <functional>
#include <optional>

#include "billing/Coefficients.h"
#include "billing/Supplies.h"
#include "billing/TimeTotals.h"
#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"
#include "inputs/Contributions.h"

AmountTexts RefreshAmounts() {
    // Without a project the figures are the defaults and there is nothing to recompute.
    // A read-only project is shown as stored.
    const bool project = ProjectOpen() && !ProjectDatabase().readOnly();
    // The recomputations write several tables: all of it lands, with one sync, or none.
    std::optional<Transaction> transaction;
    if (project) transaction.emplace(Transaction::ReadsFirst);

    ProjectFigures f = ReadProjectFigures();
    AmountTexts t;
    // A negative profit (amounts to deduct) counts as entered but gives no contribution base (the
    // coefficients say why); contributions that cannot be computed (a total beyond what the
    // computations take) stay as stored and are said in `problem`, in the words of their screen.
    if (project && f.ProfitTotal > 0) {
        try {
            ComputeContributions(f.ProfitTotal);
            f.ContributionsTotal = QueryContributionsTotal();
        } catch (const DatabaseError&) {
            throw;
        } catch (const VelmoError& e) {
            t.problem = e.message();
        }
    }
    t.benefice = FormatNumber(f.ProfitTotal);
    t.fraisGeneraux = FormatNumber(f.OverheadsTotal);
    t.cotisations = FormatNumber(f.ContributionsTotal);
    if (project) {
        // A billing figure that cannot be computed is reported; the other steps still run.
        const std::function<void()> steps[] = {
            [&] {
                RecomputeSupplies(f);
                f.SuppliesTotal = QuerySuppliesAmount();
            },
            [&] { RecomputeTimeTotals(f.ProfitTotal, f.ContributionsTotal); },
            [&] {
                const QString problem = RecomputeCoefficients(f);
                if (!problem.isEmpty() && t.problem.isEmpty()) t.problem = problem;
            },
        };
        for (const auto& step : steps) {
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
    t.temps = FormatNumber(f.ProductiveHours) + QStringLiteral("\u00a0h");
    t.fournitures = FormatNumber(f.SuppliesTotal);
    t.margeBen = PlainNumberText(f.MarginOnSales) + QStringLiteral("\u00a0%");
    if (transaction) transaction->commit();
    return t;
}
