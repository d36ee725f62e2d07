#pragma once
#include <QString>

// The largest yearly amount the computations accept, for a total as for a line: a profit, the
// overheads, the contributions, the supplies. Sums of them are 64-bit.
constexpr qint64 MaxYearAmount = 999999999;

// The stored totals the billing computations start from, read from the current project in one
// go and passed to what needs them.
struct ProjectFigures {
    qint64 ProfitTotal = 0;  // 0 means no profit entered yet
    qint64 OverheadsTotal = 0;
    qint64 ContributionsTotal = 0;
    int ProductiveHours = 0;
    qint64 SuppliesTotal = 0;
    double MarginOnCost = DefaultMarginOnCost;  // percent of cost
    int MarginOnSales = DefaultMarginOnSales;   // percent of the price

    // 10 % of the price, when no margin was ever stored.
    static constexpr double DefaultMarginOnCost = 11.11;
    static constexpr int DefaultMarginOnSales = 10;
};

// The figures of the current project; the defaults without one.
ProjectFigures ReadProjectFigures();

// Refuses, with a French message naming it, a figure beyond what the computations accept.
void CheckFiguresInRange(const ProjectFigures& figures);

extern const QString NeedProfitMessage;  // "Vous devez d'abord saisir votre bénéfice\u202f!"
// The profit wanted is below 0: where to correct it.
QString NegativeProfitMessage(qint64 profit);
