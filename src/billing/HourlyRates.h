#pragma once
#include <QStringList>
#include <QVector>

#include "data/ProjectFigures.h"

// What the hourly-rate screen says about a billing case, sentence by sentence: if you bill
// these hours at this rate, you achieve this turnover, which covers your overheads, pays your
// contributions, gives you your profit and leaves this profit before contingencies. Read from the
// stored figures; nothing is computed that is stored.

// A figure beside a sentence and how the screen writes it.
struct ExplainedFigure {
    enum Kind {
        Hours,         // whole, grouped, " h"
        Amount,        // whole euros, grouped
        Rate,          // two decimals, as every screen shows a rate: 47,60
        StoredNumber,  // as stored, shortest, grouped: 5 000
        Coefficient,   // three decimals
    };
    double value = 0;
    Kind kind = Amount;
};

struct RateExplanation {
    int shownCase = 0;  // 1 to 4; 0 when the case is none of these
    double rateBeforeMargin = 0;
    int marginOnSales = 0;
    double rateWithMargin = 0;
    bool leadingBlank = false;         // cases 1 and 3 open with an empty line
    QStringList fragments;             // each followed by three blanks
    QVector<ExplainedFigure> figures;  // figure i goes with fragment i
};
RateExplanation ExplainRates(int billingCase, const ProjectFigures& figures);
