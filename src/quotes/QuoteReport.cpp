/*
 * Turns a stored quote into the rows and labelled texts of its printed sheet, and supplies the
 * French date and file-name helpers used around printing. BuildQuoteReport loads the header, the
 * pricing and the per-category totals, and refuses a missing or damaged quote. It then fills a
 * QuoteReport with one row per category that has lines, four closing amount rows, the header texts
 * and the issuer's mentions. The amounts use the same multipliers as the quote window, so the
 * printed total agrees with it.
 */
#include "quotes/QuoteReport.h"

#include <QLocale>

#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/SharedQueries.h"
#include "quotes/QuoteMentions.h"
#include "quotes/Quotes.h"

const QString NoQuoteToPrintMessage = QStringLiteral("Vous devez saisir un devis avant tout");

namespace {
QString Euros(double value) {
    return FormatNumber(value) + QStringLiteral(" €");
}

// A text typed in a multi-line box, blank lines at the end dropped.
QString TypedLines(const QString& text) {
    // NotesForDisplay turns stored CRLF ends into \n and drops one closing CRLF; the loop then
    // strips any trailing whitespace, so "a\r\n\r\n" ends as "a".
    QString s = NotesForDisplay(text);
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}
}  // namespace

QString FrenchDate(const QDate& date) {
    return QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString QuoteReport::dateText() const {
    return FrenchDate(date);
}

QString SafeFileName(const QString& title, const QString& extension) {
    QString name;
    for (const QChar c : title) {
        // Codes below 32, such as tab or line feed, and each of the nine listed characters become
        // one "_": "A/B" gives "A_B".
        const bool forbidden = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        name += forbidden ? QLatin1Char('_') : c;
    }
    // Windows refuses names ending with a space or a point.
    while (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.'))) name.chop(1);
    // A title made only of spaces and points, such as "..", is emptied by the loop above and gets
    // the default name.
    if (name.isEmpty()) name = QStringLiteral("DEVIS");
    return name + extension;
}

QuoteReport BuildQuoteReport(int num, const QDate& date) {
    // Number 0 means no quote and is not looked up, so it ends in the same message as an unknown
    // number.
    const std::optional<QuoteHeader> header = num ? LoadQuoteHeader(num) : std::nullopt;
    if (!header) throw VelmoError(NoQuoteToPrintMessage);
    // The damage text itself is thrown, so nothing is printed from lines in impossible positions
    // or categories.
    if (const QString damage = QuoteLinesDamage(num); !damage.isEmpty()) throw VelmoError(damage);
    const QuotePricing p = QuotePricing::of(*header);
    const QuoteHeaderTexts t = HeaderTexts(*header);
    const QuoteTotals totals = LoadQuoteTotals(num);

    QuoteReport r;
    r.num = num;
    r.date = date;
    r.title = QStringLiteral("DEVIS_") + t.client;
    // Categories go in their fixed order, and only those with at least one line get a row;
    // labour's cost column counts hours and is marked "H".
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        const QuoteTotals::Category& cat = totals.categories[c];
        if (!cat.present) continue;
        r.rows.append(
            {QuoteCategoryTitle(c),
             c == QuoteLabour ? FormatNumber(cat.cost) + QStringLiteral(" H") : Euros(cat.cost),
             Euros(cat.price)});
    }
    // t0 is the sum of line prices before margin, and ht applies the margin multiplier. With t0 =
    // 1000 and a 25 % margin on cost, ht = 1250 and the margin row shows 250; at 20 % VAT the VAT
    // row shows 250 and mtDevis shows 1500 TTC.
    const double t0 = totals.price;
    const double ht = t0 * p.margeBenCalcul;
    r.rows.append({QStringLiteral("PRIX AVANT MARGE BÉNÉFICIAIRE"), QString(), Euros(t0)});
    r.rows.append({QStringLiteral("MARGE BÉNÉFICIAIRE"), QString(), Euros(ht - t0)});
    r.rows.append({QStringLiteral("MONTANT DU DEVIS HT"), QString(), Euros(ht)});
    // The rate is read back from the multiplier and given two decimals, so float noise from (1.055
    // - 1) * 100 does not show.
    r.rows.append({QStringLiteral("MONTANT DE LA TVA AU TAUX DE ") +
                       FormatNumber((p.tva - 1) * 100, 2) + QStringLiteral(" %"),
                   QString(), Euros(ht * p.tva - ht)});

    r.devis = QStringLiteral("Devis n° %1").arg(num);
    r.nomPrenom = t.client;
    r.cas = QStringLiteral("Cas de facturation\u00a0: ") + t.cas;
    r.tva = QStringLiteral("TVA\u00a0: ") + t.vat;
    r.margeBenInfos = QStringLiteral("Marge bénéficiaire\u00a0: ") + t.margin;
    r.tauxH = QStringLiteral("Taux horaire de facturation\u00a0: ") + t.rate;
    r.coeffFour = QStringLiteral("Coefficient fournitures\u00a0: ") + t.coeff;
    r.st = QStringLiteral(
               "Pourcentage appliqué sur la sous-traitance avant marge bénéficiaire\u00a0: ") +
           t.st;
    r.notes = NotesForDisplay(header->memo);
    r.mtDevis = QStringLiteral("Montant du devis\u00a0: ") + FormatNumber(ht * p.tva) +
                QStringLiteral(" € TTC");

    const QuoteMentions m = LoadQuoteMentions();
    r.details = TypedLines(LoadContactMemo());
    r.issued = QStringLiteral("Date d'émission\u00a0: ") + FrenchDate(date);
    r.validity = QStringLiteral("Devis valable jusqu'au ") +
                 FrenchDate(QuoteValidUntil(date, m.validityDays));
    // Terms or mentions made only of blanks count as absent and leave their field empty; the label
    // is added only in front of real text.
    const QString terms = TypedLines(m.paymentTerms);
    if (!terms.trimmed().isEmpty())
        r.paymentTerms = QStringLiteral("Conditions de paiement\u00a0: ") + terms;
    r.mentions = TypedLines(m.furtherMentions);
    if (r.mentions.trimmed().isEmpty()) r.mentions.clear();
    r.acceptance = QStringLiteral("Bon pour accord");
    r.acceptanceLines = {QStringLiteral("Date\u00a0:"),
                         QStringLiteral("Signature du client\u00a0:")};
    return r;
}
