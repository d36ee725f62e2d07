/*
 * Reads and writes the three quote mentions kept as parameters, and dates a quote's validity.
 * Loading tolerates bad stored values by keeping the default validity. Saving checks the typed
 * days first, then writes all three in one transaction, or writes nothing when they equal what is
 * stored.
 */
#include "quotes/QuoteMentions.h"

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/SharedQueries.h"

QuoteMentions LoadQuoteMentions() {
    QuoteMentions m;
    bool ok = false;
    const int days = LoadParameter(QuoteValidityKey).trimmed().toInt(&ok);
    // A stored value that is not a whole number, or lies outside 1..365, leaves the default of 90
    // days.
    if (ok && days >= 1 && days <= LongestQuoteValidity) m.validityDays = days;
    m.paymentTerms = LoadParameter(QuotePaymentTermsKey);
    m.furtherMentions = LoadParameter(QuoteFurtherMentionsKey);
    return m;
}

void SaveQuoteMentions(const QString& validityText, const QString& paymentTerms,
                       const QString& furtherMentions) {
    NumberRule rule;
    rule.field = QStringLiteral("Validité du devis");
    rule.minimum = 1;
    rule.maximum = LongestQuoteValidity;
    rule.wholeMessage = QStringLiteral("saisissez un nombre entier de jours.");
    const int days = int(ParseTypedNumber(validityText, rule));
    // The days are compared in their normalised form, so typing " 30 " against a stored "30"
    // writes nothing.
    if (LoadParameter(QuoteValidityKey) == QString::number(days) &&
        LoadParameter(QuotePaymentTermsKey) == paymentTerms &&
        LoadParameter(QuoteFurtherMentionsKey) == furtherMentions)
        return;
    Transaction t;
    StoreParameter(QuoteValidityKey, QString::number(days));
    StoreParameter(QuotePaymentTermsKey, paymentTerms);
    StoreParameter(QuoteFurtherMentionsKey, furtherMentions);
    t.commit();
}

QDate QuoteValidUntil(const QDate& issued, int validityDays) {
    return issued.addDays(validityDays);
}
