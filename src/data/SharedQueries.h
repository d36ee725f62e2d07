#pragma once
#include <QString>
#include <optional>

// Stored totals: 0 without any query when no project is current.
qint64 QueryProfitTotal();
qint64 QueryOverheadsTotal();
qint64 QueryContributionsTotal();
int QueryProductiveHours();  // a count of the time grid, held within the year
qint64 QuerySuppliesAmount();
// The profit margin stored in percent of cost; none when never stored.
std::optional<double> QueryMarginOnCost();
// The billing case chosen last on the coefficient screen; 0 when none.
int CurrentBillingCase();

// The entrepreneur's details (several lines).
QString LoadContactMemo();
void SaveContactMemo(const QString& text);

// Table parametre by key (1: the entrepreneur's details); the empty text when absent.
QString LoadParameter(int key);
// Writes one parameter, inside the caller's transaction; nothing when it is unchanged.
void StoreParameter(int key, const QString& text);
