#pragma once
#include <QString>

// How every screen writes a figure: grouped by thousands in the user's locale, its unit after a
// no-break space, so that a figure and its unit never part.
QString EurosText(double value);  // whole euros: "12 800 €"
QString CentsText(double value);  // with cents: "47,60 €"
QString MoneyText(double value);  // cents only when there are: "5 000 €", "5,50 €"
QString HoursText(double value);  // "1 400 h"
QString PercentText(double value, int decimals);  // "86,00 %"
