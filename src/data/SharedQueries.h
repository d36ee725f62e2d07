#pragma once
#include <QString>

// Stored totals: 0 without any query when no project is current.
int QueryProfitTotal();
int QueryOverheadsTotal();
int QueryContributionsTotal();
int QueryProductiveHours();
int QuerySuppliesAmount();
// The billing case chosen last on the coefficient screen; 0 when none.
int CurrentBillingCase();

// The entrepreneur's details (several lines).
QString LoadContactMemo();
void SaveContactMemo(const QString& text);
