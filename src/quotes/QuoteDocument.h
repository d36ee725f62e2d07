#pragma once
#include <QDate>
#include <QString>

#include "documents/ClientDocument.h"

// The quote a client receives, made from a stored quote: every line at the client's price (the
// margin spread onto each line so that the lines add up to the quote's total), the entrepreneur's
// identity, the client, the mentions and the acceptance. And its issue: the first print or export
// gives it a reference of the project, "D" + year + "-" + four digits, kept with its dates and
// never given again, even when the quote is deleted or issued anew.

// What a quote was issued as.
struct QuoteIssue {
    QString reference;
    QDate issued;
    QDate validUntil;
};

// The reference an issue on `day` would take: the next number of the project's sequence.
QString NextQuoteReference(const QDate& day);

// The client's document of stored quote `num`: as issued when it is, else as an issue on `day`
// would make it (the next reference, `day` and its validity). Throws VelmoError (French) when the
// quote is not stored, its lines are damaged, or an amount is beyond what a document prints.
ClientDocument BuildClientQuote(int num, const QDate& day = QDate::currentDate());

// The client's document of quote `num` as issued: when the quote is not issued yet it is issued
// now, on `day`: its reference and dates stored with it and recorded, inside the caller's
// transaction (commit it once the document is printed or written).
ClientDocument IssueClientQuote(int num, const QDate& day = QDate::currentDate());

// Takes the issue off quote `num`, so that its next print or export issues it anew under a new
// reference; the old one stays recorded and is printed as the one replaced. One transaction.
void ReleaseQuoteIssue(int num);

// Every reference issued in the project, oldest first: "D2026-0001 | 2026-03-07 | MARTIN Jean".
QStringList IssuedReferences();

// The file name proposed for the client's document: "DEVIS_D2026-0001_MARTIN Jean".
QString ClientQuoteTitle(const ClientDocument& doc, const QString& client);
