#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

#include "documents/ClientDocument.h"
#include "invoices/InvoiceData.h"

// Invoices made from an issued quote, and credit notes, stored in the project (tables Facture,
// Ligne_Facture, Acompte_Deduit, Paiement). A draft has no number and may be edited or deleted.
// Issuing it gives it, in one transaction, the next number of the project's one series
// ("F" + year + "-" + four digits, never a gap), its dates and its own copy of the seller; from
// then on nothing changes it: every path refuses with a French message, and the database's
// triggers refuse what a path would forget. A mistake is corrected by a credit note.

enum class InvoiceKind { Total = 1, Deposit = 2, Final = 3, CreditNote = 4 };

// A deposit: a percentage (hundredths, 3000 for 30 %) of each VAT rate's HT, or an amount of the
// TTC (cents) spread over the rates.
struct DepositShare {
    bool percent = true;
    int rate = 0;
    Cents amount = 0;
};

// A deposit invoice a final invoice deducts: what is left of its TTC after its credit notes.
struct DeductedDeposit {
    int id = 0;
    QString number;
    QDate issued;
    Cents amount = 0;
};

struct Payment {
    QDate day;
    Cents amount = 0;
    QString means;  // "virement", "chèque"…
};

struct StoredInvoice {
    int id = 0;
    InvoiceKind kind = InvoiceKind::Total;
    QString number;  // empty while a draft
    int quote = 0;
    QString quoteReference;  // "D2026-0001"
    int corrects = 0;        // a credit note: the invoice it corrects
    QString correctsNumber;
    QDate correctsIssued;
    QDate created;
    QDate issued;
    QDate serviceDate;  // not set: the day of issue (not for a deposit nor a credit note)
    QDate dueDate;      // not set: from the payment terms, at issue
    QString paymentTerms;
    OperationCategory category = OperationCategory::Services;
    SellerIdentity seller;  // the frozen copy once issued; the current details for a draft
    ClientParty client;
    QVector<DocumentLine> lines;
    QVector<DeductedDeposit> deposits;  // a final invoice's, frozen at issue
    QVector<Payment> payments;

    bool isIssued() const { return !number.isEmpty(); }
};

QString InvoiceKindLabel(InvoiceKind kind);  // "Facture totale", "Facture d'acompte"…

// A new draft from issued quote `quote`: every line of the quote (Total, Final) or the deposit's
// (Deposit), the quote's client, payment terms and category of operation. Throws VelmoError
// (French) when the quote is not stored or not issued, when a deposit is not a share of what is
// left to invoice, when a total invoice would ignore deposits already invoiced.
int CreateInvoice(int quote, InvoiceKind kind, const DepositShare& share = {},
                  const QDate& day = QDate::currentDate());
// A draft credit note for every line of issued invoice `invoice` (lower them or take some away
// for a part).
int CreateCreditNote(int invoice, const QDate& day = QDate::currentDate());

// Throws VelmoError when there is no such invoice.
StoredInvoice LoadInvoice(int id);
// Writes a draft's client, dates, terms and lines in one transaction; refused once issued.
void SaveDraft(const StoredInvoice& draft);
// Refused once issued.
void DeleteDraft(int id);

// "F2026-0001": what the next issue on `day` takes.
QString NextInvoiceNumber(const QDate& day);

// Issues draft `id` on `day`: checks that it makes a valid Factur-X invoice, then in one
// transaction gives it its number, its dates, the seller's details as they are, its totals and,
// for a final invoice, the deposits it deducts. Throws VelmoError (French), storing nothing, when
// it is already issued, when a day goes before the last issued invoice's, or when it does not
// hold together.
StoredInvoice IssueInvoice(int id, const QDate& day = QDate::currentDate());

// Printing or exporting: a draft is issued on `day` first, and `deliver` runs with the issued
// invoice in the same transaction, so that a delivery that fails (it throws) issues nothing. An
// issued invoice is delivered as it is. Returns what was delivered.
StoredInvoice DeliverInvoice(int id, const QDate& day,
                             const std::function<void(const StoredInvoice&)>& deliver);

// Records money received for an issued invoice; refused for a draft, a credit note, a zero or
// negative amount or more than is left to pay.
void RecordPayment(int id, const Payment& payment);

// What the client reads (the page of the Factur-X file) and what the XML says, both from the
// stored invoice: the same lines, totals and deductions.
ClientDocument InvoiceDocument(const StoredInvoice& invoice);
InvoiceData InvoiceFacturXData(const StoredInvoice& invoice);
// The Factur-X PDF of issued invoice `id`; refused for a draft, or when the printed totals and
// the XML's would differ by a cent.
QByteArray InvoiceFacturXFile(int id, const QDateTime& stamp = QDateTime::currentDateTime());
// Writes that file at `path`, whole or not at all; VelmoError (French) when it cannot.
void ExportInvoiceFacturX(int id, const QString& path,
                          const QDateTime& stamp = QDateTime::currentDateTime());
// "FACTURE_F2026-0001_MARTIN Jean", "AVOIR_F2026-0003_MARTIN Jean".
QString InvoiceFileTitle(const StoredInvoice& invoice);
// Where its export is proposed: that title, .pdf, in the user's documents folder.
QString ProposedInvoicePath(const StoredInvoice& invoice);

// The due date the payment terms give for an invoice issued on `issued`: "à réception" or
// "comptant" that day, "30 jours" 30 days later, "45 jours fin de mois" the end of that month;
// terms that say none, 30 days (the legal default).
QDate DueDateFromTerms(const QString& terms, const QDate& issued);

// What the invoice windows read from typed text, or VelmoError with a French message naming
// `field`: an amount in euros to the cent, a percentage to the hundredth, a date "jj/mm/aaaa" (the
// empty text: no date), a line as typed in the grid of a draft (quantity to the thousandth).
Cents TypedAmount(const QString& typed, const QString& field);
int TypedPercent(const QString& typed, const QString& field);
QDate TypedDate(const QString& typed, const QString& field);
DocumentLine TypedLine(int number, const QString& designation, const QString& quantity,
                       const QString& unit, const QString& unitPrice, const QString& vat);
QString DateText(const QDate& date);  // "07/03/2026"; empty for no date

enum class InvoiceStatus { Draft, Issued, Overdue, Paid, Cancelled, CreditNote };
QString InvoiceStatusLabel(InvoiceStatus status);

struct InvoiceRow {
    int id = 0;
    InvoiceKind kind = InvoiceKind::Total;
    QString number;
    QString client;
    QDate issued;
    QDate due;
    Cents ttc = 0;
    Cents net = 0;  // to pay: TTC less the deposits deducted
    Cents paid = 0;
    Cents credited = 0;  // credit notes issued against it
    Cents left = 0;      // net - paid - credited
    QDate paidOn;        // the last payment
    QString means;
    InvoiceStatus status = InvoiceStatus::Draft;
};

struct InvoiceList {
    QVector<InvoiceRow> rows;  // drafts first, then by number
    Cents due = 0;             // left to pay on issued invoices
    Cents overdue = 0;         // of which past their due date
};
InvoiceList ListInvoices(const QDate& today = QDate::currentDate());
