/*
 * Holds the invoice data's rules and the helpers that fill it. CheckInvoice tests the header, then
 * the parties, lines, VAT breakdown, totals, references, due terms and notes, and throws a
 * VelmoError with a French message at the first broken rule. ComputeTotals derives the per-rate
 * breakdown and every total from the lines and the prepaid amount. BasesOfLines gives both
 * functions the same grouping, so totals computed by one always pass the other. UnitCodeForLabel,
 * InvoiceTypeLabel and LegalNotes turn typed or chosen values into the codes and mentions the
 * invoice carries.
 */
#include "invoices/InvoiceData.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cstdlib>

#include "data/Errors.h"
#include "documents/Identity.h"

namespace {

// Both length and content must match: an empty string, a letter or a wrong length all give false.
bool Digits(const QString& text, int count) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return text.size() == count && digits.match(text).hasMatch();
}

[[noreturn]] void Refuse(const QString& message) {
    throw VelmoError(message);
}

// The seller must have a name, a 14-digit SIRET, an address with postcode and city, and a VAT
// number unless under the franchise. The buyer must have a name, and a SIREN only if one is typed.
void CheckParties(const InvoiceData& inv) {
    const SellerIdentity& s = inv.seller;
    if (s.legalName().isEmpty()) Refuse(QStringLiteral("Le nom de l'entreprise manque."));
    if (!Digits(CompactIdentifier(s.siret), 14))
        Refuse(QStringLiteral("Le SIRET de l'entreprise doit compter 14 chiffres."));
    // EN 16931 wants the VAT number of a seller who charges VAT (BR-S-02); under the franchise
    // the SIREN, as tax registration, is enough (BR-E-02).
    if (CompactIdentifier(s.vatNumber).isEmpty() && s.vatRegime != VatRegime::Franchise)
        Refuse(
            QStringLiteral("Le numéro de TVA intracommunautaire de l'entreprise manque\u00a0: "
                           "la facture électronique l'exige d'une entreprise qui facture la TVA."));
    if (TypedLines(s.address).isEmpty() || s.postcode.trimmed().isEmpty() ||
        s.city.trimmed().isEmpty())
        Refuse(QStringLiteral("L'adresse, le code postal ou la ville de l'entreprise manque."));
    if (inv.buyer.name.trimmed().isEmpty()) Refuse(QStringLiteral("Le nom du client manque."));
    // An empty SIREN is accepted and marks the buyer as a private person. A typed one must compact
    // to exactly nine digits.
    if (!inv.buyer.siren.trimmed().isEmpty() && !Digits(CompactIdentifier(inv.buyer.siren), 9))
        Refuse(QStringLiteral("Le SIREN du client doit compter 9 chiffres."));
}

