/*
 * Builds, for one billing case, the sentence fragments and matching figures that the hourly-rate
 * screen lays out line by line. ExplainRates reads the cost recap, the productive hours, the
 * stored rates and, for cases with supplies, the stored supplies slots. The local Lines helper
 * appends each fragment together with its figure, keeping both lists index-aligned. Cases 1 and 3
 * end with the profit left before contingencies; cases 2 and 4 end with the profit line.
 */
#include "billing/HourlyRates.h"

#include "billing/Coefficients.h"
#include "billing/TimeTotals.h"
#include "data/Numbers.h"

namespace {

// Holds a reference to the explanation it fills, so it must not outlive it; here it lives inside
// ExplainRates.
class Lines {
public:
    explicit Lines(RateExplanation& e) : e_(e) {}
    // Every line goes through this call, which appends to fragments and figures together; this is
    // what keeps index i of one list matching index i of the other. The kind defaults to Amount.
    void add(const QString& fragment, double value,
             ExplainedFigure::Kind kind = ExplainedFigure::Amount) {
        e_.fragments << fragment + QStringLiteral("   ");
        e_.figures.append({value, kind});
    }

private:
    RateExplanation& e_;
};

}  // namespace

RateExplanation ExplainRates(int billingCase, const ProjectFigures& figures) {
    RateExplanation e;
    // Any case outside this range returns a default explanation, with shownCase 0 and no lines.
    if (billingCase < CaseWithoutSupplies || billingCase > OldCaseUnbilledSupplies) return e;
    e.shownCase = billingCase;
    const CostRecap recap = LoadCostRecap(figures);
    const qint64 o = recap.overheads;
    const qint64 c = figures.ContributionsTotal;
    const qint64 p = figures.ProfitTotal;
    // The same stored hours that LoadBillingBase divides by.
    const int h = StoredTimeCount(ProductiveHoursKey);
    e.marginOnSales = figures.MarginOnSales;
    // The rates are read as stored, not recomputed; slots never written read as 0.
    e.rateWithMargin = CaseRateWithMargin(billingCase);
    e.rateBeforeMargin = CaseRateBeforeMargin(billingCase);
    Lines lines(e);
    const QString hoursFragment =
        QStringLiteral("Si vous facturez dans l'année un nombre d'heures de travail égal à ");
    const QString rateFragment = QStringLiteral("à un taux horaire de ");
    const QString turnoverFragment = QStringLiteral("vous réaliserez un chiffre d'affaires de ");
    const QString contributionsFragment =
        QStringLiteral("de payer vos cotisations sociales qui sont de ");
    const QString profitFragment =
        QStringLiteral("de couvrir vos besoins personnels par un bénéfice souhaité de ");
    const QString contingenciesFragment =
        QStringLiteral("et de réaliser un bénéfice avant aléas de ");
    const QString resoldFragment = QStringLiteral("Si vous revendez des fournitures achetées ");
    const QString coefficientFragment = QStringLiteral("avec un coefficient de ");

    switch (billingCase) {
        case CaseWithoutSupplies: {
            e.leadingBlank = true;
            // The same AnnualTurnover call as in ComputeCase1, so the sentence shows the
            // coefficient screen's figure.
            const double turnover = AnnualTurnover(recap.turnover, 0, figures.MarginOnCost);
            lines.add(hoursFragment, h, ExplainedFigure::Hours);
            lines.add(rateFragment, e.rateWithMargin, ExplainedFigure::Rate);
            lines.add(turnoverFragment, turnover);
            lines.add(
                QStringLiteral("ce qui permettra de couvrir l'ensemble de vos frais généraux de "),
                o);
            lines.add(contributionsFragment, c);
            lines.add(profitFragment, p);
            // The remainder after overheads, contributions and profit. For example, 99 000 - 30
            // 000 - 15 000 - 35 000 leaves 19 000.
            lines.add(contingenciesFragment, turnover - o - c - p);
            break;
        }
        case CaseWithSupplies: {
            e.leadingBlank = true;
            // Read raw, without StoredSupplies' whole-number check, so this path does not throw on
            // a fractional amount.
            const double s = StoredCoefficientValue(Slot::Supplies);
            const double k = StoredSuppliesCoefficient();
            // The turnover of the coefficient screen and of the synthesis.
            const double a = AnnualTurnover(recap.turnover, s, figures.MarginOnCost);
            lines.add(hoursFragment, h, ExplainedFigure::Hours);
            lines.add(rateFragment, e.rateWithMargin, ExplainedFigure::Rate);
            lines.add(resoldFragment, s);
            lines.add(coefficientFragment, k, ExplainedFigure::Coefficient);
            lines.add(turnoverFragment, a);
            lines.add(QStringLiteral("ce qui vous permettra de payer vos fournitures "), s);
            lines.add(QStringLiteral("de couvrir l'ensemble de vos frais généraux de "), o);
            lines.add(contributionsFragment, c);
            lines.add(profitFragment, p);
            // The supplies at cost are taken out as well, because the turnover a includes them.
            lines.add(contingenciesFragment, a - s - c - p - o);
            break;
        }
        default: {
            // Cases 2 and 4 come only with older project data: shown as stored.
            const bool two = billingCase == OldCaseWithSupplies;
            const double supplies =
                StoredCoefficientValue(two ? Slot::Case2Supplies : Slot::Case4Supplies);
            lines.add(hoursFragment, h, ExplainedFigure::Hours);
            // The older cases show the stored rate before margin, while cases 1 and 3 show the
            // rate with margin.
            lines.add(rateFragment, e.rateBeforeMargin, ExplainedFigure::Rate);
            if (two) {
                lines.add(resoldFragment, supplies, ExplainedFigure::StoredNumber);
                lines.add(coefficientFragment,
                          StoredCoefficientValue(Slot::Case2SuppliesCoefficient),
                          ExplainedFigure::Coefficient);
            } else {
                lines.add(QStringLiteral("qui intégre des fournitures non facturables achetées "),
                          supplies, ExplainedFigure::StoredNumber);
            }
            // The supplies are truncated to whole euros and added without any margin or resale
            // coefficient.
            lines.add(turnoverFragment, recap.turnover + TruncInt(supplies));
            lines.add(QStringLiteral(
                          "ce qui vous permettra de couvrir l'ensemble de vos frais généraux de "),
                      o);
            lines.add(contributionsFragment, c);
            // Prefixed with "et" because, in these cases, this is the last line: no contingencies
            // line follows.
            lines.add(QStringLiteral("et ") + profitFragment, p);
            break;
        }
    }
    return e;
}
