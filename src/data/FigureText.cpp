/*
 * Figures become display text: FormatNumber at a fixed count of decimals, then the unit after a
 * no-break space, U+00A0.
 */
#include "data/FigureText.h"

#include <cmath>

#include "data/Numbers.h"

namespace {
QString WithUnit(const QString& figure, const char* unit) {
    return figure + QChar(0x00A0) + QString::fromUtf8(unit);
}
}  // namespace

QString EurosText(double value) {
    return WithUnit(FormatNumber(value, 0), "€");
}

QString CentsText(double value) {
    return WithUnit(FormatNumber(value, 2), "€");
}

// Decides on the value rounded as shown at two decimals: 4,999 becomes 5,00, which is whole, so
// the text is "5 €".
QString MoneyText(double value) {
    return RoundAsShown(value, 2) == std::trunc(RoundAsShown(value, 2)) ? EurosText(value)
                                                                        : CentsText(value);
}

QString HoursText(double value) {
    return WithUnit(FormatNumber(value, 0), "h");
}

QString PercentText(double value, int decimals) {
    return WithUnit(FormatNumber(value, decimals), "%");
}
