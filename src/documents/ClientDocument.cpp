/*
 * Turns a ClientDocument into the values its printed forms show: checked totals, plus the texts
 * for the seller, the client, the worksite, the lines and the totals. BuildTotals checks each line
 * with CheckLine and sums the HT per VAT rate in a QMap, so the rates come out in increasing
 * order. It then has TotalsFault recompute every sum on its own and throws that message when one
 * disagrees. PriceAtMultiplier rewrites unit prices in place so that the lines meet a scaled
 * total. The text builders share the helpers Filled, Joined and Comparable, and they drop VAT
 * columns and rows when Franchise finds the seller under the franchise.
 */
#include "documents/ClientDocument.h"

#include <QMap>

#include "data/Errors.h"

namespace {

// A string counts as filled when something other than whitespace remains, so a field of spaces
// alone is treated as empty by every builder below.
bool Filled(const QString& s) {
    return !s.trimmed().isEmpty();
}

// Keeps only the filled parts, each trimmed, so no separator is doubled or left dangling:
// {"75001", "", " Paris "} with " " gives "75001 Paris", and all empty parts give an empty string.
QString Joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& p : parts)
        if (Filled(p)) kept << p.trimmed();
    return kept.join(separator);
}

// Collapses inner whitespace and folds case so that "1  rue X" and "1 RUE x" compare equal; the
// result is only compared, never shown.
QString Comparable(const QString& s) {
    return s.simplified().toCaseFolded();
}

// Refuses a line with a message that carries its 1-based number n. The checks run on quantity,
// then unit price, then total, then rate, so the first limit that fails is the one reported.
void CheckLine(int n, const DocumentLine& l) {
    auto refuse = [n](const QString& why) {
        throw VelmoError(QStringLiteral("Ligne %1 du document\u00a0: %2").arg(n).arg(why));
    };
    if (l.quantity > MaxQuantity || l.quantity < -MaxQuantity)
        refuse(QStringLiteral("la quantité dépasse %1.").arg(FormatQuantity(MaxQuantity)));
    if (l.unitPrice > MaxLineCents || l.unitPrice < -MaxLineCents)
        refuse(QStringLiteral("le prix unitaire dépasse %1.").arg(FormatEuros(MaxLineCents)));
    // Starts above the limit, so a total() that throws leaves total out of range and the line is
    // refused with the amount message instead of the raw error.
    Cents total = MaxLineCents + 1;
    try {
        total = l.total();
    } catch (const VelmoError&) {  // beyond any total: said for this line below
    }
    if (total > MaxLineCents || total < -MaxLineCents)
        refuse(QStringLiteral("le montant dépasse %1.").arg(FormatEuros(MaxLineCents)));
    // The rate must lie between 0 and 100 * RateScale, which the message states as 0 to 100 %.
    if (l.vatRate < 0 || l.vatRate > 100 * RateScale)
        refuse(QStringLiteral("le taux de TVA doit être compris entre 0 et 100 %."));
}

bool Franchise(const ClientDocument& doc) {
    return doc.seller.vatRegime == VatRegime::Franchise;
}

}  // namespace

// Trims only trailing whitespace, so a line keeps its leading indentation, then drops blank lines:
// "a  \n\n  b" gives "a" and "  b".
QStringList TypedLines(const QString& text) {
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        if (Filled(line)) out << line;
    }
    return out;
}

// True as soon as any structured field other than the VAT regime and freeText is filled. When none
// is, the header falls back to freeText and no legal lines are produced.
bool SellerIdentity::hasFields() const {
    for (const QString* s : {&tradeName, &name, &address, &postcode, &city, &phone, &email, &siret,
                             &registration, &vatNumber, &insurer, &policyNumber, &insuranceArea})
        if (Filled(*s)) return true;
    return false;
}

QString SellerIdentity::legalName() const {
    return Filled(name) ? name.trimmed() : tradeName.trimmed();
}

// When no worksite part is filled there is nothing to print. Otherwise any part that differs, up
// to whitespace and case, counts. A blank worksite part is compared with the client's part too, so
// giving only a matching city still differs when the client has an address.
bool ClientParty::worksiteDiffers() const {
    if (!Filled(worksiteAddress) && !Filled(worksitePostcode) && !Filled(worksiteCity))
        return false;
    return Comparable(worksiteAddress) != Comparable(address) ||
           Comparable(worksitePostcode) != Comparable(postcode) ||
           Comparable(worksiteCity) != Comparable(city);
}

