#pragma once

// The stored totals the billing computations start from, read from the current project in one
// go and passed to what needs them.
struct ProjectFigures {
    int ProfitTotal = 0;  // 0 means no profit entered yet
    int OverheadsTotal = 0;
    int ContributionsTotal = 0;
    int ProductiveHours = 0;
    int SuppliesTotal = 0;
    double MarginOnCost = DefaultMarginOnCost;  // percent of cost
    int MarginOnSales = DefaultMarginOnSales;   // percent of the price

    // 10 % of the price, when no margin was ever stored.
    static constexpr double DefaultMarginOnCost = 11.11;
    static constexpr int DefaultMarginOnSales = 10;
};

// The figures of the current project; the defaults without one.
ProjectFigures ReadProjectFigures();