void CheckLines(const InvoiceData& inv) {
    if (inv.lines.isEmpty()) Refuse(QStringLiteral("La facture n'a aucune ligne."));
    QStringList ids;
    const bool franchise = IsFranchise(inv);
    for (const InvoiceLine& l : inv.lines) {
        const QString where = QStringLiteral("Ligne %1\u00a0: ").arg(l.id);
        // Ids must be non-empty and distinct; the comparison is on the id as stored, not trimmed.
        if (l.id.trimmed().isEmpty() || ids.contains(l.id))
            Refuse(QStringLiteral("Chaque ligne de la facture doit avoir son propre numéro."));
        ids << l.id;
        if (l.designation.trimmed().isEmpty()) Refuse(where + QStringLiteral("désignation vide."));
        if (l.unitCode.trimmed().isEmpty()) Refuse(where + QStringLiteral("unité manquante."));
        if (l.unitPriceCents < 0)
            Refuse(where + QStringLiteral("un prix unitaire ne peut pas être négatif."));
        // Limits are checked before multiplying, so LineTotal is never asked for a product of
        // out-of-range values.
        if (std::llabs(l.quantityMilli) > MaxQuantity || l.unitPriceCents > MaxLineCents ||
            std::llabs(l.totalCents) > MaxLineCents)
            Refuse(where + QStringLiteral("quantité ou montant hors limites."));
        // Starting past the limit means that when LineTotal throws, the check just below refuses
        // the line with the same message as any other oversize amount.
        Cents expected = MaxLineCents + 1;
        try {
            expected = LineTotal(l.quantityMilli, l.unitPriceCents);
        } catch (const VelmoError&) {  // beyond any amount: refused below
        }
        if (std::llabs(expected) > MaxLineCents)
            Refuse(where + QStringLiteral("quantité ou montant hors limites."));
        // The stored total must be exactly what LineTotal gives. For example, 14000 thousandths at
        // 4500 cents must total 63000 cents, and the message shows both figures.
        if (l.totalCents != expected)
            Refuse(where + QStringLiteral("%1 × %2 font %3, pas %4.")
                               .arg(FormatQuantity(l.quantityMilli), FormatEuros(l.unitPriceCents),
                                    FormatEuros(expected), FormatEuros(l.totalCents)));
        // The franchise allows only rate 0. Otherwise the rate must be above 0 and below 100 ×
        // RateScale, so a zero rate is refused outside the franchise.
        if (franchise && l.vatRate != 0)
            Refuse(where +
                   QStringLiteral("une entreprise en franchise en base ne facture pas de TVA."));
        if (!franchise && (l.vatRate <= 0 || l.vatRate >= 100 * RateScale))
            Refuse(where + QStringLiteral("taux de TVA manquant ou impossible."));
    }
}

// The lines' bases per rate, in the order of the breakdown.
QMap<int, Cents> BasesOfLines(const InvoiceData& inv) {
    QMap<int, Cents> bases;
    // QMap sorts its keys, so the bases come out by ascending rate, such as 550, 1000, 2000, and
    // ComputeTotals keeps that order.
    for (const InvoiceLine& l : inv.lines) bases[l.vatRate] += l.totalCents;
    return bases;
}

// The breakdown must match the lines one to one. Each rate in it must be used by a line and appear
// once, its basis must be the sum of those lines, and its VAT must be VatAmount of that basis. The
// order of the breakdown is not checked.
void CheckVat(const InvoiceData& inv) {
    const auto bases = BasesOfLines(inv);
    QSet<int> seen;
    for (const VatBreakdown& b : inv.vat) {
        const int key = b.rate;
        const QString rate = QStringLiteral("TVA à %1").arg(FormatRate(b.rate));
        if (!bases.contains(key) || seen.contains(key))
            Refuse(
                QStringLiteral("%1\u00a0: aucune ligne à ce taux, ou ce taux figure deux fois dans "
                               "le détail de la TVA.")
                    .arg(rate));
        seen.insert(key);
        if (b.basisCents != bases.value(key))
            Refuse(QStringLiteral("%1\u00a0: la base de %2 n'est pas la somme des lignes à ce taux "
                                  "(%3).")
                       .arg(rate, FormatEuros(b.basisCents), FormatEuros(bases.value(key))));
        const Cents vat = VatAmount(b.basisCents, b.rate);
        if (b.vatCents != vat)
            Refuse(QStringLiteral("%1\u00a0: %2 × %3 font %4, pas %5.")
                       .arg(rate, FormatEuros(b.basisCents), FormatRate(b.rate), FormatEuros(vat),
                            FormatEuros(b.vatCents)));
    }
    // The reverse direction: a line rate with no breakdown entry is refused here.
    for (auto it = bases.begin(); it != bases.end(); ++it)
        if (!seen.contains(it.key()))
            Refuse(QStringLiteral("Le détail de la TVA n'a pas le taux de %1 des lignes.")
                       .arg(FormatRate(it.key())));
}

