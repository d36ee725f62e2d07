#include "billing/HourlyRates.h"

#include <QLocale>

#include "billing/Coefficients.h"
#include "billing/TimeTotals.h"
#include "data/AppState.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"

QString StoredNumberText(double value) {
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

namespace {

class Lines {
public:
    explicit Lines(RateExplanation& e) : e_(e) {}
    void add(const QString& fragment, const QString& figure) {
        e_.fragments << fragment + QStringLiteral("   ");
        e_.figures << figure;
    }

private:
    RateExplanation& e_;
};

QString HoursText() {
    return FormatNumber(GroupedTextToInt(TimeItemText(ProductiveHoursKey))) + QStringLiteral(" h");
}

QString Amount(double value) {
    return FormatNumber(value, 0);
}

}  // namespace

RateExplanation ExplainRates(int billingCase) {
    RateExplanation e;
    if (billingCase < 1 || billingCase > 4) return e;
    e.shownCase = billingCase;
    const CostRecap recap = LoadCostRecap();
    const int o = recap.overheads;
    const int c = QueryContributionsTotal();
    const int p = QueryProfitTotal();
    e.marginOnSales = QString::number(MarginOnSales) + QStringLiteral(" %");
    e.rateWithMargin = StoredNumberText(CaseRateWithMargin(billingCase));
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

    switch (billingCase) {
        case 1: {
            e.rateBeforeMargin = StoredNumberText(GroupedTextToFloat(CoefficientText(1, 1)));
            e.leadingBlank = true;
            const double m = 1 + MarginOnCost / 100;
            const double turnover = m * recap.turnover;
            lines.add(hoursFragment, HoursText());
            lines.add(rateFragment, e.rateWithMargin);
            lines.add(turnoverFragment, Amount(turnover));
            lines.add(
                QStringLiteral("ce qui permettra de couvrir l'ensemble de vos frais généraux de "),
                Amount(o));
            lines.add(contributionsFragment, Amount(c));
            lines.add(profitFragment, Amount(p));
            lines.add(contingenciesFragment, Amount(Nearest(turnover) - o - c - p));
            break;
        }
        case 3: {
            e.rateBeforeMargin = StoredNumberText(GroupedTextToFloat(CoefficientText(3, 3)));
            e.leadingBlank = true;
            const double s = GroupedTextToFloat(CoefficientText(3, 1));
            const double k = GroupedTextToFloat(CoefficientText(3, 2));
            const int h = GroupedTextToInt(TimeItemText(ProductiveHoursKey));
            const double a = h * CaseRateWithMargin(3) + s * k;
            lines.add(hoursFragment, HoursText());
            lines.add(rateFragment, e.rateWithMargin);
            lines.add(QStringLiteral("Si vous revendez des fournitures achetées "), Amount(s));
            lines.add(QStringLiteral("avec un coefficient de "), FormatNumber(k, 3));
            lines.add(turnoverFragment, Amount(a));
            lines.add(QStringLiteral("ce qui vous permettra de payer vos fournitures "), Amount(s));
            lines.add(QStringLiteral("de couvrir l'ensemble de vos frais généraux de "), Amount(o));
            lines.add(contributionsFragment, Amount(c));
            lines.add(profitFragment, Amount(p));
            lines.add(contingenciesFragment, Amount(a - s - c - p - o));
            break;
        }
        default: {
            // Cases 2 and 4 come only with older project data: shown as stored.
            const bool two = billingCase == 2;
            e.rateBeforeMargin =
                StoredNumberText(GroupedTextToFloat(CoefficientText(billingCase, two ? 3 : 2)));
            const QString supplies = CoefficientText(billingCase, 1);
            lines.add(hoursFragment, HoursText());
            lines.add(rateFragment, e.rateBeforeMargin);
            if (two) {
                lines.add(QStringLiteral("Si vous revendez des fournitures achetées "),
                          StoredNumberText(GroupedTextToFloat(supplies)));
                lines.add(QStringLiteral("avec un coefficient de "),
                          FormatNumber(GroupedTextToFloat(CoefficientText(2, 2)), 3));
            } else {
                lines.add(QStringLiteral("qui intégre des fournitures non facturables achetées "),
                          StoredNumberText(GroupedTextToFloat(supplies)));
            }
            lines.add(turnoverFragment, Amount(recap.turnover + GroupedTextToInt(supplies)));
            lines.add(QStringLiteral(
                          "ce qui vous permettra de couvrir l'ensemble de vos frais généraux de "),
                      Amount(o));
            lines.add(contributionsFragment, Amount(c));
            lines.add(QStringLiteral("et ") + profitFragment, Amount(p));
            break;
        }
    }
    return e;
}
