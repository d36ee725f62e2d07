#pragma once
#include <QString>
#include <QStringList>

// What the hourly-rate screen says about a billing case, sentence by sentence: if you bill
// these hours at this rate, you achieve this turnover, which covers your overheads, pays your
// contributions, gives you your profit and leaves this profit before contingencies. Read from the
// stored figures; nothing is computed that is stored.

struct RateExplanation {
    int shownCase = 0;         // 1 to 4; 0 when the case is none of these
    QString rateBeforeMargin;  // as stored, in the locale's general form
    QString marginOnSales;     // "10 %"
    QString rateWithMargin;
    bool leadingBlank = false;  // cases 1 and 3 open with an empty line
    QStringList fragments;      // each followed by three blanks
    QStringList figures;        // figure i goes with fragment i
};
RateExplanation ExplainRates(int billingCase);

// A stored number in the locale's shortest form, grouped by thousands: 47.6 "47,6".
QString StoredNumberText(double value);