void CheckTotals(const InvoiceData& inv) {
    const InvoiceTotals& t = inv.totals;
    qint64 lines = 0;
    for (const InvoiceLine& l : inv.lines) lines += l.totalCents;
    if (t.linesCents != lines)
        Refuse(QStringLiteral("Le total des lignes (%1) n'est pas leur somme (%2).")
                   .arg(FormatEuros(t.linesCents), FormatEuros(lines)));
    if (t.taxBasisCents != t.linesCents)
        Refuse(QStringLiteral("Le total HT (%1) n'est pas le total des lignes (%2).")
                   .arg(FormatEuros(t.taxBasisCents), FormatEuros(t.linesCents)));
    qint64 vat = 0;
    for (const VatBreakdown& b : inv.vat) vat += b.vatCents;
    if (t.vatCents != vat)
        Refuse(QStringLiteral("Le total de la TVA (%1) n'est pas la somme de la TVA par taux "
                              "(%2).")
                   .arg(FormatEuros(t.vatCents), FormatEuros(vat)));
    if (t.grandTotalCents != t.taxBasisCents + t.vatCents)
        Refuse(QStringLiteral("Le total TTC (%1) n'est pas le total HT plus la TVA (%2).")
                   .arg(FormatEuros(t.grandTotalCents), FormatEuros(t.taxBasisCents + t.vatCents)));
    // Deposits cannot exceed the TTC, so the amount due is never negative.
    if (t.prepaidCents < 0 || t.prepaidCents > t.grandTotalCents)
        Refuse(QStringLiteral("Les acomptes déduits (%1) doivent être entre 0 et le total TTC.")
                   .arg(FormatEuros(t.prepaidCents)));
    if (t.duePayableCents != t.grandTotalCents - t.prepaidCents)
        Refuse(QStringLiteral("Le net à payer (%1) n'est pas le total TTC moins les acomptes "
                              "(%2).")
                   .arg(FormatEuros(t.duePayableCents),
                        FormatEuros(t.grandTotalCents - t.prepaidCents)));
}

}  // namespace

bool IsFranchise(const InvoiceData& invoice) {
    return invoice.seller.vatRegime == VatRegime::Franchise;
}

// Rebuilds vat and every total except prepaidCents, which the caller must set first. Any old
// breakdown is discarded.
void ComputeTotals(InvoiceData& inv) {
    inv.vat.clear();
    InvoiceTotals& t = inv.totals;
    t.linesCents = 0;
    t.vatCents = 0;
    const auto bases = BasesOfLines(inv);
    for (auto it = bases.begin(); it != bases.end(); ++it) {
        VatBreakdown b;
        b.rate = it.key();
        b.basisCents = it.value();
        b.vatCents = VatAmount(b.basisCents, b.rate);
        inv.vat.append(b);
        // linesCents is summed from the bases, which is the same as summing the lines, since every
        // line falls in one base.
        t.linesCents += b.basisCents;
        t.vatCents += b.vatCents;
    }
    t.taxBasisCents = t.linesCents;
    t.grandTotalCents = t.taxBasisCents + t.vatCents;
    t.duePayableCents = t.grandTotalCents - t.prepaidCents;
}

// The checks run in a fixed order and the first failure throws, so the user sees one message at a
// time. Nothing is changed on success.
void CheckInvoice(const InvoiceData& inv) {
    if (inv.number.trimmed().isEmpty()) Refuse(QStringLiteral("La facture n'a pas de numéro."));
    if (!inv.issueDate.isValid())
        Refuse(QStringLiteral("La date d'émission de la facture manque."));
    // Both dates or neither. For example, a start with no end, or an end before the start, is
    // refused.
    if (inv.periodStart.isValid() != inv.periodEnd.isValid() ||
        (inv.periodStart.isValid() && inv.periodEnd < inv.periodStart))
        Refuse(
            QStringLiteral("La période de la prestation doit avoir un début et une fin, "
                           "dans cet ordre."));
    CheckParties(inv);
    CheckLines(inv);
    CheckVat(inv);
    CheckTotals(inv);
    if (inv.type == InvoiceType::CreditNote && inv.preceding.isEmpty())
        Refuse(QStringLiteral("Un avoir doit citer la facture qu'il corrige."));
    // Deducted deposits must be cited, because they become the preceding references written to the
    // XML.
    if (inv.totals.prepaidCents > 0 && inv.preceding.isEmpty())
        Refuse(QStringLiteral("Les acomptes déduits doivent être cités par leur numéro."));
    for (const InvoiceReference& r : inv.preceding)
        if (r.number.trimmed().isEmpty() || !r.issueDate.isValid())
            Refuse(QStringLiteral("Une facture citée doit avoir son numéro et sa date."));
    // BR-CO-25: an amount due needs its due date or the payment terms.
    if (inv.totals.duePayableCents > 0 && !inv.dueDate.isValid() &&
        inv.paymentTerms.trimmed().isEmpty())
        Refuse(QStringLiteral("L'échéance ou les conditions de paiement manquent."));
    // Notes are checked last; an empty one would be written as an empty Content element.
    for (const InvoiceNote& n : inv.notes)
        if (n.text.trimmed().isEmpty())
            Refuse(QStringLiteral("Une mention de la facture est vide."));
}

