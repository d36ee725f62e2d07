/*
 * Builds the client's quote from a stored quote and records its issue. StoredHeader loads and
 * checks the quote; IssueOf takes the stored reference and dates, or proposes new ones for a given
 * day; Build assembles the document, with AddLines pricing the lines. IssueClientQuote writes the
 * new reference, dates and totals in one transaction and reads the sequence number inside it.
 * ReleaseQuoteIssue clears them again and keeps the old reference as the one replaced.
 */
#include "quotes/QuoteDocument.h"

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Query.h"
#include "documents/Identity.h"
#include "quotes/QuoteMentions.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"

namespace {

// Bind name of the quote number, used by every query here.
const QString KeyN = QStringLiteral("N");

// What the client reads for a line typed without a nature.
QString CategoryDesignation(int category) {
    // Every category not listed here, whatever its value, gets the default caption.
    switch (category) {
        case QuoteSupplies:
            return QStringLiteral("Fournitures");
        case QuoteSubcontracting:
            return QStringLiteral("Travaux sous-traités");
        case QuoteSiteCosts:
            return QStringLiteral("Frais de chantier");
        default:
            return QStringLiteral("Main-d'œuvre");
    }
}

// Trims each part and drops the blank ones before joining with single spaces: " a ", "" and "b"
// give "a b".
QString Joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char(' '));
}

QuoteHeader StoredHeader(int num) {
    // Number 0 counts as no quote and never reaches the database. A missing header and damaged
    // lines both throw before anything is built.
    const std::optional<QuoteHeader> h = num ? LoadQuoteHeader(num) : std::nullopt;
    if (!h) throw VelmoError(NoQuoteToPrintMessage);
    if (const QString damage = QuoteLinesDamage(num); !damage.isEmpty()) throw VelmoError(damage);
    return *h;
}

// Every stored line, in category order then grid order, with the amount it weighs before margin.
void AddLines(ClientDocument& doc, const QuoteHeader& h) {
    // The quote's single VAT rate goes on every line.
    const int rate = RateUnits(h.txtva);
    QVector<double> bases;
    // Every column: a read-only project at data version 15 has no quantity nor unit yet.
    Query q(QStringLiteral("Select * from Detail_Devis where Num = :N order by Categorie, Ordre"));
    q.bind(KeyN, h.num);
    for (q.open(); !q.eof(); q.next()) {
        const int category = q.integer(QStringLiteral("Categorie"));
        DocumentLine l;
        l.designation = q.text(QStringLiteral("Libelle")).trimmed();
        if (l.designation.isEmpty()) l.designation = CategoryDesignation(category);
        // Labour lines take their quantity from the Debourse column, counted in hours.
        if (category == QuoteLabour) {
            // Hours at the hourly rate after margin.
            l.quantity = QuantityUnits(q.number(QStringLiteral("Debourse")));
            l.unit = QStringLiteral("h");
        } else {
            // Quantite may be missing from the result (fieldIndex gives -1) or empty. Either way
            // the line takes QuantityScale as its quantity and falls back to "forfait" for its
            // unit, while a counted line without a unit gets "u".
            const int quantity = q.fieldIndex(QStringLiteral("Quantite"));
            const bool counted = quantity >= 0 && !q.text(quantity).isEmpty();
            l.quantity = counted ? QuantityUnits(q.number(quantity)) : QuantityScale;
            l.unit = q.text(q.fieldIndex(QStringLiteral("Unite"))).trimmed();
            if (l.unit.isEmpty())
                l.unit = counted ? QStringLiteral("u") : QStringLiteral("forfait");
        }
        l.vatRate = rate;
        doc.lines << l;
        // bases gets exactly one entry per line, in the same order, and is handed to
        // PriceAtMultiplier with the quote's margin multiplier.
        bases << q.number(QStringLiteral("PV"));
    }
    PriceAtMultiplier(doc.lines, bases, QuotePricing::of(h).margeBenCalcul);
}

ClientDocument Build(const QuoteHeader& h, const QuoteIssue& issue) {
    ClientDocument doc;
    doc.title = QStringLiteral("DEVIS");
    doc.reference = issue.reference;
    doc.seller = LoadSellerIdentity();
    ClientParty& c = doc.client;
    c.civility = h.civilite;
    c.name = Joined({h.prenom, h.nom});
    c.address = h.adresse;
    c.postcode = h.codePostal;
    c.city = h.ville;
    c.worksiteAddress = h.chantierAdresse;
    c.worksitePostcode = h.chantierCodePostal;
    c.worksiteCity = h.chantierVille;
    // The issue dates always appear. The replaced reference appears only when the quote was issued
    // once and then released.
    doc.details = {{QStringLiteral("Date d'émission"), FrenchDate(issue.issued)},
                   {QStringLiteral("Valable jusqu'au"), FrenchDate(issue.validUntil)}};
    if (!h.referencePrecedente.isEmpty())
        doc.details.append({QStringLiteral("Remplace le devis"), h.referencePrecedente});
    AddLines(doc, h);
    const QuoteMentions m = LoadQuoteMentions();
    // Further mentions carry no caption.
    doc.texts = {{QStringLiteral("Notes"), NotesForDisplay(h.memo), true},
                 {QStringLiteral("Conditions de paiement"), m.paymentTerms, false},
                 {QString(), m.furtherMentions, false}};
    doc.acceptance = Acceptance();
    return doc;
}

