#include "inputs/Contributions.h"

#include "data/Query.h"

void ComputeContributions() {
    // The contributions computation comes with the contributions screen.
}

void ClearContributions() {
    Query(QStringLiteral("Update Taux set Montant_Taux = 0 where Cle_Taux > 2")).exec();
}
