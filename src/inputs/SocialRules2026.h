#pragma once
#include <QString>
#include <array>
#include <vector>

#include "inputs/SocialShapes.h"

// The contributions of a craftsman running an individual business taxed at income tax (not a
// micro-entrepreneur) at the rules of 1 January 2026, line by line and to the euro as the social
// bodies' open model computes them (tests/data/social_rules_2026.csv, tools/social-model).

// The figures of the set, those the user may edit; the defaults are the model's for 2026.
// Rates in percent; "Ceilings" are multiples of the annual ceiling, "MinimumBase" percents of it.
struct SocialRules2026 {
    double ceiling = 48060;      // plafond annuel de la sécurité sociale, euros
    double minimumWage = 12.02;  // SMIC horaire, euros

    // Maladie-maternité: a rate rising with the income on the first ceilings, a flat one beyond.
    std::vector<RatePoint> healthRates{{40, 0}, {60, 4}, {110, 6.7}, {500, 6.7}};
    double healthCeilings = 5;
    double healthRateAbove = 6.5;
    double healthMinimumBase = 40;  // also the base of the sickness benefits

    double sicknessBenefitsRate = 0.5;  // indemnités journalières, deducted from health
    double sicknessBenefitsCeilings = 5;

    double basicPensionRate = 17.75;
    double basicPensionCeilings = 1;
    double basicPensionRateAbove = 0.6;
    double basicPensionMinimumHours = 450;  // minimum base: hours at the minimum wage

    double supplementaryPensionCeiling = 43891;  // end of the first tranche, euros a year
    double supplementaryPensionRate = 7;
    double supplementaryPensionRateAbove = 8;
    double supplementaryPensionCeilings = 4;  // end of the second tranche

    double invalidityRate = 1.3;
    double invalidityMinimumBase = 11.5;
    double invalidityCeilings = 1;

    std::vector<RatePoint> familyAllowanceRates{{110, 0}, {140, 3.1}};

    double csgDeductibleRate = 6.8;
    double csgNonDeductibleRate = 2.9;  // CSG and CRDS not deductible
    double trainingRate = 0.29;         // of the ceiling, whatever the income
};

enum class SocialLineId {
    Health,
    SicknessBenefits,
    BasicPension,
    SupplementaryPension,
    InvalidityDeath,
    FamilyAllowances,
    CsgCrds,
    Training
};
constexpr int SocialLineCount = 8;

struct SocialLine {
    SocialLineId id;
    QString label;  // "Maladie-maternité"
    QString rate;   // as the detail view shows it: "4,75 %", "17,75 % puis 0,60 %"
    double amount;  // whole euros
};

struct SocialContributions {
    std::array<SocialLine, SocialLineCount> lines;  // in the order of SocialLineId
    double total;
};

// A rate as the detail view shows it: "4,75 %", "0 %" (two decimals, a no-break space).
QString SocialRateText(double percent);

// What is wrong with the figures, in French; empty when they can be used.
QString SocialRules2026Problem(const SocialRules2026& rules);

// The contributions on `income`, the "revenu professionnel": the profit plus the user's lists.
// Throws VelmoError when the figures are refused or the income is not a number.
SocialContributions ComputeSocialRules2026(const SocialRules2026& rules, double income);
