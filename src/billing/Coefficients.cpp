#include "billing/Coefficients.h"

#include "data/Query.h"

void RecomputeCoefficients() {
    // The coefficients computation comes with the coefficients screen.
}

double StoredMarginOnCost() {
    Query q(QStringLiteral("Select Valeur from Coefficient where cas = 1 and cle_coeff = 2"));
    q.open();
    return q.number(QStringLiteral("Valeur"));
}