// The label is trimmed and lowercased, ² and ³ become 2 and 3, and dots are dropped before lookup.
// For example, "M²" → "m2" → MTK and "h." → "h" → HUR.
QString UnitCodeForLabel(const QString& label) {
    QString u = label.trimmed().toLower();
    u.replace(QChar(0x00B2), QLatin1Char('2')).replace(QChar(0x00B3), QLatin1Char('3'));
    u.remove(QLatin1Char('.'));
    static const QMap<QString, QString> codes{
        {QStringLiteral("h"), UnitHour},        {QStringLiteral("heure"), UnitHour},
        {QStringLiteral("heures"), UnitHour},   {QStringLiteral("m"), UnitMetre},
        {QStringLiteral("ml"), UnitMetre},      {QStringLiteral("mètre"), UnitMetre},
        {QStringLiteral("mètres"), UnitMetre},  {QStringLiteral("m2"), UnitSquareMetre},
        {QStringLiteral("m3"), UnitCubicMetre}, {QStringLiteral("kg"), UnitKilogram},
        {QStringLiteral("l"), UnitLitre},       {QStringLiteral("litre"), UnitLitre},
        {QStringLiteral("litres"), UnitLitre},  {QStringLiteral("j"), UnitDay},
        {QStringLiteral("jour"), UnitDay},      {QStringLiteral("jours"), UnitDay},
    };
    // Any label not listed, such as "forfait" or "u", counts as a unit.
    return codes.value(u, UnitOne);
}

QString InvoiceTypeLabel(InvoiceType type) {
    switch (type) {
        case InvoiceType::Deposit:
            return QStringLiteral("Facture d'acompte");
        case InvoiceType::CreditNote:
            return QStringLiteral("Avoir");
        case InvoiceType::Invoice:
            break;
    }
    return QStringLiteral("Facture");
}

// The notes come in a fixed order. The first, the operation category, has an empty subject code.
// The others follow: discount, penalties, then the indemnity and franchise mention when asked for.
QVector<InvoiceNote> LegalNotes(OperationCategory category, const QString& latePenalties,
                                bool businessBuyer, bool vatFranchise) {
    QString operation = QStringLiteral("prestation de services");
    if (category == OperationCategory::Goods)
        operation = QStringLiteral("livraison de biens");
    else if (category == OperationCategory::GoodsAndServices)
        operation = QStringLiteral("livraison de biens et prestation de services");
    QVector<InvoiceNote> notes{
        {QStringLiteral("Catégorie de l'opération\u00a0: %1.").arg(operation), QString()},
        {QStringLiteral("Pas d'escompte pour paiement anticipé."), NoteDiscount},
        {latePenalties.trimmed().isEmpty()
             ? QStringLiteral("Pénalités de retard\u00a0: trois fois le taux d'intérêt légal.")
             : latePenalties.trimmed(),
         NoteLatePenalties},
    };
    if (businessBuyer)
        notes.append({QStringLiteral("Indemnité forfaitaire pour frais de recouvrement en cas de "
                                     "retard de paiement\u00a0: 40 €."),
                      NoteRecoveryIndemnity});
    if (vatFranchise) notes.append({FranchiseMention, NoteTax});
    return notes;
}
