#pragma once
#include <QDate>
#include <QString>

// What every quote of the project carries for the client beyond its figures: how long it holds,
// how it is paid, and the craftsman's further mentions. Kept in table parametre beside the
// entrepreneur's details (key 1).

constexpr int QuoteValidityKey = 2;
constexpr int QuotePaymentTermsKey = 3;
constexpr int QuoteFurtherMentionsKey = 4;
constexpr int DefaultQuoteValidity = 90;  // days
constexpr int LongestQuoteValidity = 365;

struct QuoteMentions {
    int validityDays = DefaultQuoteValidity;
    QString paymentTerms;
    QString furtherMentions;
};

// The stored mentions; the default validity when none or not a number of days 1..365.
QuoteMentions LoadQuoteMentions();
// Checks the validity typed (1 to 365 days, whole) and stores the three in one transaction;
// throws VelmoError with a French message, storing nothing, when the validity is refused.
void SaveQuoteMentions(const QString& validityText, const QString& paymentTerms,
                       const QString& furtherMentions);

// The last day a quote issued on `issued` holds.
QDate QuoteValidUntil(const QDate& issued, int validityDays);
