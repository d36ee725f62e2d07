/*
 * Checks a set of 2026 contribution figures and computes, from a yearly income, eight contribution
 * lines, each with the rate text it shows. ComputeSocialRules2026 first refuses a non-finite
 * income and any set that SocialRules2026Problem rejects. It then builds every bound from the
 * monthly ceiling and forms each line with the shared shapes. Health uses the sickness amount, and
 * CSG-CRDS uses all the amounts before it, so the steps must stay in this order.
 */
#include "inputs/SocialRules2026.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/Errors.h"

namespace {

const QString Puis = QStringLiteral(" puis ");

// Joins the two rates with " puis " only when the base passes the first bound; for example 17,75
// and 0,6 give "17,75 % puis 0,60 %".
QString RatesText(double first, double then, bool both) {
    return both ? SocialRateText(first) + Puis + SocialRateText(then) : SocialRateText(first);
}

struct Figure {
    double value;
    const char* name;
};

// `message` naming the first figure not accepted; empty when all are.
QString FirstRefused(std::initializer_list<Figure> figures, bool (*accepted)(double),
                     const char* message) {
    // Figures are checked in list order, so the message names the first refused one.
    for (const Figure& f : figures)
        if (!accepted(f.value)) return QString::fromUtf8(message).arg(QString::fromUtf8(f.name));
    return QString();
}

QString PointsProblem(const std::vector<RatePoint>& points, const QString& name) {
    if (points.empty())
        return QStringLiteral("Le taux «\u00a0%1\u00a0» n'a aucun palier.").arg(name);
    // Starting from 0 makes the first ceiling strictly positive, and each later ceiling must
    // exceed the one before. The negated tests also refuse NaN, because NaN fails every
    // comparison.
    double previous = 0;
    for (const RatePoint& p : points) {
        if (!(p.ceilingPercent > previous))
            return QStringLiteral(
                       "Les paliers du taux «\u00a0%1\u00a0» doivent aller en croissant, au-delà "
                       "de 0 %.")
                .arg(name);
        if (!(p.ratePercent >= 0 && p.ratePercent <= 100))
            return QStringLiteral(
                       "Les taux «\u00a0%1\u00a0» doivent être compris entre 0 et 100 %.")
                .arg(name);
        previous = p.ceilingPercent;
    }
    return QString();
}

}  // namespace

