/*
 * Stores and prices a craftsman's quotes: one header row per quote in Devis, and its cost lines in
 * Detail_Devis, each in a category and at a grid position. QuotePricing turns the header's
 * percentages into multipliers, sellingPrice prices one line, and RepriceQuoteLines applies the
 * same formulas in SQL when a header changes. Header input passes through CheckQuoteHeader before
 * CreateQuote or ReviseQuoteHeader writes it, and an issued quote refuses header, note and line
 * changes. QuoteSheet holds the quote on screen. show loads its header, pricing and damage, and
 * loadRows fills the grid of the current view. typeCell edits one cell, and storeRows rewrites the
 * whole category in a transaction, restoring the grid if that fails.
 */
#include "quotes/Quotes.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "billing/Coefficients.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/SharedQueries.h"
#include "documents/Identity.h"
#include "documents/Money.h"

const QString NoQuoteMessage = QStringLiteral("Il n'y a pas encore de devis");
const QString QuoteNeedsProfitMessage =
    QStringLiteral("Vous devez d'abord saisir votre bénéfice\u202f!");
const QString NoHeaderLinesMessage = QStringLiteral(
    "Aucun devis n'est affiché\u00a0: créez-le avec «\u00a0Nouveau\u00a0» avant d'en saisir les "
    "lignes.");

