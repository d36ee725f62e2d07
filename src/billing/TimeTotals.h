#pragma once
#include <QString>

// Derives the four Total_Temps values from the time counts and the owner's pay.
void RecomputeTimeTotals();
// One Total_Temps value as text: keys 1 and 2 "%.2n %", keys 3 and 4 the whole part.
QString TimeTotalText(int key);
