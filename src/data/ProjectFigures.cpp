#include "data/ProjectFigures.h"

#include "data/CurrentProject.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"

ProjectFigures ReadProjectFigures() {
    ProjectFigures f;
    if (!ProjectOpen()) return f;
    f.ProfitTotal = QueryProfitTotal();
    f.OverheadsTotal = QueryOverheadsTotal();
    f.ContributionsTotal = QueryContributionsTotal();
    f.ProductiveHours = QueryProductiveHours();
    f.SuppliesTotal = QuerySuppliesAmount();
    if (const std::optional<double> margin = QueryMarginOnCost()) {
        f.MarginOnCost = *margin;
        f.MarginOnSales = MarginOnCostToSales(*margin);
    }
    return f;
}
