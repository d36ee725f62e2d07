#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "documents/ClientDocument.h"

// Everything an issued invoice or credit note states, as the Factur-X file carries it (EN 16931).
// The seller and the client are the client document's; money is in cents (documents/Money),
// quantities in thousandths, VAT rates in hundredths of a percent; the currency is always the euro
// and every address is in France. Under "franchise en base" every line is of VAT category E (no
// VAT, rate 0), else of category S at its rate.

enum class InvoiceType { Invoice = 380, Deposit = 386, CreditNote = 381 };

// Codes of UN/ECE recommendation 20 for the unit of a line.
inline const QString UnitHour = QStringLiteral("HUR");
inline const QString UnitOne = QStringLiteral("C62");  // a unit, or a lump sum ("forfait")
inline const QString UnitMetre = QStringLiteral("MTR");
inline const QString UnitSquareMetre = QStringLiteral("MTK");
inline const QString UnitCubicMetre = QStringLiteral("MTQ");
inline const QString UnitKilogram = QStringLiteral("KGM");
inline const QString UnitLitre = QStringLiteral("LTR");
inline const QString UnitDay = QStringLiteral("DAY");

// The code of a unit as a craftsman types it ("h", "forfait", "m²", "ml", "kg", "j"…); a unit
// not known is counted as units (C62).
QString UnitCodeForLabel(const QString& label);

// Subject codes (UNTDID 4451) of the legal mentions, as French e-invoicing uses them.
inline const QString NoteDiscount = QStringLiteral("AAB");       // no discount for early payment
inline const QString NoteLatePenalties = QStringLiteral("PMD");  // late-payment penalty rate
inline const QString NoteRecoveryIndemnity = QStringLiteral("PMT");  // the fixed 40 € indemnity
inline const QString NoteTax = QStringLiteral("TXD");
inline const QString NoteGeneral = QStringLiteral("AAI");

inline const QString FranchiseExemptionCode = QStringLiteral("VATEX-FR-FRANCHISE");

struct InvoiceLine {
    QString id;  // "1", "2"… unique in the invoice
    QString designation;
    qint64 quantityMilli = 0;  // 14 h = 14000
    QString unitCode = UnitOne;
    qint64 unitPriceCents = 0;  // net, before VAT
    qint64 totalCents = 0;      // quantity × unit price, rounded once to the cent
    int vatRate = 0;            // hundredths of a percent: 2000 for 20 %, 550 for 5,5 %
};

struct VatBreakdown {
    int rate = 0;  // hundredths of a percent
    qint64 basisCents = 0;
    qint64 vatCents = 0;
};

struct InvoiceTotals {
    qint64 linesCents = 0;     // sum of the line totals
    qint64 taxBasisCents = 0;  // total HT (no allowance or charge at document level)
    qint64 vatCents = 0;
    qint64 grandTotalCents = 0;  // TTC
    qint64 prepaidCents = 0;     // deposits already invoiced and deducted (final invoice)
    qint64 duePayableCents = 0;
};

// An invoice referred to: the invoice a credit note corrects, or a deposit a final invoice deducts.
struct InvoiceReference {
    QString number;
    QDate issueDate;
};

struct InvoiceNote {
    QString text;
    QString subjectCode;  // one of the Note… codes, or empty
};

struct InvoiceData {
    InvoiceType type = InvoiceType::Invoice;
    QString number;
    QDate issueDate;
    QDate serviceDate;  // the day of the service, or else its period:
    QDate periodStart;
    QDate periodEnd;
    SellerIdentity seller;
    ClientParty buyer;  // a business when its SIREN is given; its worksite, when it differs
    QVector<InvoiceLine> lines;
    QVector<VatBreakdown> vat;  // one per rate, as ComputeTotals orders them
    InvoiceTotals totals;
    QVector<InvoiceReference> preceding;
    QDate dueDate;
    QString paymentTerms;
    QVector<InvoiceNote> notes;
};

bool IsFranchise(const InvoiceData& invoice);

// Fills the VAT breakdown and the totals from the lines and `totals.prepaidCents`.
void ComputeTotals(InvoiceData& invoice);

// Throws VelmoError with a French message when the invoice does not hold together: a line whose
// total is not its quantity × price, totals that are not the sums of the lines, VAT per rate not
// basis × rate rounded to the cent, TTC not HT + VAT, what is due not TTC less the deposits, a VAT
// rate against the seller's regime, a missing number, name, address, reference or identifier that
// EN 16931 requires.
void CheckInvoice(const InvoiceData& invoice);

// "Facture", "Facture d'acompte", "Avoir".
QString InvoiceTypeLabel(InvoiceType type);

enum class OperationCategory { Services, Goods, GoodsAndServices };

// The legal mentions of an invoice, each with its subject code: the category of operation, no
// discount for early payment, the late-payment penalties, the fixed recovery indemnity when the
// client is a business, and the franchise mention.
QVector<InvoiceNote> LegalNotes(OperationCategory category, const QString& latePenalties,
                                bool businessBuyer, bool vatFranchise);
