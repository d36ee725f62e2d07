/*
 * Builds the client documents the tests price and print: one seller, the worked quote of four
 * lines and a forty-line variant. Lines are made through SampleLine with a zero price.
 * PriceAtMultiplier then prices them together from their amounts before the margin, so each
 * document's totals follow from its base amounts and the multiplier.
 */
#include "support/SampleDocuments.h"

#include <cmath>

double FortyLineBase(int line) {
    return 17.0 + std::fmod(line * 733.37, 1949.0) + (line % 7) * 0.005;
}

// Converts euros, quantities and rates into the document's stored units.
DocumentLine SampleLine(const QString& designation, double quantity, const QString& unit,
                        double unitPrice, double vat) {
    DocumentLine l;
    l.designation = designation;
    l.quantity = QuantityUnits(quantity);
    l.unit = unit;
    l.unitPrice = EurosToCents(unitPrice);
    l.vatRate = RateUnits(vat);
    return l;
}

SellerIdentity SamplePlumber() {
    SellerIdentity s;
    s.tradeName = QStringLiteral("Plomberie Durand");
    s.name = QStringLiteral("Paul Durand");
    s.address = QStringLiteral("12 rue des Lilas\n69003 Lyon");
    s.phone = QStringLiteral("04 72 00 00 00");
    s.email = QStringLiteral("contact@plomberie-durand.fr");
    s.siret = QStringLiteral("123 456 789 00012");
    s.registration = QStringLiteral("RM 123 456 789 (69)");
    s.vatNumber = QStringLiteral("FR12 123456789");
    s.insurer = QStringLiteral("Mutuelle du Bâtiment");
    s.policyNumber = QStringLiteral("DEC-2026-4411");
    s.insuranceArea = QStringLiteral("France métropolitaine");
    return s;
}

// The quote of the worked example, as its client receives it.
ClientDocument SampleQuote() {
    ClientDocument d;
    d.title = QStringLiteral("DEVIS");
    d.reference = QStringLiteral("D2026-0001");
    d.seller = SamplePlumber();
    d.client.civility = QStringLiteral("M.");
    d.client.name = QStringLiteral("Jean Martin");
    d.client.address = QStringLiteral("4 impasse des Acacias");
    d.client.postcode = QStringLiteral("69100");
    d.client.city = QStringLiteral("Villeurbanne");
    d.client.worksiteAddress = QStringLiteral("Chemin du Moulin");
    d.client.worksitePostcode = QStringLiteral("69290");
    d.client.worksiteCity = QStringLiteral("Craponne");
    d.details = {{QStringLiteral("Date d'émission"), QStringLiteral("7 mars 2026")},
                 {QStringLiteral("Valable jusqu'au"), QStringLiteral("5 juin 2026")}};
    d.lines = {
        SampleLine(QStringLiteral("Receveur de douche extra-plat 90 × 90 et mitigeur"), 1,
                   QStringLiteral("forfait"), 0),
        SampleLine(QStringLiteral("Carrelage mural (sous-traitance)"), 1, QStringLiteral("forfait"),
                   0),
        SampleLine(QStringLiteral("Évacuation des gravats"), 1, QStringLiteral("forfait"), 0),
        SampleLine(QStringLiteral("Dépose, pose et raccordements"), 11, QStringLiteral("h"), 0)};
    // The bases are line amounts before the margin. 1 200, 440, 160 and 440 times 1.25 give the 1
    // 500, 550, 200 and 550 HT of the header. That is 2 800 HT in all, and at the default 20 % VAT
    // 3 360 TTC.
    PriceAtMultiplier(d.lines, {1200, 440, 160, 440}, 1.25);
    d.texts = {{QStringLiteral("Notes"), QStringLiteral("Accès au chantier par la cour.")},
               {QStringLiteral("Conditions de paiement"),
                QStringLiteral("30 % à la commande, le solde à la fin des travaux.")},
               {QStringLiteral("Mentions"),
                QStringLiteral("Devis gratuit. Prix fermes pendant la durée de validité.")}};
    d.acceptance = Acceptance();
    return d;
}

// 40 lines at odd amounts: hours at odd rates, supplies sold as a whole, three VAT rates.
ClientDocument FortyLineQuote(double margin) {
    ClientDocument d = SampleQuote();
    d.lines.clear();
    QVector<double> bases;
    for (int i = 0; i < 40; ++i) {
        const bool hours = i % 4 == 3;
        const double base = FortyLineBase(i);
        d.lines << SampleLine(
            QStringLiteral("Ouvrage n° %1\u00a0: fourniture et pose, finitions comprises")
                .arg(i + 1),
            hours ? 1.5 + (i % 9) * 0.333 : 1,
            hours ? QStringLiteral("h") : QStringLiteral("forfait"), 0,
            QList<double>{5.5, 10, 20}[i % 3]);
        bases << base;
    }
    PriceAtMultiplier(d.lines, bases, 1 + margin / 100);
    return d;
}