namespace {
// These are bind names shared by many queries: N usually takes the quote number and C a category,
// but WriteHeader binds the number to C and the name to N.
const QString KeyN = QStringLiteral("N");
const QString KeyC = QStringLiteral("C");

// Numbers kept in a row's texts: whole costs, full precision for prices.
QString NumberText(double value) {
    // Seventeen significant digits let a double come back unchanged through TextNumber, so a price
    // kept in a row's text loses nothing.
    return QString::number(value, 'g', 17);
}
double TextNumber(const QString& text) {
    return text.toDouble();
}

NumberRule CostRule(int category) {
    NumberRule rule;
    // Labour lines count hours and the other categories count euros; the message for a non-whole
    // entry names the matching unit.
    rule.field = category == QuoteLabour ? QStringLiteral("Heures") : QStringLiteral("Déboursé");
    rule.wholeMessage = category == QuoteLabour
                            ? QStringLiteral("les heures se saisissent en nombre entier.")
                            : QStringLiteral("le déboursé se saisit en euros entiers.");
    return rule;
}

// ClientValues, WriteHeader's bindings and the pointer list in LoadQuoteHeader all rely on this
// order; changing one without the others puts fields in the wrong columns.
const char* const ClientColumns[] = {
    "Civilite", "Adresse",          "CodePostal",          "Ville",         "Telephone",
    "Email",    "Chantier_Adresse", "Chantier_CodePostal", "Chantier_Ville"};

QStringList ClientValues(const QuoteHeader& h) {
    return {h.civilite, h.adresse,         h.codePostal,         h.ville,        h.telephone,
            h.email,    h.chantierAdresse, h.chantierCodePostal, h.chantierVille};
}

// The header as the dialog writes it; the issue of the client's document is written apart.
void WriteHeader(const QuoteHeader& h, bool update) {
    Query q;
    QStringList columns, values;
    // Each client column gets a placeholder of its own name, so Ville is bound as :Ville.
    for (const char* c : ClientColumns) {
        columns << QString::fromLatin1(c);
        values << QStringLiteral(":") + QString::fromLatin1(c);
    }
    // An update leaves the number and the issue columns as they are; the second string ends with a
    // comma so that the client assignments continue the set list.
    if (update) {
        q.add(QStringLiteral(
            "Update Devis set Nom = :N, prenom = :P, cas = :cas, txtva = :T, margeben = :M,"));
        q.add(QStringLiteral("txhorairefact = :H, coeffFour = :F, margeST = :ST, Memo = :memo,"));
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << columns[i] + QStringLiteral(" = ") + values[i];
        q.add(sets.join(QStringLiteral(", ")) + QStringLiteral(" where num = :C"));
    } else {
        // An insert writes the number taken from the header and does not set the issue columns.
        q.add(QStringLiteral(
                  "Insert into Devis (num,Nom,prenom,cas,txtva,margeben,txhorairefact,coeffFour,"
                  "margeST,Memo,") +
              columns.join(QLatin1Char(',')) + QLatin1Char(')'));
        q.add(QStringLiteral("values (:C,:N,:P,:cas,:T,:M,:H,:F,:ST,:memo,") +
              values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    q.bind(KeyC, h.num)
        .bind(KeyN, h.nom)
        .bind(QStringLiteral("P"), h.prenom)
        .bind(QStringLiteral("cas"), h.cas)
        .bind(QStringLiteral("T"), h.txtva)
        .bind(QStringLiteral("M"), h.margeben)
        .bind(QStringLiteral("H"), h.txhorairefact)
        .bind(QStringLiteral("F"), h.coeffFour)
        .bind(QStringLiteral("ST"), h.margeST)
        .bind(QStringLiteral("memo"), h.memo);
    const QStringList client = ClientValues(h);
    // Values come in the same order as columns, so column i receives client[i].
    for (int i = 0; i < columns.size(); ++i) q.bind(columns[i], client[i]);
    q.exec();
}

// A column data version 16 added, read as empty from a project not brought to it yet (a
// read-only one is shown as it is).
QString Later(const Query& q, const QString& field) {
    return q.text(q.fieldIndex(field));
}

// An empty or unreadable text gives an invalid QDate, which is how a date that was never set
// shows.
QDate StoredDate(const Query& q, const QString& field) {
    return QDate::fromString(Later(q, field), Qt::ISODate);
}

// A quantity keeps three decimals and lies between 0.001 and 999999.999; typeCell treats a blank
// cell as no quantity.
NumberRule QuantityRule() {
    NumberRule rule;
    rule.field = QStringLiteral("Quantité");
    rule.decimals = 3;
    rule.minimum = 0.001;
    rule.maximum = 999999.999;
    return rule;
}

// A quantity as the grid shows it: "12,5", "3".
QString QuantityText(double quantity) {
    return FormatQuantity(QuantityUnits(quantity));
}
}  // namespace

QString QuoteViewCaption(int view) {
    switch (view) {
        case QuoteSupplies:
            return QStringLiteral("Fournitures");
        case QuoteSubcontracting:
            return QStringLiteral("Sous-traitance");
        case QuoteSiteCosts:
            return QStringLiteral("Frais chantier");
        case QuoteLabour:
            return QStringLiteral("Main d'oeuvre");
        case QuoteSummary:
            return QStringLiteral("Devis");
        default:
            return QString();
    }
}

QString QuoteCategoryTotalCaption(int view) {
    switch (view) {
        case QuoteSupplies:
            return QStringLiteral("Total Fournitures");
        case QuoteSubcontracting:
            return QStringLiteral("Total Sous Traitance");
        case QuoteSiteCosts:
            return QStringLiteral("Total Frais Chantier");
        case QuoteLabour:
            return QStringLiteral("Total Main d'Oeuvre");
        default:
            return QString();
    }
}

QString QuoteCategoryTitle(int category) {
    switch (category) {
        case QuoteSupplies:
            return QStringLiteral("FOURNITURES DE CHANTIER");
        case QuoteSubcontracting:
            return QStringLiteral("SOUS TRAITANCE");
        case QuoteSiteCosts:
            return QStringLiteral("FRAIS DE CHANTIER");
        case QuoteLabour:
            return QStringLiteral("MAIN D'OEUVRE");
        default:
            return QString();
    }
}

QuotePricing QuotePricing::of(const QuoteHeader& h) {
    QuotePricing p;
    p.txHoraireFact = h.txhorairefact;
    // A margin of -100 % of cost cannot come from the header dialog; older data shows 0.
    p.margeBen = h.margeben > -100 ? MarginOnCostToSales(h.margeben) : 0;
    // margeben is a percentage on cost, and margeBenCalcul is its multiplier, so 25 gives 1.25;
    // the VAT and subcontracting percentages become multipliers the same way, so 20 gives 1.2.
    p.margeBenCalcul = h.margeben / 100 + 1;
    // In billing case 1 the supplies coefficient carries the margin, because sellingPrice divides
    // supplies by margeBenCalcul and the quote total multiplies by it again.
    p.coeffFourniture = h.cas == 1 ? h.coeffFour * p.margeBenCalcul : h.coeffFour;
    p.tva = h.txtva / 100 + 1;
    p.st = h.margeST / 100 + 1;
    return p;
}

// Line prices are before margin, which is applied once to the quote's total, and supplies are
// divided by margeBenCalcul to offset it. Take cost 100, coeffFour 1.3 and a margin multiplier of
// 1.25: case 1 gives 130, or 162.5 after margin; another case gives 104, or 130 after margin. Site
// costs keep their cost.
double QuotePricing::sellingPrice(int category, double cost) const {
    switch (category) {
        case QuoteSupplies:
            return cost * coeffFourniture / margeBenCalcul;
        case QuoteSubcontracting:
            return cost * st;
        case QuoteLabour:
            return cost * txHoraireFact;
        default:
            return cost;
    }
}

QuoteHeaderTexts HeaderTexts(const QuoteHeader& h) {
    const QuotePricing p = QuotePricing::of(h);
    QuoteHeaderTexts t;
    t.client = h.clientText();
    t.cas = BillingCaseLabel(h.cas);
    // Both hourly rates are offered: the stored one before margin, and rate, which is multiplied
    // by the margin, so 40 at a 25 % margin on cost gives 50.
    t.rateBeforeMargin = FormatNumber(p.txHoraireFact, 2);
    t.margin = FormatNumber(p.margeBen + 0.01, 0) + QStringLiteral(" %");
    t.rate = FormatNumber(p.txHoraireFact * p.margeBenCalcul, 2);
    t.coeff = FormatNumber(p.coeffFourniture, 2);
    t.coeffBeforeMargin = FormatNumber(p.coeffBeforeMargin(), 2);
    t.vat = FormatNumber(h.txtva, 2) + QStringLiteral(" %");
    t.st = FormatNumber(h.margeST, 2) + QStringLiteral(" %");
    t.reference =
        h.issued()
            ? QStringLiteral("%1, émis le %2")
                  .arg(h.reference, QLocale(QLocale::French, QLocale::France)
                                        .toString(h.dateEmission, QStringLiteral("dd MMMM yyyy")))
            : QStringLiteral("pas encore émis");
    return t;
}

std::optional<QuoteHeader> LoadQuoteHeader(int num) {
    Query q(QStringLiteral("Select * from Devis where Num = :N"));
    q.bind(KeyN, num);
    q.open();
    // An unknown number gives no header; show relies on this to leave the sheet empty.
    if (q.eof()) return std::nullopt;
    QuoteHeader h;
    h.num = num;
    h.nom = q.text(QStringLiteral("Nom"));
    h.prenom = q.text(QStringLiteral("PreNom"));
    h.cas = q.integer(QStringLiteral("cas"));
    h.txtva = q.number(QStringLiteral("txtva"));
    h.margeben = q.number(QStringLiteral("margeben"));
    h.txhorairefact = q.number(QStringLiteral("txhorairefact"));
    h.coeffFour = q.number(QStringLiteral("coeffFour"));
    h.margeST = q.number(QStringLiteral("margeST"));
    h.memo = q.text(QStringLiteral("Memo"));
    // The pointers follow ClientColumns order, so each field reads its own column.
    QString* client[] = {&h.civilite,     &h.adresse, &h.codePostal,      &h.ville,
                         &h.telephone,    &h.email,   &h.chantierAdresse, &h.chantierCodePostal,
                         &h.chantierVille};
    for (int i = 0; i < int(std::size(client)); ++i)
        *client[i] = Later(q, QString::fromLatin1(ClientColumns[i]));
    h.reference = Later(q, QStringLiteral("Reference"));
    // A never-set issue date reads as an invalid QDate through StoredDate.
    h.dateEmission = StoredDate(q, QStringLiteral("Date_Emission"));
    h.dateValidite = StoredDate(q, QStringLiteral("Date_Validite"));
    h.referencePrecedente = Later(q, QStringLiteral("Reference_Precedente"));
    return h;
}

bool QuoteExists(int num) {
    Query q(QStringLiteral("Select num from Devis where Num = :N"));
    q.bind(KeyN, num);
    q.open();
    return !q.eof();
}

// CreateQuote takes this value plus one, and DeleteQuote closes the gap that a deletion leaves.
int LastQuoteNumber() {
    Query q(QStringLiteral("Select Max(Num) as ND from devis"));
    q.open();
    return q.integer(QStringLiteral("ND"));
}

int OpeningQuoteNumber(int remembered) {
    // 0 means no quote and is returned as it is; a remembered number that no longer exists falls
    // back to the highest one.
    if (remembered == 0 || QuoteExists(remembered)) return remembered;
    return LastQuoteNumber();
}

QString IssuedQuoteMessage(const QuoteHeader& h) {
    return QStringLiteral(
               "Le devis %1 a été émis\u00a0: il ne change plus, sauf à l'émettre de nouveau sous "
               "une "
               "nouvelle référence.")
        .arg(h.reference);
}

void CheckQuoteRateAvailable() {
    // CheckQuoteHeader calls this first, so no header is checked or written while the profit total
    // is 0.
    if (QueryProfitTotal() == 0) throw VelmoError(QuoteNeedsProfitMessage);
}

double ProposedVatRate() {
    // The rate of the quote with the highest number is proposed again; only when there is no quote
    // does the seller's VAT regime decide.
    Query q(QStringLiteral("Select txtva from Devis order by num desc limit 1"));
    q.open();
    if (!q.eof()) return q.number(QStringLiteral("txtva"));
    // A craftsman under the franchise charges no VAT.
    return LoadSellerIdentity().vatRegime == VatRegime::Franchise ? 0 : 20;
}

// Returns an empty string for a sound quote, or else a full message. The first query looks for any
// line whose category is not 1 to 4, or whose Ordre is not an integer from 1 to QuoteMaxLines;
// SQLite's typeof also rejects an Ordre stored as text such as '3'. The second query then looks
// for two lines that share a position.
QString QuoteLinesDamage(int num) {
    const QString head = QStringLiteral("Le devis n° %1 est endommagé\u00a0: ").arg(num);
    const QString tail = QStringLiteral(
        " Il ne peut être ni modifié ni imprimé\u202f; vous pouvez le supprimer "
        "(«\u00a0Supprimer\u00a0»).");
    {
        Query q(QStringLiteral(
            "Select Categorie, Ordre from Detail_Devis where Num = :N and not (typeof(Ordre) = "
            "'integer' and Ordre between 1 and :M and Categorie in (1, 2, 3, 4)) limit 1"));
        q.bind(KeyN, num).bind(QStringLiteral("M"), QuoteMaxLines);
        q.open();
        if (!q.eof()) {
            const int c = q.integer(QStringLiteral("Categorie"));
            // A category outside the four gives the first message, and otherwise the fault is the
            // position; the stored texts are cut to 40 characters because they may hold anything.
            if (c < QuoteSupplies || c > QuoteLabour)
                return head +
                       QStringLiteral(
                           "une de ses lignes est rangée dans une catégorie qui "
                           "n'existe pas (%1).")
                           .arg(q.text(QStringLiteral("Categorie")).left(40)) +
                       tail;
            return head +
                   QStringLiteral(
                       "une ligne de «\u00a0%1\u00a0» est rangée à la position «\u00a0%2\u00a0», "
                       "hors de "
                       "la grille (1 à %3).")
                       .arg(QuoteViewCaption(c), q.text(QStringLiteral("Ordre")).left(40))
                       .arg(QuoteMaxLines) +
                   tail;
        }
    }
    // This runs only when every line is in range. With a duplicate, loadRows would show only the
    // later line in that grid row, and the next saveCategory would drop the other.
    Query q(
        QStringLiteral("Select Categorie, Ordre from Detail_Devis where Num = :N group by "
                       "Categorie, Ordre having count(*) > 1 limit 1"));
    q.bind(KeyN, num);
    q.open();
    if (q.eof()) return QString();
    return head +
           QStringLiteral("deux lignes de «\u00a0%1\u00a0» occupent la position %2.")
               .arg(QuoteViewCaption(q.integer(QStringLiteral("Categorie"))))
               .arg(q.integer(QStringLiteral("Ordre"))) +
           tail;
}

int VatChoiceOf(double txtva) {
    // The text holds no sign: the multiplier is never below 1.
    const double tva = txtva / 100 + 1;
    // Each preset matches within 0.001 of its multiplier, so 5.5 (1.055) or a stored 19.9999
    // (1.199999) still selects a preset, while 7 gives QuoteVatOther.
    if (tva < 1.001) return QuoteVat0;
    if (tva > 1.054 && tva < 1.056) return QuoteVat55;
    if (tva > 1.099 && tva < 1.101) return QuoteVat10;
    if (tva > 1.199 && tva < 1.201) return QuoteVat20;
    return QuoteVatOther;
}

QString VatChoiceText(int choice) {
    // The array is indexed by the choice itself, so the preset values must run in this order from
    // QuoteVat0, with QuoteVatOther right after QuoteVat20.
    static const char* const fixed[] = {"0", "5.5", "10", "20"};
    return choice >= QuoteVat0 && choice < QuoteVatOther ? QString::fromLatin1(fixed[choice])
                                                         : QString();
}

QuoteVatForm VatForm(double txtva) {
    QuoteVatForm f;
    f.choice = VatChoiceOf(txtva);
    // A rate that matches no preset is written with two decimals for the free-text field.
    f.text = f.choice == QuoteVatOther ? FloatToFixed(txtva, 2) : VatChoiceText(f.choice);
    return f;
}

QuoteHeaderForm HeaderForm(const QuoteHeader& h) {
    const QuotePricing p = QuotePricing::of(h);
    QuoteHeaderForm f;
    const QuoteVatForm vat = VatForm(h.txtva);
    f.vatChoice = vat.choice;
    f.input.nom = h.nom;
    f.input.prenom = h.prenom;
    // Case 1 stays as it is; any other stored case is offered as case 3, and these two are the
    // only ones named in CheckQuoteHeader's message.
    f.input.caseText = BillingCaseLabel(h.cas == 1 ? 1 : 3);
    f.input.vatText = vat.text;
    // The stored margin on cost is shown again as the margin on sales, which is what the dialog
    // asks for.
    f.input.marginText = QString::number(MarginOnCostToSales((p.margeBenCalcul - 1) * 100));
    // A whole percentage as typed; an older stored value keeps its decimals.
    f.input.stText = PlainNumberText(std::round((p.st - 1) * 10000) / 100);
    f.input.civilite = h.civilite;
    f.input.adresse = h.adresse;
    f.input.codePostal = h.codePostal;
    f.input.ville = h.ville;
    f.input.telephone = h.telephone;
    f.input.email = h.email;
    f.input.chantierAdresse = h.chantierAdresse;
    f.input.chantierCodePostal = h.chantierCodePostal;
    f.input.chantierVille = h.chantierVille;
    return f;
}

namespace {
// An address as typed in its lines: each trimmed, the empty ones dropped.
QString AddressText(const QString& typed) {
    QStringList lines;
    // Lines are split on \n only; trimming also removes a \r left behind by \r\n ends.
    for (const QString& l : typed.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines.join(QLatin1Char('\n'));
}

void CheckClientFields(const QuoteHeaderInput& in) {
    // Single-line fields are checked against their length limits first, then each address, then
    // the e-mail format, and each problem is raised as a QuoteHeaderError naming its field.
    CheckLines<QuoteHeaderError, QuoteField>(
        {{QuoteField::Nom, "Nom", in.nom, QuoteNameLength},
         {QuoteField::Prenom, "Prénom", in.prenom, QuoteNameLength},
         {QuoteField::Civilite, "Civilité", in.civilite, QuoteCivilityLength},
         {QuoteField::CodePostal, "Code postal", in.codePostal, QuotePostcodeLength},
         {QuoteField::Ville, "Ville", in.ville, QuoteNameLength},
         {QuoteField::Telephone, "Téléphone", in.telephone, PhoneLength},
         {QuoteField::Email, "E-mail", in.email, EmailLength},
         {QuoteField::ChantierCodePostal, "Code postal du chantier", in.chantierCodePostal,
          QuotePostcodeLength},
         {QuoteField::ChantierVille, "Ville du chantier", in.chantierVille, QuoteNameLength}});
    const struct {
        QuoteField field;
        const char* caption;
        const QString& text;
    } addresses[] = {{QuoteField::Adresse, "Adresse", in.adresse},
                     {QuoteField::ChantierAdresse, "Adresse du chantier", in.chantierAdresse}};
    for (const auto& a : addresses) {
        const QString caption = QString::fromUtf8(a.caption);
        // Blank lines are dropped before counting, so an address may have at most
        // QuoteAddressLines non-empty lines, each within QuoteNameLength.
        const QStringList lines = AddressText(a.text).split(QLatin1Char('\n'));
        if (lines.size() > QuoteAddressLines)
            throw QuoteHeaderError(
                a.field,
                QStringLiteral("%1\u00a0: %2 lignes au plus.").arg(caption).arg(QuoteAddressLines));
        for (const QString& line : lines) {
            const QString problem = LineProblem(caption, line, QuoteNameLength);
            if (!problem.isEmpty()) throw QuoteHeaderError(a.field, problem);
        }
    }
    const QString email = EmailProblem(QStringLiteral("E-mail"), in.email);
    if (!email.isEmpty()) throw QuoteHeaderError(QuoteField::Email, email);
}

double CheckedNumber(QuoteField field, const QString& typed, const NumberRule& rule) {
    try {
        // A parse failure is rethrown as a QuoteHeaderError for the field, with the same message.
        return ParseTypedNumber(typed, rule);
    } catch (const VelmoError& e) {
        throw QuoteHeaderError(field, e.message());
    }
}
}  // namespace

QuoteHeader CheckQuoteHeader(const QuoteHeaderInput& input) {
    CheckQuoteRateAvailable();
    QuoteHeader h;
    // The name is the only required field. It is kept as typed, untrimmed, while the client fields
    // below are trimmed.
    if (input.nom.trimmed().isEmpty())
        throw QuoteHeaderError(
            QuoteField::Nom,
            QStringLiteral("Vous devez au moins saisir le nom de votre client, merci"));
    CheckClientFields(input);
    h.nom = input.nom;
    h.prenom = input.prenom;
    h.civilite = input.civilite.trimmed();
    h.adresse = AddressText(input.adresse);
    h.codePostal = input.codePostal.trimmed();
    h.ville = input.ville.trimmed();
    h.telephone = input.telephone.trimmed();
    h.email = input.email.trimmed();
    h.chantierAdresse = AddressText(input.chantierAdresse);
    h.chantierCodePostal = input.chantierCodePostal.trimmed();
    h.chantierVille = input.chantierVille.trimmed();
    // 0 means the text matched no billing case.
    h.cas = BillingCaseNumber(input.caseText);
    if (h.cas == 0)
        throw QuoteHeaderError(
            QuoteField::Cas,
            QStringLiteral(
                "Cas de facturation\u00a0: choisissez «\u00a0%1\u00a0» ou «\u00a0%2\u00a0».")
                .arg(BillingCaseLabel(1), BillingCaseLabel(3)));

    // The subcontracting percentage accepts up to 999 with two decimals, and VAT below accepts up
    // to 100.
    NumberRule st;
    st.field = QStringLiteral("Pourcentage appliqué sur la sous-traitance");
    st.decimals = 2;
    st.maximum = 999;
    h.margeST = CheckedNumber(QuoteField::ST, input.stText, st);

    NumberRule vat;
    vat.field = QStringLiteral("Taux TVA");
    vat.decimals = 2;
    vat.maximum = 100;
    h.txtva = CheckedNumber(QuoteField::Tva, input.vatText, vat);

    // The margin is typed as a whole percentage of the selling price and stored as a percentage on
    // cost; 100 or more on sales is refused.
    NumberRule margin;
    margin.field = QStringLiteral("Marge bénéficiaire");
    margin.wholeMessage = QStringLiteral("saisissez un pourcentage entier, sans décimales.");
    const double onSales = CheckedNumber(QuoteField::Marge, input.marginText, margin);
    if (onSales >= 100)
        throw QuoteHeaderError(
            QuoteField::Marge,
            QStringLiteral("Marge bénéficiaire\u00a0: elle se compte sur le prix de vente et doit "
                           "rester inférieure à 100 %."));
    // Stored with 15 significant digits, as the margin on cost always was.
    h.margeben = QString::number(MarginOnSalesToCost(int(onSales)), 'g', 15).toDouble();

    // The hourly rate and the supplies coefficient are not typed: they follow the billing case, so
    // changing the case changes the line prices through RepriceQuoteLines.
    h.txhorairefact = CaseRateBeforeMargin(h.cas);
    h.coeffFour = CaseSuppliesCoefficient(h.cas);
    return h;
}

int CreateQuote(const QuoteHeaderInput& input) {
    QuoteHeader h = CheckQuoteHeader(input);
    Transaction t;
    // The number is read inside the transaction that inserts it, so both are committed together;
    // the checks run before the transaction and write nothing.
    h.num = LastQuoteNumber() + 1;
    WriteHeader(h, false);
    t.commit();
    return h.num;
}

void ReviseQuoteHeader(int num, const QuoteHeaderInput& input, const QString& notes) {
    QuoteHeader h = CheckQuoteHeader(input);
    h.num = num;
    h.memo = NotesForStorage(notes);
    // The input is checked first. Inside the transaction the stored quote must still exist and
    // must not be issued. The header and the repricing commit together, so lines never keep prices
    // from the previous margin or case; a throw at any step skips the commit.
    Transaction t;
    const std::optional<QuoteHeader> stored = LoadQuoteHeader(num);
    if (!stored) throw VelmoError(NoQuoteMessage);
    if (stored->issued()) throw VelmoError(IssuedQuoteMessage(*stored));
    WriteHeader(h, true);
    RepriceQuoteLines(num);
    t.commit();
}

void RepriceQuoteLines(int num) {
    const std::optional<QuoteHeader> h = LoadQuoteHeader(num);
    // A missing quote leaves its lines untouched.
    if (!h) return;
    const QuotePricing p = QuotePricing::of(*h);
    // The same operations, in the same order, as QuotePricing::sellingPrice.
    Query q(QStringLiteral(
        "Update Detail_devis set PV = case Categorie when 1 then Debourse * :CF / :MB "
        "when 2 then Debourse * :ST when 3 then Debourse when 4 then Debourse * :H else PV end "
        "where Num = :N and Categorie <> 5"));
    // The bound multipliers are the ones sellingPrice uses, by category: 1 for supplies, 2 for
    // subcontracting, 3 for site costs at cost, and 4 for labour. Category 5 and any other code
    // keep their PV.
    q.bind(QStringLiteral("CF"), p.coeffFourniture)
        .bind(QStringLiteral("MB"), p.margeBenCalcul)
        .bind(QStringLiteral("ST"), p.st)
        .bind(QStringLiteral("H"), p.txHoraireFact)
        .bind(KeyN, num);
    q.exec();
}

void DeleteQuote(int num) {
    // Numbers start at 1, so 0 or a negative number does nothing.
    if (num <= 0) return;
    Transaction t;
    // The quote and its lines go first, then every later quote and its lines move down one number;
    // deleting 3 of 5 turns 4 and 5 into 3 and 4. All four statements commit together.
    for (const char* sql :
         {"Delete from devis where  Num = :N", "Delete from detail_devis where  Num = :N",
          "Update devis set Num = Num - 1 where Num > :N",
          "Update detail_devis set Num = Num - 1 where Num > :N"}) {
        Query q(QString::fromLatin1(sql));
        q.bind(KeyN, num);
        q.exec();
    }
    t.commit();
}

QString NotesForStorage(const QString& shown) {
    // Empty text is stored as empty; otherwise every line, the last one included, ends with \r\n,
    // so "a\nb" becomes "a\r\nb\r\n".
    if (shown.isEmpty()) return QString();
    QString out;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (const QString& line : lines) out += line + QStringLiteral("\r\n");
    return out;
}

QString NotesForDisplay(const QString& stored) {
    QString s = stored;
    // This reverses NotesForStorage: one closing \r\n is removed, then \r\n and a lone \r both
    // become \n, so "a\r\nb\r\n" gives back "a\nb".
    if (s.endsWith(QLatin1String("\r\n"))) s.chop(2);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

bool SaveQuoteNotes(int num, const QString& text) {
    const QString stored = NotesForStorage(text);
    Query q(QStringLiteral("Select Memo, Reference from devis where Num = :N"));
    q.bind(KeyN, num);
    q.open();
    if (q.eof()) return false;
    // The comparison comes before the issue check, so leaving unchanged notes on an issued quote
    // is not an error; false means no quote has that number.
    if (q.text(QStringLiteral("Memo")) == stored) return true;
    if (!q.text(QStringLiteral("Reference")).isEmpty())
        throw VelmoError(IssuedQuoteMessage(*LoadQuoteHeader(num)));
    Query w(QStringLiteral("Update Devis set Memo = :M where Num = :N"));
    w.bind(QStringLiteral("M"), stored).bind(KeyN, num);
    w.exec();
    return true;
}

QVector<QuoteListEntry> ListQuotes() {
    QVector<QuoteListEntry> list;
    Query q(QStringLiteral("Select * from Devis Order by Num desc"));
    // Quotes are listed newest first by number, and the reference is what marks an issued quote.
    for (q.open(); !q.eof(); q.next())
        list.append({q.integer(QStringLiteral("Num")), q.text(QStringLiteral("Nom")),
                     q.text(QStringLiteral("Prenom")), Later(q, QStringLiteral("Reference"))});
    return list;
}

QuoteTotals LoadQuoteTotals(int num) {
    QuoteTotals totals;
    Query q(QStringLiteral(
        "Select Categorie, Sum(PV) as Total,Sum(Debourse) as NbHeures from Detail_Devis where "
        "Num = :N group by Categorie Order by Categorie"));
    q.bind(KeyN, num);
    // Every line adds to the quote's totals whatever its category; only categories from
    // QuoteSupplies to QuoteLabour also fill their own entry and become present.
    for (q.open(); !q.eof(); q.next()) {
        const double price = q.number(QStringLiteral("Total"));
        const double cost = q.number(QStringLiteral("NbHeures"));
        totals.price += price;
        totals.cost += cost;
        const int c = q.integer(QStringLiteral("Categorie"));
        if (c >= QuoteSupplies && c <= QuoteLabour) totals.categories[c] = {true, cost, price};
    }
    return totals;
}

QuoteTotals::Category LoadCategoryTotals(int num, int category) {
    Query q(QStringLiteral(
        "Select Count(*) as Lignes, Sum(PV) as Total,Sum(Debourse) as NbHeures from Detail_Devis "
        "where Num = :N and Categorie = :C"));
    q.bind(KeyN, num).bind(KeyC, category);
    q.open();
    // present comes from the line count, so a category whose lines all cost 0 still counts as
    // present.
    return {q.integer(QStringLiteral("Lignes")) > 0, q.number(QStringLiteral("NbHeures")),
            q.number(QStringLiteral("Total"))};
}

QVector<QuoteRow> SummaryRows(const QuoteTotals& totals, const QuotePricing& p) {
    // The summary puts each present category on every other row, then the four closing amounts,
    // each followed by an empty row. With all four categories the last index used is 14, so
    // QuoteGridRows must be at least 15.
    QVector<QuoteRow> rows(QuoteGridRows);
    const QString indent = QStringLiteral("  ");
    int q = 0;
    for (int c = QuoteSupplies; c <= QuoteLabour; ++c) {
        const QuoteTotals::Category& cat = totals.categories[c];
        if (!cat.present) continue;
        // Labour shows its price in both columns, not its hours.
        rows[q] = {indent + QuoteCategoryTitle(c),
                   NumberText(c == QuoteLabour ? cat.price : cat.cost), NumberText(cat.price)};
        q += 2;
    }
    const double t = totals.price;
    // These are the same amounts as the printed sheet: ht is the total times the margin
    // multiplier, and VAT is ht times (tva - 1).
    const double ht = t * p.margeBenCalcul;
    const std::pair<const char*, double> closing[] = {
        {"PRIX AVANT MARGE BÉNÉFICIAIRE", t},
        {"MARGE BÉNÉFICIAIRE", ht - t},
        {"MONTANT DU DEVIS HT", ht},
        {"MONTANT DE LA TVA", ht * p.tva - ht},
    };
    for (const auto& [text, amount] : closing) {
        rows[q] = {indent + QString::fromUtf8(text), QString(), NumberText(amount)};
        q += 2;
    }
    return rows;
}

QuoteSheet::QuoteSheet(int num) {
    show(num);
}

const QuoteHeader& QuoteSheet::header() const {
    // When no quote is shown, every caller gets the same empty header by reference.
    static const QuoteHeader none;
    return header_ ? *header_ : none;
}

bool QuoteSheet::show(int num, bool withView) {
    num_ = num;
    // Pricing and damage are reset with the header. When withView is false the grid keeps its
    // rows, unless the quote is missing; then the view returns to supplies and the grid is
    // reloaded for that number. Totals are always refreshed.
    header_ = LoadQuoteHeader(num);
    pricing_ = header_ ? QuotePricing::of(*header_) : QuotePricing{};
    damage_ = header_ ? QuoteLinesDamage(num) : QString();
    if (!header_) view_ = QuoteSupplies;
    if (withView || !header_) loadRows();
    refreshTotals();
    return header_.has_value();
}

void QuoteSheet::showPrevious() {
    // At quote 1 this shows 1 again; if the earlier number is missing, the sheet falls back to
    // number 0, which shows no quote.
    if (!show(std::max(num_ - 1, 1))) show(0);
}

void QuoteSheet::showNext() {
    const int shown = num_;
    // show has already replaced the state with the missing number, so past the last quote the
    // current one is shown again.
    if (!show(shown + 1)) show(shown);
}

void QuoteSheet::deleteShown() {
    if (!header_) return;
    const int deleted = num_;
    DeleteQuote(deleted);
    // Later quotes shift down on deletion, so the same number now shows the next quote; if the
    // deleted quote was the last, its predecessor is shown. Deleting number 1 leaves the sheet on
    // 0.
    if (deleted == 1)
        show(0);
    else if (!show(deleted))
        show(deleted - 1);
}

void QuoteSheet::selectView(int view) {
    view_ = view;
    loadRows();
    refreshTotals();
}

void QuoteSheet::loadRows() {
    // Any view outside the four categories is the summary, built from totals, and typeCell ignores
    // it.
    if (view_ < QuoteSupplies || view_ > QuoteLabour) {
        rows_ = SummaryRows(LoadQuoteTotals(num_), pricing_);
        return;
    }
    rows_ = QVector<QuoteRow>(QuoteGridRows);
    // A damaged quote shows an empty grid, and damage_ holds the reason.
    if (!damage_.isEmpty()) return;
    Query q(QStringLiteral(
        "Select * from Detail_Devis where Num = :N and Categorie = :C order by Ordre"));
    q.bind(KeyN, num_).bind(KeyC, view_);
    for (q.open(); !q.eof(); q.next()) {
        const int ordre = q.integer(QStringLiteral("Ordre"));
        if (ordre < 1 || ordre > QuoteMaxLines) continue;  // said by QuoteLinesDamage
        // A line past QuoteGridRows grows the grid up to its position, and never beyond
        // QuoteMaxLines.
        if (ordre > rows_.size()) rows_.resize(ordre);
        QuoteRow& r = rows_[ordre - 1];
        r.stored = true;
        r.nature = q.text(QStringLiteral("Libelle"));
        r.amount = NumberText(q.number(QStringLiteral("Debourse")));
        // Site costs show no price until a row is edited: it equals the cost.
        if (view_ != QuoteSiteCosts) r.price = NumberText(q.number(QStringLiteral("PV")));
        // A null or absent Quantite reads as empty text and leaves the quantity blank.
        if (!Later(q, QStringLiteral("Quantite")).isEmpty())
            r.quantity = QuantityText(q.number(QStringLiteral("Quantite")));
        r.unit = Later(q, QStringLiteral("Unite"));
    }
}

int QuoteSheet::rowsOffered() const {
    if (view_ < QuoteSupplies || view_ > QuoteLabour) return QuoteGridRows;
    int last = -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (!rows_[i].blank()) last = i;
    // One blank row is offered after the last filled row, kept within QuoteGridRows and
    // QuoteMaxLines: a last filled index of 20 gives 22 rows when QuoteGridRows is not larger.
    return std::clamp(last + 2, QuoteGridRows, QuoteMaxLines);
}

void QuoteSheet::checkEditable() const {
    // Refusals come in this order: no quote, damaged lines, then an issued quote.
    if (!header_) throw VelmoError(NoHeaderLinesMessage);
    if (!damage_.isEmpty()) throw VelmoError(damage_);
    if (header_->issued()) throw VelmoError(IssuedQuoteMessage(*header_));
}

void QuoteSheet::typeCell(int row, int column, const QString& text) {
    const bool forClient = column == ColQuantity || column == ColUnit;
    // The summary view, rows past QuoteMaxLines, any column other than nature, cost, quantity and
    // unit, and quantity or unit on labour are all ignored without error. Every other edit must
    // first pass checkEditable.
    if (view_ < QuoteSupplies || view_ > QuoteLabour || row < 0 || row >= QuoteMaxLines ||
        !(column == ColNature || column == ColCost || forClient) ||
        (forClient && view_ == QuoteLabour))
        return;
    checkEditable();
    const QuoteRow old = row < rows_.size() ? rows_[row] : QuoteRow{};
    QuoteRow r = old;
    if (column == ColNature) {
        const QString problem = ControlCharacterProblem(QStringLiteral("Nature"), text);
        if (!problem.isEmpty()) throw VelmoError(problem);
        r.nature = text;
    } else if (column == ColQuantity) {
        // A typed quantity is parsed with QuantityRule and kept as grid text, and a blank one
        // clears it.
        r.quantity = text.trimmed().isEmpty()
                         ? QString()
                         : QuantityText(ParseTypedNumber(text, QuantityRule()));
    } else if (column == ColUnit) {
        const QString problem =
            LineProblem(QStringLiteral("Unité"), text.trimmed(), QuoteUnitLength);
        if (!problem.isEmpty()) throw VelmoError(problem);
        r.unit = text.trimmed();
    } else if (text.trimmed().isEmpty()) {
        r.amount.clear();
    } else {
        // A typed cost must satisfy CostRule, and a blank one clears the amount.
        const double cost = ParseTypedNumber(text, CostRule(view_));
        // The grid reads an emptied cell as 0: on a row without nature it clears the row.
        if (cost == 0 && r.nature.isEmpty())
            r.amount.clear();
        else
            r.amount = NumberText(cost);
    }
    if (row >= rows_.size()) rows_.resize(row + 1);
    // An empty amount means no price. Nothing is written for a row that was never stored, nor for
    // a stored row whose cost was already empty and whose other cells did not change; such a row
    // changes only in memory.
    if (r.amount.isEmpty()) {
        r.price.clear();
        // A row never stored waits for a cost; a stored one follows what it shows.
        if (!old.stored || (old.amount.isEmpty() && old.nature == r.nature &&
                            old.quantity == r.quantity && old.unit == r.unit)) {
            rows_[row] = r;
            return;
        }
    } else {
        // An editor left without a change stores nothing.
        if (old.nature == r.nature && old.amount == r.amount && old.quantity == r.quantity &&
            old.unit == r.unit && !old.price.isEmpty())
            return;
        // The price is recomputed from the cost, so 11 hours at a rate of 40 give 440.
        r.price = NumberText(pricing_.sellingPrice(view_, TextNumber(r.amount)));
    }
    // The change goes through a copy so that storeRows can restore the rows on screen if the write
    // fails.
    QVector<QuoteRow> rows = rows_;
    rows[row] = r;
    storeRows(rows);
}

void QuoteSheet::clearRow(int row) {
    if (view_ < QuoteSupplies || view_ > QuoteLabour || row < 0 || row >= rows_.size()) return;
    checkEditable();
    QVector<QuoteRow> rows = rows_;
    // Clearing a row writes the category at once; rows past rows_ are ignored.
    rows[row] = QuoteRow{};
    storeRows(rows);
}

void QuoteSheet::storeRows(const QVector<QuoteRow>& rows) {
    // The new rows are swapped in because saveCategory writes rows_. On any exception the shown
    // rows come back, stored flags included, and the error goes on to the caller; totals refresh
    // only after a commit.
    const QVector<QuoteRow> shown = rows_;
    rows_ = rows;
    try {
        Transaction t;
        // The header may have gone since it was shown.
        if (!QuoteExists(num_)) throw VelmoError(NoHeaderLinesMessage);
        saveCategory();
        t.commit();
    } catch (...) {
        rows_ = shown;
        throw;
    }
    refreshTotals();
}

void QuoteSheet::saveCategory() {
    {
        // The category is rewritten whole: its lines are deleted, then each non-blank row is
        // inserted with Ordre = index + 1, so positions follow the grid. The transaction in
        // storeRows keeps the delete and the inserts together.
        Query del(QStringLiteral("Delete from Detail_Devis where (Num = :N) and (Categorie = :C)"));
        del.bind(KeyN, num_).bind(KeyC, view_);
        del.exec();
    }
    for (int i = 0; i < rows_.size(); ++i) {
        QuoteRow& r = rows_[i];
        r.stored = !r.blank();
        if (r.blank()) continue;
        // Prices are recomputed from the cost rather than read from the row's text; a row with no
        // cost is stored with cost and price 0.
        const double cost = r.amount.isEmpty() ? 0 : TextNumber(r.amount);
        const double price = r.amount.isEmpty() ? 0 : pricing_.sellingPrice(view_, cost);
        Query ins(QStringLiteral(
            "Insert into Detail_devis (Num,categorie,Ordre,libelle,debourse,pv,Quantite,Unite) "
            "values (:N,:C,:O,:L,:D,:PV,:Q,:U)"));
        // The quantity is parsed back from its grid text, and an empty quantity or unit is stored
        // as NULL.
        ins.bind(KeyN, num_)
            .bind(KeyC, view_)
            .bind(QStringLiteral("O"), i + 1)
            .bind(QStringLiteral("L"), r.nature)
            .bind(QStringLiteral("D"), cost)
            .bind(QStringLiteral("PV"), price)
            .bind(QStringLiteral("Q"), r.quantity.isEmpty()
                                           ? QVariant()
                                           : QVariant(ParseTypedNumber(r.quantity, QuantityRule())))
            .bind(QStringLiteral("U"), r.unit.isEmpty() ? QVariant() : QVariant(r.unit));
        ins.exec();
    }
}

void QuoteSheet::refreshTotals() {
    // The summary view has no category total; quotePrice_ sums every line of the quote, before
    // margin.
    categoryTotal_ = view_ >= QuoteSupplies && view_ <= QuoteLabour
                         ? LoadCategoryTotals(num_, view_)
                         : QuoteTotals::Category{};
    Query q(QStringLiteral("Select Sum(PV) as Total from Detail_Devis where Num = :N"));
    q.bind(KeyN, num_);
    q.open();
    quotePrice_ = q.number(QStringLiteral("Total"));
}

double QuoteSheet::quoteTotalWithVat() const {
    // This matches the printed mtDevis: 1000 before margin, with a 25 % margin on cost and 20 %
    // VAT, gives 1500.
    return quotePrice_ * pricing_.margeBenCalcul * pricing_.tva;
}
