#pragma once

// Brings the stored supplies figures in line with the purchase inputs.
void RecomputeSupplies();
