#include "billing/Supplies.h"

void RecomputeSupplies() {
    // The supplies recomputation comes with the supplies purchase dialog.
}