DocumentTotals BuildTotals(const ClientDocument& doc) {
    DocumentTotals t;
    // QMap keeps its keys sorted, so the VAT rows come out by increasing rate, as TotalsFault
    // requires. Lines of one rate are summed first, so VAT is rounded once per rate and not once
    // per line.
    QMap<int, Cents> bases;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const DocumentLine& l = doc.lines[i];
        // Each line is checked before any sum, so a line out of range is reported by its number
        // instead of as a failed sum.
        CheckLine(i + 1, l);
        t.ht = AddCents(t.ht, l.total());
        // Under the franchise no base is collected, so vat stays empty, vatTotal stays 0 and TTC
        // equals HT.
        if (!Franchise(doc)) bases[l.vatRate] = AddCents(bases.value(l.vatRate), l.total());
    }
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        const VatTotal v{it.key(), it.value(), VatAmount(it.value(), it.key())};
        t.vat.append(v);
        t.vatTotal = AddCents(t.vatTotal, v.amount);
    }
    t.ttc = AddCents(t.ht, t.vatTotal);
    t.due = t.ttc;
    // Each adjustment is added to TTC; a deducted deposit is negative, so it lowers the amount
    // due.
    for (const Adjustment& a : doc.adjustments) t.due = AddCents(t.due, a.amount);
    // The totals just built are rechecked by the same rules that apply to totals passed in from
    // elsewhere, and any fault is thrown as a VelmoError carrying TotalsFault's sentence.
    const QString fault = TotalsFault(doc, t);
    if (!fault.isEmpty()) throw VelmoError(fault);
    return t;
}

// Recomputes every figure from doc and returns the first mismatch as a French sentence. A
// VelmoError thrown while summing is returned as its message instead of being propagated.
QString TotalsFault(const ClientDocument& doc, const DocumentTotals& t) {
    try {
        Cents lines = 0;
        for (const DocumentLine& l : doc.lines) lines = AddCents(lines, l.total());
        if (lines != t.ht) return QStringLiteral("Le total HT n'est pas la somme des lignes.");
        Cents bases = 0, amounts = 0;
        for (int i = 0; i < t.vat.size(); ++i) {
            const VatTotal& v = t.vat[i];
            // Rates must strictly increase, which also rules out two rows for the same rate.
            if (i > 0 && v.rate <= t.vat[i - 1].rate)
                return QStringLiteral("Les taux de TVA du total ne sont pas dans l'ordre.");
            Cents base = 0;
            for (const DocumentLine& l : doc.lines)
                if (l.vatRate == v.rate) base = AddCents(base, l.total());
            if (base != v.base)
                return QStringLiteral("La base de TVA à %1 n'est pas la somme de ses lignes.")
                    .arg(FormatRate(v.rate));
            // The amount is recomputed from the stored base with VatAmount, so an amount rounded
            // any other way is refused.
            if (v.amount != VatAmount(v.base, v.rate))
                return QStringLiteral("La TVA à %1 n'est pas arrondie au centime.")
                    .arg(FormatRate(v.rate));
            bases = AddCents(bases, v.base);
            amounts = AddCents(amounts, v.amount);
        }
        // Under the franchise there must be no VAT row and a zero VAT total. Otherwise the row
        // bases must add up to HT, which fails when some line's rate has no row, and the row
        // amounts must add up to vatTotal.
        if (Franchise(doc) ? !t.vat.isEmpty() || t.vatTotal != 0
                           : bases != t.ht || amounts != t.vatTotal)
            return QStringLiteral("La TVA n'est pas la somme des TVA par taux.");
        if (t.ttc != AddCents(t.ht, t.vatTotal))
            return QStringLiteral("Le total TTC n'est pas le total HT plus la TVA.");
        Cents due = t.ttc;
        for (const Adjustment& a : doc.adjustments) due = AddCents(due, a.amount);
        if (due != t.due)
            return QStringLiteral("Le montant à payer n'est pas le total TTC et ses déductions.");
    } catch (const VelmoError& e) {
        return e.message();
    }
    return QString();
}

