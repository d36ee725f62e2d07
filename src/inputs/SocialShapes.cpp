/*
 * Implements the model's rounding, percentage, progressive-rate and bracket shapes. Bracket rates
 * pass through Fraction so that each factor is rounded to 16 decimals before it is applied.
 */
#include "inputs/SocialShapes.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// A percentage as a plain factor, kept to 16 decimals as the model's unit conversion keeps it.
double Fraction(double ratePercent) {
    const double factor = ratePercent * 0.01;
    // Other factors are written with 16 fixed decimals and read back, so 6,7 % becomes the double
    // nearest 0.0670000000000000. If the read fails, the unrounded factor is kept.
    if (std::fabs(factor) >= 1 || factor == 0) return factor;  // 16 decimals hold it whole
    char text[40];
    const auto written =
        std::to_chars(text, text + sizeof text, factor, std::chars_format::fixed, 16);
    double kept = factor;
    std::from_chars(text, written.ptr, kept);
    return kept;
}

}  // namespace

double ModelRound(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The epsilon lifts a value lying just under a half. ModelRound(4.13079, 2) scales to 413.079
    // and gives 4.13, and ModelRound(2.5) gives 3.
    const double x = (value + DBL_EPSILON) * scale;
    const double below = std::floor(x);
    return (x - below >= 0.5 ? below + 1 : below) / scale;
}

double PercentOf(double ratePercent, double amount) {
    return ratePercent * amount / 100;
}

double Yearly(double monthly) {
    return monthly * 12;
}

double ProgressiveRate(const std::vector<RatePoint>& points, double base, double monthlyCeiling) {
    double low = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double high = Yearly(PercentOf(points[i].ceilingPercent, monthlyCeiling));
        // Segments are half-open. In the first segment lower equals upper, so the rate is flat
        // below the first point. A base at or past the last bound falls through to the last rate,
        // or to 0 when there are no points.
        if (base >= low && base < high) {
            const double upper = points[i].ratePercent;
            const double lower = i > 0 ? points[i - 1].ratePercent : upper;
            return lower + (base - low) * ((upper - lower) / (high - low));
        }
        low = high;
    }
    return points.empty() ? 0 : points.back().ratePercent;
}

double BracketsAmount(double base, std::initializer_list<Bracket> brackets) {
    if (base == 0) return 0;
    double amount = 0;
    double low = 0;
    for (const Bracket& b : brackets) {
        // With base 50 000 and bounds 43 891 at 7 % and 192 240 at 8 %, the amount is 3 072,37 +
        // 488,72 = 3 561,09. The loop stops at the first bound the base lies below.
        amount += (std::min(base, b.upTo) - low) * Fraction(b.ratePercent);
        if (base < b.upTo) break;
        low = b.upTo;
    }
    return amount;
}
