/*
 * Works out an asset's yearly depreciation and builds the two French lines the depreciation helper
 * shows. YearlyDepreciation divides the price by the life and, for an asset bought this year,
 * scales the result by the share of days from FirstYearShare. DepreciationResultText reads the
 * typed price and life as whole numbers before calling it, and DepreciationShareText explains that
 * share in words. Both texts put a non-breaking space before each colon.
 */
#include "inputs/Depreciation.h"

#include <cmath>

#include "data/FigureText.h"
#include "data/Numbers.h"

namespace {
// Placed before each ":" so the colon never wraps away from the word before it, as French spacing
// requires.
const QChar Nbsp(0x00A0);
}

std::optional<double> YearlyDepreciation(bool toBuy, double price, double years,
                                         const QDate& purchase) {
    // A life of 0 gives no value. So does a non-finite price or life, which keeps NaN and infinity
    // out of the division.
    if (years == 0 || !std::isfinite(price) || !std::isfinite(years)) return std::nullopt;
    double amount = price / years;
    if (toBuy) {
        if (!purchase.isValid()) return std::nullopt;
        const FirstYearDays share = FirstYearShare(purchase);
        // Price 10000 over 5 years gives 2000. Bought on the 182nd day of a 365-day year, counted
        // is 184, so the amount is 2000 × 184 / 365 ≈ 1008.22.
        amount = amount * (double(share.counted) / share.inYear);
    }
    // Two finite inputs can still overflow, for example a huge price over a very small life.
    if (!std::isfinite(amount)) return std::nullopt;
    return amount;
}

FirstYearDays FirstYearShare(const QDate& purchase) {
    // An invalid date yields {0, 0}, which DepreciationShareText reads as nothing to show.
    if (!purchase.isValid()) return {};
    const int days = DaysInYearOfDate(purchase);
    // The purchase day itself counts. A purchase on the first day gives the whole year, and one on
    // the last day gives 1.
    return {days + 1 - DayOfYearOfDate(purchase), days};
}

qint64 DepreciationEuros(double amount) {
    // Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(amount);
}

QString DepreciationResultText(bool toBuy, const QString& priceText, const QString& yearsText,
                               const QDate& purchase) {
    bool priceOk = false;
    bool yearsOk = false;
    // toInt refuses decimals and grouped digits, so "12,5" or "1 000" leaves the line empty.
    const int price = priceText.trimmed().toInt(&priceOk);
    const int years = yearsText.trimmed().toInt(&yearsOk);
    if (!priceOk || !yearsOk) return QString();
    const std::optional<double> amount = YearlyDepreciation(toBuy, price, years, purchase);
    // Reached when YearlyDepreciation gives no value: a life of 0, or an invalid purchase date for
    // an asset to buy.
    if (!amount)
        return QStringLiteral("Calcul impossible") + Nbsp +
               QStringLiteral(": la durée de vie doit être d'au moins un an.");
    return QStringLiteral("Le montant de l'amortissement pour l'année est de ") +
           CentsText(*amount) + QLatin1Char('.');
}

QString DepreciationShareText(bool toBuy, const QDate& purchase) {
    if (!toBuy)
        return QStringLiteral("Bien déjà possédé") + Nbsp +
               QStringLiteral(": l'annuité de l'année est entière.");
    const FirstYearDays share = FirstYearShare(purchase);
    if (share.inYear == 0) return QString();
    const QString bought =
        QStringLiteral("Achat le ") + purchase.toString(QStringLiteral("dd/MM/yyyy")) + Nbsp;
    // A purchase on the year's first day counts every day, so the annuity stays whole.
    if (share.counted == share.inYear)
        return bought + QStringLiteral(
                            ": la première année compte ses %1 jours, l'annuité est "
                            "entière.")
                            .arg(share.inYear);
    // A single day (a purchase on the last day of the year) takes the singular wording.
    const QString days = share.counted == 1 ? QStringLiteral("qu'un jour")
                                            : QStringLiteral("que %1 jours").arg(share.counted);
    // With 184 of 365 days, PercentText receives 100 × 184 / 365 ≈ 50.41, shown with 2 decimals.
    return bought + QStringLiteral(": la première année ne compte %1 sur %2, soit %3 de l'annuité.")
                        .arg(days)
                        .arg(share.inYear)
                        .arg(PercentText(100.0 * share.counted / share.inYear, 2));
}
