#pragma once
#include <initializer_list>
#include <vector>

// The few shapes of the social bodies' open model. The model computes in binary floating point
// and rounds each line to the euro, so where an exact amount ends in half a euro the last bits of
// a product decide the side: a percentage is applied as rate × amount / 100 and a bracket's rate
// as a factor kept to 16 decimals, as the model does. Its other steps (unit conversions, the share
// of the year worked) move no line of a whole-euro income from 0 to 250 000 €, every one of which
// was checked. Rates in percent, amounts in euros a year unless said otherwise.

// Rounded to `decimals` places, halves up, as the model rounds (after adding the machine epsilon).
double ModelRound(double value, int decimals = 0);
// `ratePercent` % of `amount`.
double PercentOf(double ratePercent, double amount);
// A year of a monthly amount.
double Yearly(double monthly);

// A rate moving linearly between points placed in percent of the ceiling (the model takes the
// ceiling monthly and makes the bounds yearly): below the first point the first rate, from the
// last point on the last rate. The points are in increasing order.
struct RatePoint {
    double ceilingPercent;
    double ratePercent;
};
double ProgressiveRate(const std::vector<RatePoint>& points, double base, double monthlyCeiling);

// A schedule of brackets: each rate applies to the part of the base between the previous bound
// and its own. Bounds in yearly euros, increasing; nothing is due above the last one. The base
// is not negative.
struct Bracket {
    double upTo;
    double ratePercent;
};
double BracketsAmount(double base, std::initializer_list<Bracket> brackets);