QString SocialRateText(double percent) {
    // Zero is shown without decimals. Any other rate takes two decimals with a decimal comma, so
    // 0.6 becomes "0,60 %".
    if (percent == 0) return QStringLiteral("0\u00a0%");
    return QString::number(percent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral("\u00a0%");
}

QString SocialRules2026Problem(const SocialRules2026& r) {
    // The checks run in a fixed order and only the first failure is reported. Each condition is
    // negated so that a NaN figure is refused too.
    if (!(r.ceiling >= 1 && r.ceiling < 1e9))
        return QStringLiteral(
            "Le plafond annuel de la sécurité sociale doit être compris entre 1 et 999 999 999 "
            "€.");
    if (!(r.minimumWage >= 0 && r.minimumWage < 1e6))
        return QStringLiteral("Le SMIC horaire doit être un montant positif.");

    QString problem = FirstRefused(
        {
            {r.healthRateAbove, "Maladie-maternité au-delà des plafonds"},
            {r.sicknessBenefitsRate, "Indemnités journalières"},
            {r.basicPensionRate, "Retraite de base"},
            {r.basicPensionRateAbove, "Retraite de base au-delà du plafond"},
            {r.supplementaryPensionRate, "Retraite complémentaire"},
            {r.supplementaryPensionRateAbove, "Retraite complémentaire, 2e tranche"},
            {r.invalidityRate, "Invalidité-décès"},
            {r.csgDeductibleRate, "CSG déductible"},
            {r.csgNonDeductibleRate, "CSG-CRDS non déductible"},
            {r.trainingRate, "Formation professionnelle"},
        },
        [](double rate) { return rate >= 0 && rate <= 100; },
        "Le taux «\u00a0%1\u00a0» doit être compris entre 0 et 100 %.");
    if (!problem.isEmpty()) return problem;
    problem = FirstRefused(
        {
            {r.healthCeilings, "Maladie-maternité"},
            {r.sicknessBenefitsCeilings, "Indemnités journalières"},
            {r.basicPensionCeilings, "Retraite de base"},
            {r.supplementaryPensionCeilings, "Retraite complémentaire"},
            {r.invalidityCeilings, "Invalidité-décès"},
        },
        [](double ceilings) { return ceilings > 0 && ceilings <= 100; },
        "Le nombre de plafonds de «\u00a0%1\u00a0» doit être compris entre 0 et 100, 0 exclu.");
    if (!problem.isEmpty()) return problem;

    // The minimum bases are percents of the ceiling while the limits are multiples of it, hence
    // the factor 100. With the defaults, 40 % is compared against 5 ceilings, which is 500 %.
    if (!(r.healthMinimumBase >= 0 && r.healthMinimumBase <= 100 * r.sicknessBenefitsCeilings))
        return QStringLiteral(
            "L'assiette minimale de la maladie doit être comprise entre 0 et la limite des "
            "indemnités journalières.");
    if (!(r.invalidityMinimumBase >= 0 && r.invalidityMinimumBase <= 100 * r.invalidityCeilings))
        return QStringLiteral(
            "L'assiette minimale de l'invalidité-décès doit être comprise entre 0 et sa limite.");
    if (!(r.basicPensionMinimumHours >= 0 && r.basicPensionMinimumHours <= 8784))
        return QStringLiteral(
            "L'assiette minimale de la retraite de base doit être comprise entre 0 et 8 784 "
            "heures.");
    // The first tranche must end before the second one does. With the defaults this compares 43
    // 891 € against 4 × 48 060 = 192 240 €.
    if (!(r.supplementaryPensionCeiling > 0 &&
          r.supplementaryPensionCeiling < r.supplementaryPensionCeilings * r.ceiling))
        return QStringLiteral(
            "Le plafond de la retraite complémentaire doit être positif et inférieur à la limite "
            "de sa 2e tranche.");

    problem = PointsProblem(r.healthRates, QStringLiteral("Maladie-maternité"));
    if (!problem.isEmpty()) return problem;
    return PointsProblem(r.familyAllowanceRates, QStringLiteral("Allocations familiales"));
}

SocialContributions ComputeSocialRules2026(const SocialRules2026& r, double income) {
    if (!std::isfinite(income))
        throw VelmoError(QStringLiteral("Le revenu professionnel n'est pas un nombre."));
    const QString problem = SocialRules2026Problem(r);
    if (!problem.isEmpty()) throw VelmoError(problem);

    constexpr double Infinite = std::numeric_limits<double>::infinity();
    const double monthly = r.ceiling / 12;
    const double base = std::max(income, 0.0);  // a deficit owes no more than nothing
    // With the default ceiling, monthly is 4 005 € and the health minimum is 40 % of 48 060 = 19
    // 224 €. The health line and the sickness benefits both use this minimum.
    const double healthMinimum =
        ModelRound(PercentOf(r.healthMinimumBase, ModelRound(Yearly(monthly))));

    // The rate on the base capped at `capMonthly` a month, then raised to `minimum` a year; the
    // model takes the rate of the monthly cap and makes it yearly after.
    const auto cappedAmount = [&](double rate, double capMonthly, double minimum) {
        // Above the yearly cap, the rate applies to the monthly cap and the result is multiplied
        // by 12. Otherwise it applies to the base, raised to the minimum. For sickness with the
        // defaults, 30 000 € pays 0,5 % of 30 000 = 150 €, and an income of 0 pays 0,5 % of 19 224
        // = 96 €.
        if (base > Yearly(capMonthly)) return ModelRound(Yearly(PercentOf(rate, capMonthly)));
        return ModelRound(PercentOf(rate, std::max(base, minimum)));
    };

    const double sickness =
        cappedAmount(r.sicknessBenefitsRate, r.sicknessBenefitsCeilings * monthly, healthMinimum);

    // Health: the rate of the income, rounded to 0,01 %, on the first ceilings, a flat rate
    // beyond; the sickness benefits come out of it.
    const double healthRate = ModelRound(ProgressiveRate(r.healthRates, base, monthly), 2);
    const double healthBound = Yearly(r.healthCeilings * monthly);
    const double healthBase = std::max(base, healthMinimum);
    const double health = ModelRound(std::max(
        BracketsAmount(healthBase, {{healthBound, healthRate}, {Infinite, r.healthRateAbove}}) -
            sickness,
        0.0));

    // With the defaults, 450 hours at 12,02 € give a minimum pension base of 5 409 €.
    const double pensionMinimum = ModelRound(r.basicPensionMinimumHours * r.minimumWage);
    const double pensionBase = std::max(base, pensionMinimum);
    const double pensionBound = Yearly(r.basicPensionCeilings * monthly);
    const double basicPension = ModelRound(BracketsAmount(
        pensionBase, {{pensionBound, r.basicPensionRate}, {Infinite, r.basicPensionRateAbove}}));

    // This line uses the income with no minimum base, and nothing more is due above the end of the
    // second tranche.
    const double supplementary = ModelRound(BracketsAmount(
        base,
        {{r.supplementaryPensionCeiling, r.supplementaryPensionRate},
         {Yearly(r.supplementaryPensionCeilings * monthly), r.supplementaryPensionRateAbove}}));

    // With the defaults, 11,5 % of 4 005 € made yearly is 5 526,90 €, which rounds to a minimum
    // base of 5 527 €.
    const double invalidity =
        cappedAmount(r.invalidityRate, r.invalidityCeilings * monthly,
                     ModelRound(Yearly(PercentOf(r.invalidityMinimumBase, monthly))));

    // Unlike the health rate, this rate is not rounded before use. With the defaults it is 0 below
    // 52 866 €, 3,1 % from 67 284 € on, and linear in between.
    const double familyRate = ProgressiveRate(r.familyAllowanceRates, base, monthly);
    const double family = ModelRound(PercentOf(familyRate, base));

    // CSG and CRDS are due on the income with the contributions added back.
    const double contributions =
        health + sickness + basicPension + supplementary + invalidity + family;
    // The base starts from the income rather than the clamped base, so a deficit lowers it, but it
    // is held at 0. The two CSG parts are rounded separately before they are added.
    const double csgBase = std::max(income + contributions, 0.0);
    const double csg = ModelRound(PercentOf(r.csgNonDeductibleRate, csgBase)) +
                       ModelRound(PercentOf(r.csgDeductibleRate, csgBase));

    // The amount depends only on the ceiling: 0,29 % of 4 005 €, times 12, is 139,37, so 139 € at
    // any income.
    const double training = ModelRound(Yearly(PercentOf(r.trainingRate, monthly)));

    // The health rate shown is net of the sickness benefits rate, which has its own line, and it
    // is never shown below 0.
    const double healthShown = std::max(healthRate - r.sicknessBenefitsRate, 0.0);
    SocialContributions result{
        {{
            {SocialLineId::Health, QStringLiteral("Maladie-maternité"),
             RatesText(healthShown, r.healthRateAbove, healthBase > healthBound), health},
            {SocialLineId::SicknessBenefits, QStringLiteral("Indemnités journalières"),
             SocialRateText(r.sicknessBenefitsRate), sickness},
            {SocialLineId::BasicPension, QStringLiteral("Retraite de base"),
             RatesText(r.basicPensionRate, r.basicPensionRateAbove, pensionBase > pensionBound),
             basicPension},
            {SocialLineId::SupplementaryPension, QStringLiteral("Retraite complémentaire"),
             RatesText(r.supplementaryPensionRate, r.supplementaryPensionRateAbove,
                       base > r.supplementaryPensionCeiling),
             supplementary},
            {SocialLineId::InvalidityDeath, QStringLiteral("Invalidité-décès"),
             SocialRateText(r.invalidityRate), invalidity},
            {SocialLineId::FamilyAllowances, QStringLiteral("Allocations familiales"),
             SocialRateText(familyRate), family},
            {SocialLineId::CsgCrds, QStringLiteral("CSG-CRDS"),
             SocialRateText(r.csgDeductibleRate + r.csgNonDeductibleRate), csg},
            {SocialLineId::Training, QStringLiteral("Formation professionnelle"),
             SocialRateText(r.trainingRate) + QStringLiteral(" du plafond"), training},
        }},
        0};
    for (const SocialLine& line : result.lines) result.total += line.amount;
    return result;
}
