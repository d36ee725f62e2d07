/*
 * Keeps invoices in the Facture table, with their lines in Ligne_Facture, deducted deposits in
 * Acompte_Deduit and payments in Paiement, and builds what is printed and exported from them. A
 * draft is created from an issued quote, or as a credit note from an issued invoice; it is edited
 * or deleted while its Numero is null. IssueInvoice gives it a number and sequence, freezes the
 * seller as JSON, records the deposits it deducts and stores its totals. It does this only after
 * the Factur-X data passes CheckInvoice and agrees with the printed page. LoadInvoice is the
 * single reader: InvoiceDocument, InvoiceFacturXData, payments and the invoice list all start from
 * a StoredInvoice.
 */
#include "invoices/Invoices.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Files.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "documents/DocumentPage.h"
#include "documents/Identity.h"
#include "invoices/FacturXPdf.h"
#include "quotes/QuoteDocument.h"
#include "quotes/QuoteMentions.h"
#include "quotes/QuoteReport.h"
#include "quotes/Quotes.h"

namespace {

// The name bound to every ":Id" placeholder.
const QString KeyId = QStringLiteral("Id");
const QString IssuedRefusal = QStringLiteral(
    "La facture %1 est émise\u00a0: elle ne se modifie ni ne se supprime plus. Corrigez-la "
    "par un avoir.");

[[noreturn]] void Refuse(const QString& message) {
    throw VelmoError(message);
}

// An invalid date becomes an empty string; OrNull then turns it into a NULL column.
QString Iso(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QDate FromIso(const QString& s) {
    return QDate::fromString(s, Qt::ISODate);
}

QVariant OrNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The seller and the client are kept as JSON: an issued invoice's copy, as they were.
QString SellerJson(const SellerIdentity& s) {
    // Keys are French and stable. Changing one would make stored invoices read back with that
    // field empty.
    QJsonObject o{{"nomCommercial", s.tradeName},
                  {"nom", s.name},
                  {"adresse", s.address},
                  {"codePostal", s.postcode},
                  {"ville", s.city},
                  {"telephone", s.phone},
                  {"email", s.email},
                  {"siret", s.siret},
                  {"immatriculation", s.registration},
                  {"tva", s.vatNumber},
                  {"regime", s.vatRegime == VatRegime::Franchise ? "franchise" : "assujetti"},
                  {"assureur", s.insurer},
                  {"contrat", s.policyNumber},
                  {"zone", s.insuranceArea},
                  {"texte", s.freeText}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

SellerIdentity SellerFromJson(const QString& text) {
    // Text that does not parse gives an empty object, so every field reads back empty rather than
    // throwing.
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    SellerIdentity s;
    s.tradeName = o[QStringLiteral("nomCommercial")].toString();
    s.name = o[QStringLiteral("nom")].toString();
    s.address = o[QStringLiteral("adresse")].toString();
    s.postcode = o[QStringLiteral("codePostal")].toString();
    s.city = o[QStringLiteral("ville")].toString();
    s.phone = o[QStringLiteral("telephone")].toString();
    s.email = o[QStringLiteral("email")].toString();
    s.siret = o[QStringLiteral("siret")].toString();
    s.registration = o[QStringLiteral("immatriculation")].toString();
    s.vatNumber = o[QStringLiteral("tva")].toString();
    // Any regime text other than "franchise", including a missing key, reads back as Assujetti.
    s.vatRegime = o[QStringLiteral("regime")].toString() == QLatin1String("franchise")
                      ? VatRegime::Franchise
                      : VatRegime::Assujetti;
    s.insurer = o[QStringLiteral("assureur")].toString();
    s.policyNumber = o[QStringLiteral("contrat")].toString();
    s.insuranceArea = o[QStringLiteral("zone")].toString();
    s.freeText = o[QStringLiteral("texte")].toString();
    return s;
}

QString ClientJson(const ClientParty& c) {
    QJsonObject o{{"civilite", c.civility},
                  {"nom", c.name},
                  {"adresse", c.address},
                  {"codePostal", c.postcode},
                  {"ville", c.city},
                  {"siren", c.siren},
                  {"email", c.email},
                  {"chantierAdresse", c.worksiteAddress},
                  {"chantierCodePostal", c.worksitePostcode},
                  {"chantierVille", c.worksiteCity}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

ClientParty ClientFromJson(const QString& text) {
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    ClientParty c;
    c.civility = o[QStringLiteral("civilite")].toString();
    c.name = o[QStringLiteral("nom")].toString();
    c.address = o[QStringLiteral("adresse")].toString();
    c.postcode = o[QStringLiteral("codePostal")].toString();
    c.city = o[QStringLiteral("ville")].toString();
    c.siren = o[QStringLiteral("siren")].toString();
    c.email = o[QStringLiteral("email")].toString();
    c.worksiteAddress = o[QStringLiteral("chantierAdresse")].toString();
    c.worksitePostcode = o[QStringLiteral("chantierCodePostal")].toString();
    c.worksiteCity = o[QStringLiteral("chantierVille")].toString();
    return c;
}

QString ClientName(const ClientParty& c) {
    // With no civility, the outer trim removes the leading space, so only the name remains.
    return (c.civility.trimmed() + QLatin1Char(' ') + c.name.trimmed()).trimmed();
}

// Replaces all lines of the invoice: the old rows are deleted, then the new ones are inserted with
// Ordre counting from 1, which LoadInvoice sorts by.
void WriteLines(int id, const QVector<DocumentLine>& lines) {
    Query d(QStringLiteral("Delete from Ligne_Facture where Facture = :Id"));
    d.bind(KeyId, id);
    d.exec();
    for (int i = 0; i < lines.size(); ++i) {
        const DocumentLine& l = lines[i];
        Query q(QStringLiteral(
            "Insert into Ligne_Facture (Facture, Ordre, Libelle, Quantite, Unite, Prix_Unitaire, "
            "Taux_TVA) values (:Id, :O, :L, :Q, :U, :P, :T)"));
        q.bind(KeyId, id)
            .bind(QStringLiteral("O"), i + 1)
            .bind(QStringLiteral("L"), l.designation)
            .bind(QStringLiteral("Q"), l.quantity)
            .bind(QStringLiteral("U"), l.unit)
            .bind(QStringLiteral("P"), l.unitPrice)
            .bind(QStringLiteral("T"), l.vatRate);
        q.exec();
    }
}

int InsertDraft(const StoredInvoice& inv) {
    Query q(QStringLiteral(
        "Insert into Facture (Nature, Devis, Reference_Devis, Corrige, Date_Creation, "
        "Date_Prestation, Echeance, Conditions, Categorie, Client) values (:K, :D, :R, :C, :Cr, "
        ":P, :E, :T, :Cat, :Cl)"));
    q.bind(QStringLiteral("K"), int(inv.kind))
        .bind(QStringLiteral("D"), inv.quote)
        .bind(QStringLiteral("R"), inv.quoteReference)
        .bind(QStringLiteral("C"), inv.corrects ? QVariant(inv.corrects) : QVariant())
        .bind(QStringLiteral("Cr"), Iso(inv.created))
        .bind(QStringLiteral("P"), OrNull(Iso(inv.serviceDate)))
        .bind(QStringLiteral("E"), OrNull(Iso(inv.dueDate)))
        .bind(QStringLiteral("T"), inv.paymentTerms)
        .bind(QStringLiteral("Cat"), int(inv.category))
        .bind(QStringLiteral("Cl"), ClientJson(inv.client));
    q.exec();
    // The new row's id is read as the largest Id; both callers insert and read inside the same
    // transaction.
    Query id(QStringLiteral("Select max(Id) from Facture"));
    id.open();
    const int newId = id.integer(0);
    WriteLines(newId, inv.lines);
    return newId;
}

// Cents of TTC of every issued credit note against invoice `id`.
Cents CreditedTtc(int id) {
    // Only issued credit notes count. coalesce gives 0 when there are none, and a draft credit
    // note reduces nothing.
    Query q(QStringLiteral(
        "Select coalesce(sum(Total_TTC), 0) from Facture where Corrige = :Id and Numero is not "
        "null"));
    q.bind(KeyId, id);
    q.open();
    return q.integer64(0);
}

// The issued deposits of quote `quote`, less their credit notes, those with something left.
QVector<DeductedDeposit> IssuedDeposits(int quote) {
    QVector<DeductedDeposit> out;
    Query q(QStringLiteral(
        "Select Id, Numero, Date_Emission, Total_TTC from Facture where Devis = :D and Nature = "
        ":K and Numero is not null order by Sequence"));
    q.bind(QStringLiteral("D"), quote).bind(QStringLiteral("K"), int(InvoiceKind::Deposit));
    for (q.open(); !q.eof(); q.next()) {
        DeductedDeposit d{q.integer(0), q.text(1), FromIso(q.text(2)), q.integer64(3)};
        d.amount -= CreditedTtc(d.id);
        if (d.amount > 0) out << d;
    }
    return out;
}

OperationCategory CategoryOfQuote(int quote) {
    bool goods = false, services = false;
    Query q(QStringLiteral("Select distinct Categorie from Detail_Devis where Num = :N"));
    q.bind(QStringLiteral("N"), quote);
    // Rows of category QuoteSupplies count as goods, and any other category as services. A quote
    // with no rows counts as services.
    for (q.open(); !q.eof(); q.next()) (q.integer(0) == QuoteSupplies ? goods : services) = true;
    if (goods && services) return OperationCategory::GoodsAndServices;
    return goods ? OperationCategory::Goods : OperationCategory::Services;
}

// The HT whose TTC at `rate` comes nearest to `ttc`: exactly when one does, else the nearest
// below (HT + VAT skips some cents).
Cents HtForTtc(Cents ttc, int rate) {
    // gap is how far the TTC of a candidate HT falls from the target.
    const auto gap = [&](Cents ht) { return std::llabs(ht + VatAmount(ht, rate) - ttc); };
    // The first guess divides the TTC by one plus the rate: at 2000 (20 %), 1000 cents gives 833.
    const Cents guess =
        Cents(std::llround(double(ttc) * (100 * RateScale) / double(100 * RateScale + rate)));
    Cents best = guess + 2;
    // Candidates guess+2 down to guess-2 are tried. Because the loop goes downward with <=, a tie
    // goes to the lower HT.
    for (Cents h = guess + 1; h >= guess - 2; --h)
        if (gap(h) <= gap(best)) best = h;
    return best;
}

// Builds one lump-sum line per VAT rate for a deposit on the quote. It refuses a deposit of no
// cent, or one worth more TTC than `left`, the quote's TTC less the deposits already deducted.
QVector<DocumentLine> DepositLines(const ClientDocument& quote, const QuoteHeader& h,
                                   const DepositShare& share, Cents left) {
    const bool franchise = quote.seller.vatRegime == VatRegime::Franchise;
    QMap<int, Cents> ht;  // per rate
    // Under the franchise every line goes into rate 0, so the deposit has a single line without
    // VAT.
    for (const DocumentLine& l : quote.lines) ht[franchise ? 0 : l.vatRate] += l.total();
    const DocumentTotals totals = BuildTotals(quote);
    QString what = QStringLiteral("Acompte");
    QMap<int, Cents> parts;
    if (share.percent) {
        // The percentage must be above 0 and at most 100 %, so a full deposit is allowed.
        if (share.rate <= 0 || share.rate > 100 * RateScale)
            Refuse(QStringLiteral("Le pourcentage d'acompte doit être entre 0 et 100 %."));
        what += QStringLiteral(" de ") + FormatRate(share.rate);
        // A percentage of an amount: the arithmetic of VAT on a base.
        for (auto it = ht.cbegin(); it != ht.cend(); ++it)
            parts[it.key()] = VatAmount(it.value(), share.rate);
    } else {
        if (share.amount <= 0) Refuse(QStringLiteral("Le montant de l'acompte doit être positif."));
        // A fixed amount is spread over the rates in proportion to their TTC. Each share is then
        // turned back into HT, so the resulting TTC can differ by a few cents from the amount
        // asked.
        QVector<double> weights;
        for (auto it = ht.cbegin(); it != ht.cend(); ++it)
            weights << double(it.value() + (franchise ? 0 : VatAmount(it.value(), it.key())));
        const QVector<Cents> ttc = AllocateCents(share.amount, weights);
        int i = 0;
        for (auto it = ht.cbegin(); it != ht.cend(); ++it, ++i)
            parts[it.key()] = franchise ? ttc[i] : HtForTtc(ttc[i], it.key());
    }
    // asked is recomputed from the HT parts, so the ceiling is tested on what the lines will
    // actually total.
    Cents asked = 0;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        asked += it.value() + (franchise ? 0 : VatAmount(it.value(), it.key()));
    if (asked <= 0) Refuse(QStringLiteral("Cet acompte ne fait pas un centime."));
    if (asked > left)
        Refuse(
            QStringLiteral("L'acompte (%1 TTC) dépasse ce qui reste à facturer sur le devis %2 "
                           "(%3 TTC sur %4).")
                .arg(FormatEuros(asked), h.reference, FormatEuros(left), FormatEuros(totals.ttc)));
    QVector<DocumentLine> lines;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        DocumentLine l;
        l.designation = QStringLiteral("%1 sur le devis %2 du %3")
                            .arg(what, h.reference, FrenchDate(h.dateEmission));
        // The rate is named in the designation only when the deposit has several lines.
        if (parts.size() > 1)
            l.designation += QStringLiteral(" (TVA %1)").arg(FormatRate(it.key()));
        // QuantityScale is one unit in thousandths, so the unit price is the whole part.
        l.quantity = QuantityScale;
        l.unit = QStringLiteral("forfait");
        l.unitPrice = it.value();
        l.vatRate = it.key();
        lines << l;
    }
    return lines;
}

// Refuses for a missing row as well as for an issued one, so callers can rely on a draft existing
// afterwards.
void RefuseIfIssued(int id) {
    Query q(QStringLiteral("Select Numero from Facture where Id = :Id"));
    q.bind(KeyId, id);
    q.open();
    if (q.eof()) Refuse(QStringLiteral("Cette facture n'existe pas (ou plus)."));
    if (!q.text(0).isEmpty()) Refuse(IssuedRefusal.arg(q.text(0)));
}

QString TypeTitle(InvoiceKind kind) {
    switch (kind) {
        case InvoiceKind::Deposit:
            return QStringLiteral("FACTURE D'ACOMPTE");
        case InvoiceKind::Final:
            return QStringLiteral("FACTURE DE SOLDE");
        case InvoiceKind::CreditNote:
            return QStringLiteral("AVOIR");
        case InvoiceKind::Total:
            break;
    }
    return QStringLiteral("FACTURE");
}

Cents DeductedTotal(const StoredInvoice& inv) {
    Cents sum = 0;
    for (const DeductedDeposit& d : inv.deposits) sum += d.amount;
    return sum;
}

}  // namespace

// Total, and any value not listed, falls through to "Facture totale".
QString InvoiceKindLabel(InvoiceKind kind) {
    switch (kind) {
        case InvoiceKind::Deposit:
            return QStringLiteral("Facture d'acompte");
        case InvoiceKind::Final:
            return QStringLiteral("Facture de solde");
        case InvoiceKind::CreditNote:
            return QStringLiteral("Avoir");
        case InvoiceKind::Total:
            break;
    }
    return QStringLiteral("Facture totale");
}

// A deposit, total or final invoice starts from an issued quote. A deposit gets lines from
// DepositLines; the others copy the quote's lines, and a final invoice's deposits are found when
// it is loaded.
int CreateInvoice(int quote, InvoiceKind kind, const DepositShare& share, const QDate& day) {
    if (kind == InvoiceKind::CreditNote)
        Refuse(QStringLiteral("Un avoir se fait à partir de la facture qu'il corrige."));
    // Quote 0 skips the lookup and is refused like a missing quote.
    const std::optional<QuoteHeader> h = quote ? LoadQuoteHeader(quote) : std::nullopt;
    if (!h)
        Refuse(
            QStringLiteral("Ce devis n'existe pas (ou plus)\u00a0: il ne peut pas être facturé."));
    if (!h->issued())
        Refuse(QStringLiteral(
            "Le devis n'est pas encore émis\u00a0: imprimez ou exportez le devis client "
            "avant de le facturer."));
    const ClientDocument doc = BuildClientQuote(quote, day);
    StoredInvoice inv;
    inv.kind = kind;
    inv.quote = quote;
    inv.quoteReference = h->reference;
    inv.created = day;
    inv.paymentTerms = LoadQuoteMentions().paymentTerms.trimmed();
    inv.category = CategoryOfQuote(quote);
    inv.client = doc.client;
    Transaction t;
    const QVector<DeductedDeposit> deposits = IssuedDeposits(quote);
    if (kind == InvoiceKind::Deposit) {
        // What is left to invoice is the quote's TTC less every issued deposit, net of its credit
        // notes.
        Cents left = BuildTotals(doc).ttc;
        for (const DeductedDeposit& d : deposits) left -= d.amount;
        inv.lines = DepositLines(doc, *h, share, left);
    } else {
        // A total invoice would bill the deposits again, so once any exist only a final invoice is
        // allowed.
        if (kind == InvoiceKind::Total && !deposits.isEmpty())
            Refuse(QStringLiteral(
                       "Des acomptes sont déjà facturés sur le devis %1 (%2)\u00a0: faites la "
                       "facture de solde, qui les déduit.")
                       .arg(h->reference, deposits.first().number));
        inv.lines = doc.lines;
    }
    const int id = InsertDraft(inv);
    t.commit();
    return id;
}

// The credit note copies every line of the source, so it cancels it in full unless its lines are
// edited as a draft. IssueInvoice later caps it at what is left to cancel.
int CreateCreditNote(int invoice, const QDate& day) {
    const StoredInvoice source = LoadInvoice(invoice);
    if (!source.isIssued())
        Refuse(
            QStringLiteral("Un brouillon ne se corrige pas par un avoir\u00a0: modifiez-le ou "
                           "supprimez-le."));
    if (source.kind == InvoiceKind::CreditNote)
        Refuse(QStringLiteral("Un avoir ne se corrige pas par un autre avoir."));
    StoredInvoice inv;
    inv.kind = InvoiceKind::CreditNote;
    inv.quote = source.quote;
    inv.quoteReference = source.quoteReference;
    inv.corrects = source.id;
    inv.created = day;
    inv.paymentTerms = QStringLiteral("Montant remboursé ou déduit de votre prochain règlement.");
    inv.category = source.category;
    inv.client = source.client;
    inv.lines = source.lines;
    Transaction t;
    const int id = InsertDraft(inv);
    t.commit();
    return id;
}

StoredInvoice LoadInvoice(int id) {
    Query q(QStringLiteral("Select * from Facture where Id = :Id"));
    q.bind(KeyId, id);
    q.open();
    if (q.eof()) Refuse(QStringLiteral("Cette facture n'existe pas (ou plus)."));
    StoredInvoice inv;
    inv.id = id;
    const int kind = q.integer(QStringLiteral("Nature"));
    // Natures 1 to 4 are the only ones read; any other value refuses the invoice as damaged rather
    // than casting it.
    if (kind < 1 || kind > 4) Refuse(QStringLiteral("La facture enregistrée est endommagée."));
    inv.kind = InvoiceKind(kind);
    inv.number = q.text(QStringLiteral("Numero"));
    inv.quote = q.integer(QStringLiteral("Devis"));
    inv.quoteReference = q.text(QStringLiteral("Reference_Devis"));
    inv.corrects = q.integer(QStringLiteral("Corrige"));
    inv.created = FromIso(q.text(QStringLiteral("Date_Creation")));
    inv.issued = FromIso(q.text(QStringLiteral("Date_Emission")));
    inv.serviceDate = FromIso(q.text(QStringLiteral("Date_Prestation")));
    inv.dueDate = FromIso(q.text(QStringLiteral("Echeance")));
    inv.paymentTerms = q.text(QStringLiteral("Conditions"));
    inv.category = OperationCategory(q.integer(QStringLiteral("Categorie")));
    inv.client = ClientFromJson(q.text(QStringLiteral("Client")));
    // An issued invoice keeps the seller it was issued with. A draft follows the current company
    // details until it is issued.
    inv.seller =
        inv.isIssued() ? SellerFromJson(q.text(QStringLiteral("Vendeur"))) : LoadSellerIdentity();

    Query l(QStringLiteral(
        "Select Libelle, Quantite, Unite, Prix_Unitaire, Taux_TVA from Ligne_Facture where Facture "
        "= :Id order by Ordre"));
    l.bind(KeyId, id);
    for (l.open(); !l.eof(); l.next()) {
        DocumentLine line;
        line.designation = l.text(0);
        line.quantity = l.integer64(1);
        line.unit = l.text(2);
        line.unitPrice = l.integer64(3);
        line.vatRate = l.integer(4);
        inv.lines << line;
    }
    // The number and date of the corrected invoice are read so the credit note can print and cite
    // them.
    if (inv.corrects) {
        Query c(QStringLiteral("Select Numero, Date_Emission from Facture where Id = :Id"));
        c.bind(KeyId, inv.corrects);
        c.open();
        inv.correctsNumber = c.text(0);
        inv.correctsIssued = FromIso(c.text(1));
    }
    // An issued final invoice keeps the deposits recorded at issue. A draft recomputes them each
    // time, so deposits issued or credited meanwhile are taken into account.
    if (inv.kind == InvoiceKind::Final) {
        if (inv.isIssued()) {
            Query d(QStringLiteral(
                "Select Acompte, Numero, Date_Emission, Montant from Acompte_Deduit where Facture "
                "= :Id order by rowid"));
            d.bind(KeyId, id);
            for (d.open(); !d.eof(); d.next())
                inv.deposits.append({d.integer(0), d.text(1), FromIso(d.text(2)), d.integer64(3)});
        } else {
            inv.deposits = IssuedDeposits(inv.quote);
        }
    }
    Query p(QStringLiteral(
        "Select Date_Paiement, Montant, Moyen from Paiement where Facture = :Id order by rowid"));
    p.bind(KeyId, id);
    for (p.open(); !p.eof(); p.next())
        inv.payments.append({FromIso(p.text(0)), p.integer64(1), p.text(2)});
    return inv;
}

// Only lines, service date, due date, terms and client are saved. Nature, quote and category stay
// as created.
void SaveDraft(const StoredInvoice& draft) {
    Transaction t;
    RefuseIfIssued(draft.id);
    for (int i = 0; i < draft.lines.size(); ++i) {
        const DocumentLine& l = draft.lines[i];
        if (l.designation.trimmed().isEmpty())
            Refuse(QStringLiteral("Ligne %1\u00a0: la désignation manque.").arg(i + 1));
        // Quantities must be positive here, while the Factur-X check accepts any quantity within
        // its limits.
        if (l.quantity <= 0)
            Refuse(QStringLiteral("Ligne %1\u00a0: la quantité doit être positive.").arg(i + 1));
        if (l.unitPrice < 0)
            Refuse(QStringLiteral("Ligne %1\u00a0: un prix unitaire ne peut pas être négatif.")
                       .arg(i + 1));
        if (l.vatRate < 0 || l.vatRate >= 100 * RateScale)
            Refuse(QStringLiteral("Ligne %1\u00a0: taux de TVA impossible.").arg(i + 1));
        l.total();  // refuses a line beyond what a document prints
    }
    // Same rule as CheckParties: a SIREN is optional, but when typed it must compact to nine
    // digits.
    if (!draft.client.siren.trimmed().isEmpty() &&
        !QRegularExpression(QStringLiteral("^[0-9]{9}$"))
             .match(CompactIdentifier(draft.client.siren))
             .hasMatch())
        Refuse(QStringLiteral("Le SIREN du client doit compter 9 chiffres."));
    Query q(QStringLiteral(
        "Update Facture set Date_Prestation = :P, Echeance = :E, Conditions = :T, Client = :Cl "
        "where Id = :Id"));
    q.bind(QStringLiteral("P"), OrNull(Iso(draft.serviceDate)))
        .bind(QStringLiteral("E"), OrNull(Iso(draft.dueDate)))
        .bind(QStringLiteral("T"), draft.paymentTerms)
        .bind(QStringLiteral("Cl"), ClientJson(draft.client))
        .bind(KeyId, draft.id);
    q.exec();
    WriteLines(draft.id, draft.lines);
    t.commit();
}

void DeleteDraft(int id) {
    Transaction t;
    RefuseIfIssued(id);
    // Lines first, then the row. The row's own "Numero is null" condition also keeps an issued
    // invoice's row.
    for (const char* sql : {"Delete from Ligne_Facture where Facture = :Id",
                            "Delete from Facture where Id = :Id and Numero is null"}) {
        Query q(QString::fromLatin1(sql));
        q.bind(KeyId, id);
        q.exec();
    }
    t.commit();
}

// The sequence is global, not per year, and is padded to four digits. For example, sequence 42
// becomes "F<year>-0042", and 12345 keeps all five digits.
QString NextInvoiceNumber(const QDate& day) {
    Query q(QStringLiteral("Select coalesce(max(Sequence), 0) + 1 from Facture"));
    q.open();
    return QStringLiteral("F%1-%2").arg(day.year()).arg(q.integer(0), 4, 10, QLatin1Char('0'));
}

// Issues a draft in this order. It checks dates, seller and credit limits, sets number, seller and
// dates, and proves the Factur-X data valid and equal to the page. Only then does it write the
// deducted deposits and the frozen row.
StoredInvoice IssueInvoice(int id, const QDate& day) {
    Transaction t;
    StoredInvoice inv = LoadInvoice(id);
    if (inv.isIssued()) Refuse(IssuedRefusal.arg(inv.number));
    if (inv.lines.isEmpty()) Refuse(QStringLiteral("La facture n'a aucune ligne à émettre."));
    Query last(QStringLiteral(
        "Select Numero, Date_Emission from Facture where Numero is not null order by Sequence desc "
        "limit 1"));
    last.open();
    // Numbers follow dates: a draft dated before the last issued invoice is refused, so sequence
    // order is also date order.
    if (!last.eof() && FromIso(last.text(1)) > day)
        Refuse(QStringLiteral(
                   "La facture %1 est datée du %2\u00a0: les numéros suivent les dates, une "
                   "facture émise ensuite ne peut pas être datée d'avant.")
                   .arg(last.text(0), FrenchDate(FromIso(last.text(1)))));
    const QStringList missing = MissingForInvoice(LoadSellerIdentity());
    if (!missing.isEmpty())
        Refuse(QStringLiteral("%1\u00a0: à renseigner dans les coordonnées de l'entreprise avant "
                              "d'émettre une facture.")
                   .arg(MissingSentence(missing)));
    // This is the same query NextInvoiceNumber runs, so within the transaction the stored Sequence
    // and the number's digits agree.
    Query seq(QStringLiteral("Select coalesce(max(Sequence), 0) + 1 from Facture"));
    seq.open();
    const int sequence = seq.integer(0);
    inv.number = NextInvoiceNumber(day);
    inv.issued = day;
    inv.seller = LoadSellerIdentity();
    // Deposits and credit notes keep an empty service date; other kinds default it to the day of
    // issue.
    if (!inv.serviceDate.isValid() && inv.kind != InvoiceKind::Deposit &&
        inv.kind != InvoiceKind::CreditNote)
        inv.serviceDate = day;
    // A credit note is due on issue; other kinds take the due date from their payment terms, which
    // defaults to 30 days.
    if (!inv.dueDate.isValid())
        inv.dueDate =
            inv.kind == InvoiceKind::CreditNote ? day : DueDateFromTerms(inv.paymentTerms, day);
    if (inv.dueDate < day)
        Refuse(QStringLiteral("L'échéance (%1) précède la date d'émission.")
                   .arg(FrenchDate(inv.dueDate)));
    // The credit cannot exceed the source's TTC less its issued credit notes. For example, 120000
    // with 100000 already credited leaves 20000.
    if (inv.kind == InvoiceKind::CreditNote) {
        const StoredInvoice source = LoadInvoice(inv.corrects);
        const Cents left = BuildTotals(InvoiceDocument(source)).ttc - CreditedTtc(source.id);
        const Cents credit = BuildTotals(InvoiceDocument(inv)).ttc;
        if (credit > left)
            Refuse(
                QStringLiteral("L'avoir (%1 TTC) dépasse ce qui reste à annuler de la facture %2 "
                               "(%3 TTC).")
                    .arg(FormatEuros(credit), source.number, FormatEuros(left)));
    }

    // The file it will make must be a valid invoice, its XML saying what its page says.
    const InvoiceData data = InvoiceFacturXData(inv);
    CheckInvoice(data);
    // Only TTC and net due are compared here, since both are built from the same lines.
    const DocumentTotals printed = BuildTotals(InvoiceDocument(inv));
    if (printed.ttc != data.totals.grandTotalCents || printed.due != data.totals.duePayableCents)
        Refuse(QStringLiteral("Les totaux de la page et ceux du fichier Factur-X diffèrent."));

    // Deducted deposits are copied as they stand now, so later credit notes on them do not change
    // this invoice.
    for (const DeductedDeposit& d : inv.deposits) {
        Query q(QStringLiteral(
            "Insert into Acompte_Deduit (Facture, Acompte, Numero, Date_Emission, Montant) values "
            "(:Id, :A, :N, :E, :M)"));
        q.bind(KeyId, id)
            .bind(QStringLiteral("A"), d.id)
            .bind(QStringLiteral("N"), d.number)
            .bind(QStringLiteral("E"), Iso(d.issued))
            .bind(QStringLiteral("M"), d.amount);
        q.exec();
    }
    Query u(QStringLiteral(
        "Update Facture set Numero = :N, Sequence = :S, Date_Emission = :E, Date_Prestation = :P, "
        "Echeance = :Ech, Vendeur = :V, Total_HT = :HT, Total_TVA = :TVA, Total_TTC = :TTC, "
        "Acomptes = :A, Net = :Net where Id = :Id and Numero is null"));
    u.bind(QStringLiteral("N"), inv.number)
        .bind(QStringLiteral("S"), sequence)
        .bind(QStringLiteral("E"), Iso(day))
        .bind(QStringLiteral("P"), OrNull(Iso(inv.serviceDate)))
        .bind(QStringLiteral("Ech"), Iso(inv.dueDate))
        .bind(QStringLiteral("V"), SellerJson(inv.seller))
        .bind(QStringLiteral("HT"), printed.ht)
        .bind(QStringLiteral("TVA"), printed.vatTotal)
        .bind(QStringLiteral("TTC"), printed.ttc)
        .bind(QStringLiteral("A"), DeductedTotal(inv))
        .bind(QStringLiteral("Net"), printed.due)
        .bind(KeyId, id);
    // The Numero-is-null condition makes the update touch no row if the invoice was issued
    // meanwhile; that is refused.
    if (u.exec() != 1) Refuse(QStringLiteral("La facture n'a pas pu être émise."));
    t.commit();
    return inv;
}

StoredInvoice DeliverInvoice(int id, const QDate& day,
                             const std::function<void(const StoredInvoice&)>& deliver) {
    Transaction t;
    // The invoice is issued only if it is not already issued, then reloaded so deliver sees its
    // frozen state. The commit comes after deliver returns.
    if (!LoadInvoice(id).isIssued()) IssueInvoice(id, day);
    const StoredInvoice issued = LoadInvoice(id);
    deliver(issued);
    t.commit();
    return issued;
}

void RecordPayment(int id, const Payment& payment) {
    Transaction t;
    const StoredInvoice inv = LoadInvoice(id);
    if (!inv.isIssued())
        Refuse(QStringLiteral("Un brouillon ne se paie pas\u00a0: émettez d'abord la facture."));
    if (inv.kind == InvoiceKind::CreditNote)
        Refuse(QStringLiteral("Un avoir ne reçoit pas de paiement."));
    if (!payment.day.isValid()) Refuse(QStringLiteral("La date du paiement manque."));
    if (payment.day < inv.issued)
        Refuse(QStringLiteral("Le paiement ne peut pas précéder l'émission de la facture (%1).")
                   .arg(FrenchDate(inv.issued)));
    if (payment.amount <= 0) Refuse(QStringLiteral("Le montant du paiement doit être positif."));
    // What can still be paid is the net due less issued credit notes and earlier payments. For
    // example, 120000 − 20000 − 50000 leaves 50000, so a payment of 60000 is refused.
    Cents left = BuildTotals(InvoiceDocument(inv)).due - CreditedTtc(id);
    for (const Payment& p : inv.payments) left -= p.amount;
    if (payment.amount > left)
        Refuse(QStringLiteral("Le paiement (%1) dépasse ce qui reste à payer (%2).")
                   .arg(FormatEuros(payment.amount), FormatEuros(std::max<Cents>(left, 0))));
    Query q(QStringLiteral(
        "Insert into Paiement (Facture, Date_Paiement, Montant, Moyen) values (:Id, :D, :M, "
        ":Moy)"));
    q.bind(KeyId, id)
        .bind(QStringLiteral("D"), Iso(payment.day))
        .bind(QStringLiteral("M"), payment.amount)
        .bind(QStringLiteral("Moy"), payment.means.trimmed());
    q.exec();
    t.commit();
}

// Builds the printed page from the stored invoice. Deducted deposits appear as negative
// adjustments, so the page's due amount matches the Factur-X DuePayableAmount.
ClientDocument InvoiceDocument(const StoredInvoice& inv) {
    ClientDocument doc;
    doc.title = TypeTitle(inv.kind);
    if (!inv.isIssued()) doc.title += QStringLiteral(" (BROUILLON)");
    doc.reference = inv.number;
    doc.seller = inv.seller;
    doc.client = inv.client;
    if (inv.issued.isValid())
        doc.details.append({QStringLiteral("Date d'émission"), FrenchDate(inv.issued)});
    if (inv.serviceDate.isValid())
        doc.details.append({QStringLiteral("Date de la prestation"), FrenchDate(inv.serviceDate)});
    if (!inv.quoteReference.isEmpty())
        doc.details.append({QStringLiteral("Devis"), inv.quoteReference});
    if (inv.kind == InvoiceKind::CreditNote)
        doc.details.append(
            {QStringLiteral("Avoir sur la facture"),
             QStringLiteral("%1 du %2").arg(inv.correctsNumber, FrenchDate(inv.correctsIssued))});
    if (inv.dueDate.isValid())
        doc.details.append({QStringLiteral("Échéance"), FrenchDate(inv.dueDate)});
    doc.lines = inv.lines;
    for (const DeductedDeposit& d : inv.deposits)
        doc.adjustments.append(
            {QStringLiteral("Acompte %1 du %2").arg(d.number, FrenchDate(d.issued)), -d.amount});
    doc.dueLabel = QStringLiteral("Net à payer");
    QStringList mentions;
    // The mentions are taken from the same LegalNotes the XML carries, so the page and the file
    // state the same notes.
    for (const InvoiceNote& n : InvoiceFacturXData(inv).notes)
        if (n.text != FranchiseMention) mentions << n.text;  // the totals print it
    doc.texts = {{QStringLiteral("Conditions de paiement"), inv.paymentTerms, false},
                 {QString(), mentions.join(QLatin1Char('\n')), false}};
    return doc;
}

InvoiceData InvoiceFacturXData(const StoredInvoice& inv) {
    InvoiceData d;
    // Final and total invoices are both written as ordinary invoices (380).
    d.type = inv.kind == InvoiceKind::Deposit      ? InvoiceType::Deposit
             : inv.kind == InvoiceKind::CreditNote ? InvoiceType::CreditNote
                                                   : InvoiceType::Invoice;
    d.number = inv.number;
    d.issueDate = inv.issued;
    d.serviceDate = inv.serviceDate;
    d.seller = inv.seller;
    d.buyer = inv.client;
    const bool franchise = inv.seller.vatRegime == VatRegime::Franchise;
    for (int i = 0; i < inv.lines.size(); ++i) {
        const DocumentLine& l = inv.lines[i];
        InvoiceLine x;
        x.id = QString::number(i + 1);
        x.designation = l.designation;
        x.quantityMilli = l.quantity;
        x.unitCode = UnitCodeForLabel(l.unit);
        x.unitPriceCents = l.unitPrice;
        x.totalCents = l.total();
        // Under the franchise every line is sent at rate 0, whatever rate the draft holds, as
        // CheckLines requires.
        x.vatRate = franchise ? 0 : l.vatRate;
        d.lines << x;
    }
    // The prepaid amount must be set before ComputeTotals, which derives the amount due from it.
    d.totals.prepaidCents = DeductedTotal(inv);
    ComputeTotals(d);
    // Deposits come first, then the corrected invoice, which makes CheckInvoice's reference rules
    // hold for final invoices and credit notes.
    for (const DeductedDeposit& dep : inv.deposits) d.preceding.append({dep.number, dep.issued});
    if (inv.kind == InvoiceKind::CreditNote)
        d.preceding.append({inv.correctsNumber, inv.correctsIssued});
    d.dueDate = inv.dueDate;
    d.paymentTerms = inv.paymentTerms;
    // A client with a SIREN counts as a business, which adds the 40 € recovery indemnity mention.
    d.notes = LegalNotes(inv.category, QString(), !inv.client.siren.trimmed().isEmpty(), franchise);
    return d;
}

QByteArray InvoiceFacturXFile(int id, const QDateTime& stamp) {
    const StoredInvoice inv = LoadInvoice(id);
    if (!inv.isIssued())
        Refuse(QStringLiteral("Un brouillon ne s'exporte pas\u00a0: émettez d'abord la facture."));
    const ClientDocument doc = InvoiceDocument(inv);
    const InvoiceData data = InvoiceFacturXData(inv);
    const DocumentTotals printed = BuildTotals(doc);
    const InvoiceTotals& x = data.totals;
    // All four totals must agree between page and XML before the PDF/A-1b is built, or nothing is
    // returned.
    if (printed.ht != x.taxBasisCents || printed.vatTotal != x.vatCents ||
        printed.ttc != x.grandTotalCents || printed.due != x.duePayableCents)
        Refuse(QStringLiteral("Les totaux de la page et ceux du fichier Factur-X diffèrent."));
    return FacturXPdf(DocumentPdf(doc, PdfFlavour::PdfA1b), data, stamp);
}

void ExportInvoiceFacturX(int id, const QString& path, const QDateTime& stamp) {
    const QByteArray bytes = InvoiceFacturXFile(id, stamp);
    QString why;
    // why receives the reason given by WriteFileWhole and goes into the French message.
    if (!WriteFileWhole(path, bytes, &why))
        Refuse(QStringLiteral("Le fichier «\u00a0%1\u00a0» n'a pas pu être enregistré\u00a0: %2")
                   .arg(QDir::toNativeSeparators(path), why));
}

QString ProposedInvoicePath(const StoredInvoice& inv) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the fallback when the system gives no documents folder.
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(SafeFileName(InvoiceFileTitle(inv), QStringLiteral(".pdf")));
}

QString InvoiceFileTitle(const StoredInvoice& inv) {
    const QString prefix =
        inv.kind == InvoiceKind::CreditNote ? QStringLiteral("AVOIR_") : QStringLiteral("FACTURE_");
    // A draft is titled BROUILLON in place of a number, for example "AVOIR_BROUILLON_" followed by
    // the client's name.
    const QString number = inv.isIssued() ? inv.number : QStringLiteral("BROUILLON");
    return prefix + number + QLatin1Char('_') + inv.client.name.trimmed();
}

QDate DueDateFromTerms(const QString& terms, const QDate& issued) {
    const QString t = terms.toLower();
    // The first number of one to three digits followed by "jour" or "jours" wins. For example, "30
    // jours fin de mois" adds 30 days and then moves to the last day of that month.
    static const QRegularExpression days(QStringLiteral("(\\d{1,3})\\s*jours?"));
    const QRegularExpressionMatch m = days.match(t);
    if (m.hasMatch()) {
        QDate due = issued.addDays(m.captured(1).toInt());
        if (t.contains(QStringLiteral("fin de mois")))
            due = QDate(due.year(), due.month(), due.daysInMonth());
        return due;
    }
    // These words are tested only when no day count was found, so "à réception" alone means due on
    // issue.
    if (t.contains(QStringLiteral("réception")) || t.contains(QStringLiteral("reception")) ||
        t.contains(QStringLiteral("comptant")))
        return issued;
    return issued.addDays(30);
}

Cents TypedAmount(const QString& typed, const QString& field) {
    NumberRule rule;
    rule.field = field;
    rule.decimals = 2;
    return EurosToCents(ParseTypedNumber(typed, rule));
}

// A typed "%" is removed before parsing, and values above 100 are refused by the rule.
int TypedPercent(const QString& typed, const QString& field) {
    NumberRule rule;
    rule.field = field;
    rule.decimals = 2;
    rule.maximum = 100;
    return RateUnits(ParseTypedNumber(QString(typed).remove(QLatin1Char('%')), rule));
}

QDate TypedDate(const QString& typed, const QString& field) {
    const QString t = typed.trimmed();
    // An empty field is not an error; it gives an invalid date, which callers treat as no date.
    if (t.isEmpty()) return QDate();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        Refuse(
            QStringLiteral("%1\u00a0: «\u00a0%2\u00a0» n'est pas une date de la forme 07/03/2026.")
                .arg(field, TypedExcerpt(t)));
    return d;
}

// Parses one typed line. The unit is kept as typed and turned into a code only when the Factur-X
// data is built.
DocumentLine TypedLine(int number, const QString& designation, const QString& quantity,
                       const QString& unit, const QString& unitPrice, const QString& vat) {
    const QString where = QStringLiteral("Ligne %1, ").arg(number);
    DocumentLine l;
    l.designation = designation.trimmed();
    NumberRule q;
    q.field = where + QStringLiteral("quantité");
    q.decimals = 3;
    // A quantity has three decimals and is stored in thousandths, so 999999.999 is the largest.
    q.maximum = 999999.999;
    l.quantity = QuantityUnits(ParseTypedNumber(quantity, q));
    l.unit = unit.trimmed();
    l.unitPrice = TypedAmount(unitPrice, where + QStringLiteral("prix unitaire HT"));
    l.vatRate = TypedPercent(vat, where + QStringLiteral("TVA"));
    return l;
}

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString InvoiceStatusLabel(InvoiceStatus status) {
    switch (status) {
        case InvoiceStatus::Draft:
            return QStringLiteral("Brouillon");
        case InvoiceStatus::Issued:
            return QStringLiteral("Émise");
        case InvoiceStatus::Overdue:
            return QStringLiteral("En retard");
        case InvoiceStatus::Paid:
            return QStringLiteral("Payée");
        case InvoiceStatus::Cancelled:
            return QStringLiteral("Annulée par avoir");
        case InvoiceStatus::CreditNote:
            break;
    }
    return QStringLiteral("Avoir");
}

InvoiceList ListInvoices(const QDate& today) {
    InvoiceList list;
    QVector<int> ids;
    // "Sequence is not null" sorts drafts first. Issued invoices follow in sequence order, and Id
    // breaks ties among drafts.
    Query q(QStringLiteral("Select Id from Facture order by Sequence is not null, Sequence, Id"));
    for (q.open(); !q.eof(); q.next()) ids << q.integer(0);
    for (int id : ids) {
        const StoredInvoice inv = LoadInvoice(id);
        InvoiceRow r;
        r.id = id;
        r.kind = inv.kind;
        r.number = inv.number;
        r.client = ClientName(inv.client);
        r.issued = inv.issued;
        r.due = inv.dueDate;
        const DocumentTotals t = BuildTotals(InvoiceDocument(inv));
        r.ttc = t.ttc;
        r.net = t.due;
        // paidOn and means end up as those of the last payment in rowid order.
        for (const Payment& p : inv.payments) {
            r.paid += p.amount;
            r.paidOn = p.day;
            r.means = p.means;
        }
        if (inv.isIssued() && inv.kind != InvoiceKind::CreditNote) r.credited = CreditedTtc(id);
        // Only issued invoices that are not credit notes have something left to pay; drafts and
        // credit notes count 0.
        r.left =
            inv.isIssued() && inv.kind != InvoiceKind::CreditNote ? r.net - r.paid - r.credited : 0;
        if (!inv.isIssued())
            r.status = InvoiceStatus::Draft;
        else if (inv.kind == InvoiceKind::CreditNote)
            r.status = InvoiceStatus::CreditNote;
        else if (r.left <= 0)
            r.status =
                r.paid > 0 || r.credited == 0 ? InvoiceStatus::Paid : InvoiceStatus::Cancelled;
        else if (r.due.isValid() && r.due < today)
            r.status = InvoiceStatus::Overdue;
        else
            r.status = InvoiceStatus::Issued;
        // The list's totals add only positive remainders, and the overdue total is part of the due
        // total.
        if (r.left > 0) {
            list.due += r.left;
            if (r.status == InvoiceStatus::Overdue) list.overdue += r.left;
        }
        list.rows << r;
    }
    return list;
}