void PriceAtMultiplier(QVector<DocumentLine>& lines, const QVector<double>& bases,
                       double multiplier) {
    // bases must match lines one to one; otherwise nothing is changed and a VelmoError is thrown.
    if (bases.size() != lines.size())
        throw VelmoError(
            QStringLiteral("Les lignes du document et leurs montants ne correspondent "
                           "pas."));
    QVector<int> shared;
    QVector<double> weights;
    double whole = 0;
    Cents fixed = 0;
    for (int i = 0; i < lines.size(); ++i) {
        DocumentLine& l = lines[i];
        const double amount = bases[i] * multiplier;
        whole += amount;
        // Only a line of exactly one unit (QuantityScale thousandths) with a positive base is set
        // aside to absorb the rounding. Every other line is priced at once, and its rounded total
        // is summed into fixed.
        if (l.quantity == QuantityScale && bases[i] > 0) {
            shared << i;
            weights << bases[i];
        } else {
            // A zero quantity gets a zero price instead of a division by zero. For example, base
            // 100, multiplier 1.1 and quantity 3000 (three) give 110 × 1000 ÷ 3000 = 36.666…, so
            // the unit price is 36.67 €.
            l.unitPrice = l.quantity == 0 ? 0 : EurosToCents(amount * QuantityScale / l.quantity);
            fixed = AddCents(fixed, l.total());
        }
    }
    // left is what the shared lines must carry for the whole to reach the rounded scaled total: a
    // whole of 146.67 € with a fixed 110.01 € leaves 36.66 €.
    const Cents left = EurosToCents(whole) - fixed;
    if (left < 0) {  // only when the shared lines come to less than the roundings of the others
        // In that case each shared line gets only its own rounded base × multiplier, and the lines
        // no longer add up to the rounded total.
        for (int i : shared) lines[i].unitPrice = EurosToCents(bases[i] * multiplier);
        return;
    }
    // AllocateCents splits left over the weights, which are the bases. parts is read in the order
    // of shared, one part per shared line.
    const QVector<Cents> parts = AllocateCents(left, weights);
    for (int k = 0; k < shared.size(); ++k) lines[shared[k]].unitPrice = parts[k];
}

// Without structured fields, the free text is shown line by line with no line strong. Otherwise
// the trade name leads in strong, and the entrepreneur's name follows unless it equals the trade
// name up to whitespace and case.
QVector<SellerLine> SellerHeaderLines(const SellerIdentity& s) {
    QVector<SellerLine> out;
    if (!s.hasFields()) {
        for (const QString& l : TypedLines(s.freeText)) out.append({l, false});
        return out;
    }
    if (Filled(s.tradeName)) out.append({s.tradeName.trimmed(), true});
    if (Filled(s.name) && Comparable(s.name) != Comparable(s.tradeName))
        out.append({s.name.trimmed(), out.isEmpty()});
    for (const QString& l : TypedLines(s.address)) out.append({l, false});
    const QString town = Joined({s.postcode, s.city}, QStringLiteral(" "));
    if (!town.isEmpty()) out.append({town, false});
    if (Filled(s.phone)) out.append({QStringLiteral("Tél.\u00a0: ") + s.phone.trimmed(), false});
    if (Filled(s.email)) out.append({QStringLiteral("E-mail\u00a0: ") + s.email.trimmed(), false});
    return out;
}

// Gives at most two lines: the identifiers joined by dashes, then the insurance details. Nothing
// is returned when no structured field is filled.
QStringList SellerLegalLines(const SellerIdentity& s) {
    if (!s.hasFields()) return {};
    QString registration = s.registration.trimmed();
    // A registration that already starts with RM or RCS, in any case, is printed as typed.
    // Anything else gets a label, so "123 456" becomes "Immatriculation : 123 456".
    if (!registration.isEmpty() &&
        !registration.startsWith(QLatin1String("RM"), Qt::CaseInsensitive) &&
        !registration.startsWith(QLatin1String("RCS"), Qt::CaseInsensitive))
        registration = QStringLiteral("Immatriculation\u00a0: ") + registration;
    const QString sep = QStringLiteral(" – ");
    QStringList out;
    const QString ids =
        Joined({Filled(s.siret) ? QStringLiteral("SIRET\u00a0: ") + s.siret.trimmed() : QString(),
                registration,
                Filled(s.vatNumber)
                    ? QStringLiteral("N° TVA intracommunautaire\u00a0: ") + s.vatNumber.trimmed()
                    : QString()},
               sep);
    if (!ids.isEmpty()) out << ids;
    const QString insurance = Joined(
        {Filled(s.insurer) ? QStringLiteral("Assurance\u00a0: ") + s.insurer.trimmed() : QString(),
         Filled(s.policyNumber) ? QStringLiteral("contrat n° ") + s.policyNumber.trimmed()
                                : QString(),
         Filled(s.insuranceArea) ? QStringLiteral("couverture\u00a0: ") + s.insuranceArea.trimmed()
                                 : QString()},
        sep);
    if (!insurance.isEmpty()) out << insurance;
    return out;
}

