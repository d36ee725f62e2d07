#include "inputs/Depreciation.h"

#include <cmath>

#include "data/Numbers.h"

std::optional<double> YearlyDepreciation(bool toBuy, double price, double years,
                                         const QDate& purchase) {
    if (years == 0 || !std::isfinite(price) || !std::isfinite(years)) return std::nullopt;
    double amount = price / years;
    if (toBuy) {
        if (!purchase.isValid()) return std::nullopt;
        const double days = DaysInYearOfDate(purchase);
        const double remaining = days + 1 - DayOfYearOfDate(purchase);
        amount = amount * (remaining / days);
    }
    if (!std::isfinite(amount)) return std::nullopt;
    return amount;
}

QString DepreciationResultText(bool toBuy, const QString& priceText, const QString& yearsText,
                               const QDate& purchase) {
    bool priceOk = false;
    bool yearsOk = false;
    const int price = priceText.trimmed().toInt(&priceOk);
    const int years = yearsText.trimmed().toInt(&yearsOk);
    if (!priceOk || !yearsOk) return QString();
    const std::optional<double> amount = YearlyDepreciation(toBuy, price, years, purchase);
    if (!amount) return QStringLiteral("Calcul de l'amortissement impossible!");
    return QStringLiteral("Le montant de l'amortissement pour l'année est ") +
           FormatNumber(*amount, 2) + QStringLiteral(" euros.");
}
