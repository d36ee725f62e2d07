#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "documents/Money.h"

// What a client receives (a quote, an invoice, a deposit invoice, a credit note) as one value:
// who issues it, to whom, its lines and texts. Totals are never stored: BuildTotals makes them
// from the lines each time.

enum class VatRegime {
    Assujetti,  // VAT charged at each line's rate
    Franchise,  // "franchise en base": no VAT line, the art. 293 B mention
};

struct SellerIdentity {
    QString tradeName;
    QString name;
    QString address;  // the street lines
    QString postcode;
    QString city;
    QString phone;
    QString email;
    QString siret;
    QString registration;  // RM or RCS number, as typed ("RM 123 456 789", "RCS Lyon B 123…")
    QString vatNumber;
    VatRegime vatRegime = VatRegime::Assujetti;
    QString insurer;
    QString policyNumber;
    QString insuranceArea;
    QString freeText;  // the details typed before the fields existed, shown while they are empty

    bool hasFields() const;
    // The name the business is registered under: the entrepreneur's name, else the trade name.
    QString legalName() const;
};

struct ClientParty {
    QString civility;  // "M.", "Mme", "Société"…
    QString name;
    QString address;  // several lines
    QString postcode;
    QString city;
    QString siren;  // a business client's
    QString email;  // not printed: the electronic invoice carries it
    QString worksiteAddress;
    QString worksitePostcode;
    QString worksiteCity;

    // A worksite is printed when one is given and it is not the client's own address.
    bool worksiteDiffers() const;
};

struct LabelValue {
    QString label;  // "Date d'émission"
    QString value;  // "7 mars 2026"
};

struct DocumentLine {
    QString designation;              // several lines allowed
    qint64 quantity = QuantityScale;  // thousandths
    QString unit;                     // "h", "forfait", "m²"
    Cents unitPrice = 0;              // HT
    int vatRate = 0;                  // hundredths of a percent; ignored under the franchise

    Cents total() const { return LineTotal(quantity, unitPrice); }  // HT
};

// A row under the totals: a deposit deducted (negative), a payment…
struct Adjustment {
    QString label;
    Cents amount = 0;
};

struct TextBlock {
    QString caption;  // "Notes", "Conditions de paiement"; may be empty
    QString text;     // several lines; a block without text is not printed
    bool framed = true;
};

struct Acceptance {
    QString title = QStringLiteral("Bon pour accord");
    QStringList lines{QStringLiteral("Date\u00a0:"), QStringLiteral("Signature du client\u00a0:")};
};

struct ClientDocument {
    QString title;      // "DEVIS", "FACTURE", "FACTURE D'ACOMPTE", "AVOIR"
    QString reference;  // "D2026-0001"
    SellerIdentity seller;
    ClientParty client;
    QVector<LabelValue> details;  // dates of issue, validity, due date, service…
    QVector<DocumentLine> lines;
    QVector<Adjustment> adjustments;
    QString dueLabel = QStringLiteral("Net à payer");  // the last row, when there are adjustments
    QVector<TextBlock> texts;                          // notes, payment terms, mentions
    std::optional<Acceptance> acceptance;
};

struct VatTotal {
    int rate = 0;
    Cents base = 0;  // the HT of the lines at this rate
    Cents amount = 0;
};

struct DocumentTotals {
    Cents ht = 0;
    QVector<VatTotal> vat;  // by increasing rate; empty under the franchise
    Cents vatTotal = 0;
    Cents ttc = 0;
    Cents due = 0;  // ttc + the adjustments
};

inline const QString FranchiseMention = QStringLiteral("TVA non applicable, art. 293 B du CGI");

// The totals of `doc` from its lines: HT = sum of the line totals; VAT per rate on the HT of that
// rate; TTC = HT + VAT. Throws VelmoError with a French message when a line is beyond what a
// document prints or when the totals do not add up (TotalsFault).
DocumentTotals BuildTotals(const ClientDocument& doc);
// Why `totals` are not the totals of `doc`'s lines; empty when every sum adds up to the cent.
QString TotalsFault(const ClientDocument& doc, const DocumentTotals& totals);

// Unit prices for `lines` at `multiplier` × `bases` (each line's whole amount before, in euros):
// a line of another quantity than 1 gets base × multiplier ÷ quantity rounded to the cent, so
// that its quantity × unit price is what it shows; the lines of quantity 1 with a positive base
// share by largest remainder what is left of the rounded total of every base × multiplier, so
// that the lines add up to that total whenever there is one of them.
void PriceAtMultiplier(QVector<DocumentLine>& lines, const QVector<double>& bases,
                       double multiplier);

// The lines of a typed text, each trimmed at its end, without the empty ones.
QStringList TypedLines(const QString& text);

// The texts both the page and the word-processing export show, made once.
struct SellerLine {
    QString text;
    bool strong = false;  // the trade name
};
QVector<SellerLine> SellerHeaderLines(const SellerIdentity& s);
QStringList SellerLegalLines(const SellerIdentity& s);  // SIRET, RM/RCS, VAT number, insurance
QStringList ClientLines(const ClientParty& c);          // "M. Jean Martin", address, "75001 Paris"
QStringList WorksiteLines(const ClientParty& c);        // empty when the worksite does not differ
QString ReferenceText(const ClientDocument& doc);       // "N° D2026-0001"; empty without one

struct LineColumn {
    QString caption;
    bool number = false;  // right-aligned, never wrapped
};
QVector<LineColumn> LineColumns(const ClientDocument& doc);  // no VAT column under the franchise
QStringList LineCells(const ClientDocument& doc, const DocumentLine& line);

struct TotalRow {
    QString label;
    QString amount;  // empty for a mention spanning the row
    bool strong = false;
    bool ruleAbove = false;
};
QVector<TotalRow> TotalRows(const ClientDocument& doc, const DocumentTotals& totals);
