#include "billing/Coefficients.h"

#include "data/Numbers.h"
#include "data/Query.h"

QString CoefficientText(int billingCase, int key) {
    Query q(QStringLiteral(
        "Select Valeur from Coefficient where (Cle_Coeff = :Cle_Coeff) and (cas = :cas)"));
    q.bind(QStringLiteral("Cas"), billingCase).bind(QStringLiteral("Cle_Coeff"), key);
    q.open();
    if (q.eof()) return QStringLiteral("0");
    return PlainNumberText(q.number(0));
}

namespace {
double StoredValue(int billingCase, int key) {
    return TextToFloat(CoefficientText(billingCase, key));
}
}  // namespace

double CaseRateBeforeMargin(int billingCase) {
    switch (billingCase) {
        case 1:
            return StoredValue(1, 1);
        case 2:
            return StoredValue(2, 3);
        case 3:
            return StoredValue(3, 3);
        case 4:
            return StoredValue(4, 2);
        default:
            return 0;
    }
}

double CaseRateWithMargin(int billingCase) {
    switch (billingCase) {
        case 1:
            return StoredValue(1, 3);
        case 2:
            return StoredValue(2, 5);
        case 3:
            return StoredValue(3, 5);
        case 4:
            return StoredValue(4, 4);
        default:
            return 0;
    }
}

double CaseSuppliesCoefficient(int billingCase) {
    switch (billingCase) {
        case 1:
        case 4:
            return 1;
        case 2:
            return StoredValue(2, 2);
        case 3:
            return StoredValue(3, 2);
        default:
            return 0;
    }
}

double StoredMarginOnCost() {
    return StoredValue(1, 2);
}

void RecomputeCoefficients() {
    // The coefficients computation comes with the coefficients screen.
}