QStringList ClientLines(const ClientParty& c) {
    QStringList out;
    // Civility and name make one line, so "M." and "Jean Martin" give "M. Jean Martin"; when both
    // are blank there is no such line.
    const QString who = Joined({c.civility, c.name}, QStringLiteral(" "));
    if (!who.isEmpty()) out << who;
    out << TypedLines(c.address);
    const QString town = Joined({c.postcode, c.city}, QStringLiteral(" "));
    if (!town.isEmpty()) out << town;
    if (Filled(c.siren)) out << QStringLiteral("SIREN\u00a0: ") + c.siren.trimmed();
    return out;
}

QStringList WorksiteLines(const ClientParty& c) {
    if (!c.worksiteDiffers()) return {};
    // The block opens with a caption line, so a worksite never prints as a bare address.
    QStringList out{QStringLiteral("Adresse du chantier\u00a0:")};
    out << TypedLines(c.worksiteAddress);
    const QString town = Joined({c.worksitePostcode, c.worksiteCity}, QStringLiteral(" "));
    if (!town.isEmpty()) out << town;
    return out;
}

QString ReferenceText(const ClientDocument& doc) {
    return Filled(doc.reference) ? QStringLiteral("N° ") + doc.reference.trimmed() : QString();
}

// The VAT column is dropped under the franchise. LineCells follows the same order and the same
// condition, so every row has as many cells as there are captions.
QVector<LineColumn> LineColumns(const ClientDocument& doc) {
    QVector<LineColumn> c{{QStringLiteral("Désignation"), false},
                          {QStringLiteral("Qté"), true},
                          {QStringLiteral("Unité"), false},
                          {QStringLiteral("P.U. HT"), true}};
    if (!Franchise(doc)) c.append({QStringLiteral("TVA"), true});
    c.append({QStringLiteral("Total HT"), true});
    return c;
}

QStringList LineCells(const ClientDocument& doc, const DocumentLine& l) {
    QStringList cells{l.designation, FormatQuantity(l.quantity), l.unit, FormatEuros(l.unitPrice)};
    if (!Franchise(doc)) cells << FormatRate(l.vatRate);
    cells << FormatEuros(l.total());
    return cells;
}

// Under the franchise the HT row is strong and is followed by the mention with no amount.
// Otherwise each rate gets a row that names its base only when there are several rates, and a
// strong TTC row with a rule above closes the VAT rows. The adjustments and the dueLabel row
// appear only when there is at least one adjustment.
QVector<TotalRow> TotalRows(const ClientDocument& doc, const DocumentTotals& t) {
    QVector<TotalRow> rows;
    if (Franchise(doc)) {
        rows.append({QStringLiteral("Total HT"), FormatEuros(t.ht), true, false});
        rows.append({FranchiseMention, QString(), false, false});
    } else {
        rows.append({QStringLiteral("Total HT"), FormatEuros(t.ht), false, false});
        for (const VatTotal& v : t.vat) {
            QString label = QStringLiteral("TVA ") + FormatRate(v.rate);
            if (t.vat.size() > 1) label += QStringLiteral(" sur ") + FormatEuros(v.base);
            rows.append({label, FormatEuros(v.amount), false, false});
        }
        rows.append({QStringLiteral("Total TTC"), FormatEuros(t.ttc), true, true});
    }
    if (!doc.adjustments.isEmpty()) {
        for (const Adjustment& a : doc.adjustments)
            rows.append({a.label, FormatEuros(a.amount), false, false});
        rows.append({doc.dueLabel, FormatEuros(t.due), true, true});
    }
    return rows;
}
