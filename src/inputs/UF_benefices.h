#pragma once
#include "inputs/UF_RubricGrid.h"

// "Combien je veux gagner?": the household lines the profit must pay for, minus the amounts
// of "A déduire". Closing stores the profit; a profit of 0 clears the contributions.
class Tfrm_Benefices : public RubricScreen {
    Q_OBJECT
public:
    explicit Tfrm_Benefices(QWidget* parent = nullptr);
};