QuoteIssue IssueOf(const QuoteHeader& h, const QDate& day) {
    // An issued quote keeps the reference and dates it was stored with, whatever `day` is.
    // Otherwise the reference is the next in the sequence and the validity counts from `day`.
    if (h.issued()) return {h.reference, h.dateEmission, h.dateValidite};
    return {NextQuoteReference(day), day, QuoteValidUntil(day, LoadQuoteMentions().validityDays)};
}

int NextSequence() {
    // A read-only project waiting at data version 15 has no issue yet: its quotes preview as the
    // first; issuing them waits for a writable copy.
    Query t(QStringLiteral("Select count(*) from sqlite_master where name = 'Emission_Devis'"));
    t.open();
    if (t.integer(0) == 0) return 1;
    // The next number follows the highest one recorded rather than the row count, so numbering
    // carries on past any gaps.
    Query q(QStringLiteral("Select Max(Sequence) as S from Emission_Devis"));
    q.open();
    return q.integer(QStringLiteral("S")) + 1;
}

}  // namespace

QString NextQuoteReference(const QDate& day) {
    // The sequence is padded to four digits with zeros after the year and a dash, so 7 gives 0007.
    // From 10000 on it simply takes five digits, and nothing is cut.
    return QStringLiteral("D%1-%2").arg(day.year()).arg(NextSequence(), 4, 10, QLatin1Char('0'));
}

ClientDocument BuildClientQuote(int num, const QDate& day) {
    const QuoteHeader h = StoredHeader(num);
    // Writes nothing. The reference shown is the one an issue on `day` would take now, so it can
    // differ from the one finally issued if another quote is issued first.
    return Build(h, IssueOf(h, day));
}

ClientDocument IssueClientQuote(int num, const QDate& day) {
    QuoteHeader h = StoredHeader(num);
    // An already issued quote is rebuilt from its stored issue, and nothing is written.
    if (h.issued()) return Build(h, IssueOf(h, day));
    Transaction t;
    // Read inside the transaction, like the read NextQuoteReference makes through IssueOf just
    // after, so the stored Sequence matches the number in the reference.
    const int sequence = NextSequence();
    const QuoteIssue issue = IssueOf(h, day);
    const ClientDocument doc = Build(h, issue);
    // The totals come from the built document, so the record holds the amounts the client sees.
    const DocumentTotals totals = BuildTotals(doc);
    Query w(
        QStringLiteral("Update Devis set Reference = :R, Date_Emission = :E, Date_Validite = "
                       ":V where num = :N"));
    w.bind(QStringLiteral("R"), issue.reference)
        .bind(QStringLiteral("E"), issue.issued.toString(Qt::ISODate))
        .bind(QStringLiteral("V"), issue.validUntil.toString(Qt::ISODate))
        .bind(KeyN, num);
    w.exec();
    Query r(QStringLiteral(
        "Insert into Emission_Devis (Reference, Sequence, Date_Emission, Client, Total_HT, "
        "Total_TTC, Remplace) values (:R, :S, :E, :C, :HT, :TTC, :P)"));
    r.bind(QStringLiteral("R"), issue.reference)
        .bind(QStringLiteral("S"), sequence)
        .bind(QStringLiteral("E"), issue.issued.toString(Qt::ISODate))
        .bind(QStringLiteral("C"), h.clientText())
        .bind(QStringLiteral("HT"), totals.ht)
        .bind(QStringLiteral("TTC"), totals.ttc)
        .bind(QStringLiteral("P"),
              h.referencePrecedente.isEmpty() ? QVariant() : QVariant(h.referencePrecedente));
    r.exec();
    t.commit();
    return doc;
}

void ReleaseQuoteIssue(int num) {
    Transaction t;
    Query q(QStringLiteral(
        "Update Devis set Reference_Precedente = Reference, Reference = NULL, Date_Emission = "
        "NULL, Date_Validite = NULL where num = :N and Reference is not null and Reference <> ''"));
    q.bind(KeyN, num);
    q.exec();
    t.commit();
}

QStringList IssuedReferences() {
    QStringList out;
    // Ordered by sequence, so the oldest issue comes first; each row's three fields are joined
    // with " | ".
    Query q(QStringLiteral(
        "Select Reference, Date_Emission, Client from Emission_Devis order by Sequence"));
    for (q.open(); !q.eof(); q.next())
        out << QStringList{q.text(0), q.text(1), q.text(2)}.join(QStringLiteral(" | "));
    return out;
}

QString ClientQuoteTitle(const ClientDocument& doc, const QString& client) {
    return QStringLiteral("DEVIS_") + doc.reference + QLatin1Char('_') + client;
}
