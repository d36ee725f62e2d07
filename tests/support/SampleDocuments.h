#pragma once
#include "documents/ClientDocument.h"

// Client documents for the tests and the benchmarks.

DocumentLine SampleLine(const QString& designation, double quantity, const QString& unit,
                        double unitPrice, double vat = 20);
SellerIdentity SamplePlumber();
// The worked example as its client receives it: 1 500 / 550 / 200 / 550 HT, 3 360 TTC.
ClientDocument SampleQuote();
// 40 lines at odd amounts, priced at 1 + margin / 100: hours at odd rates, supplies sold as a
// whole, VAT at 5,5, 10 and 20 %.
ClientDocument FortyLineQuote(double margin);
double FortyLineBase(int line);  // the amount of line `line` before the margin, in euros
