#pragma once

// Recomputes the contributions of table Taux from ProfitTotal and the user's lists.
void ComputeContributions();
// Clears every computed and entered contribution amount (profit back to 0).
void ClearContributions();
