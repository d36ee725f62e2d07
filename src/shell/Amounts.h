#pragma once
#include <QString>

// The texts of the main window's amounts panel.
struct AmountTexts {
    QString benefice;  // "45 000"
    QString cotisations;
    QString fraisGeneraux;
    QString margeBen;  // "10 %"
    QString fournitures;
    QString temps;    // "1 600 h"
    QString problem;  // why a billing figure could not be computed; empty when all went well
};

// Reads the stored totals, brings the contributions, supplies, time totals and coefficients up to
// date with the latest inputs (one transaction), and returns the panel texts. A billing figure
// that would divide by zero is left as stored and named in `problem`.
AmountTexts RefreshAmounts();
