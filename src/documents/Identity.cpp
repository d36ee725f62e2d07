/*
 * Checks, loads and stores the entrepreneur's identity, one parameter row per field, and says
 * which fields a quote or an invoice still lacks. SaveSellerIdentity runs every check first and
 * writes only afterwards, all fields in one Transaction, so the first refused field throws
 * IdentityError before anything is written. The checks go in order: the single-line fields through
 * CheckLines and LineProblem, then the address, the free text, the SIRET and the e-mail.
 * LoadSellerIdentity reads the same keys back. MissingForIssue and MissingForInvoice return French
 * phrases, which MissingSentence joins into one sentence.
 */
#include "documents/Identity.h"

#include <QRegularExpression>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/SharedQueries.h"

namespace {

// Keys of table parametre; 1 is the free text, 2 to 4 the quotes' mentions.
enum Key {
    // These values are the stored keys of table parametre, each one more than the one before
    // (PostcodeKey is 22, CityKey 23). Inserting or reordering a member moves every later field
    // onto another row.
    TradeNameKey = 10,
    NameKey,
    AddressKey,
    PhoneKey,
    EmailKey,
    SiretKey,
    RegistrationKey,
    VatNumberKey,
    VatRegimeKey,
    InsurerKey,
    PolicyNumberKey,
    InsuranceAreaKey,
    PostcodeKey,
    CityKey,
};
// The stored texts of the VAT regime. On loading, only a value exactly equal to Franchise gives
// VatRegime::Franchise.
const QString Franchise = QStringLiteral("franchise");
const QString Assujetti = QStringLiteral("assujetti");

// The key of a SIRET: the Luhn sum of its 14 digits is a multiple of 10.
bool LuhnHolds(const QString& digits) {
    // Digits are taken from the right, and every second one is doubled, minus 9 when above 9. For
    // "18": 8, then 1 doubled to 2, sum 10, so the key holds. A non-digit gives -1 from
    // digitValue, so callers first check for 14 digits.
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        int d = digits[digits.size() - 1 - i].digitValue();
        if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return sum % 10 == 0;
}

QString Quoted(const QString& text) {
    // Cuts a text quoted in a message to 40 characters followed by an ellipsis. A 41-character
    // text shows as its first 40 and "…".
    return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
}

}  // namespace

QString CompactIdentifier(const QString& typed) {
    QString out;
    for (const QChar c : typed)
        if (!c.isSpace()) out += c;
    return out;
}

QString ControlCharacterProblem(const QString& field, const QString& text, bool lines) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Control means C0 (below 0x20) and C1 (0x7F to 0x9F). A line break, carriage return or
        // tab passes only when `lines` is true.
        const bool allowed = lines && (u == '\n' || u == '\r' || u == '\t');
        if ((u < 0x20 || (u >= 0x7F && u < 0xA0)) && !allowed) {
            // In the quoted copy every control character, allowed ones too, becomes a space, and
            // the copy is then simplified and cut by Quoted, so the message stays on one line.
            QString shown = text;
            for (QChar& s : shown)
                if (s.unicode() < 0x20 || (s.unicode() >= 0x7F && s.unicode() < 0xA0))
                    s = QLatin1Char(' ');
            return QStringLiteral(
                       "%1\u00a0: «\u00a0%2\u00a0» contient un caractère invisible (de "
                       "contrôle)\u202f; "
                       "retapez-le.")
                .arg(field, Quoted(shown.simplified()));
        }
    }
    return QString();
}

QString LineProblem(const QString& field, const QString& text, int length) {
    // The control check runs first with `lines` false, so a line break is refused before the
    // length is looked at. The length counts QString units.
    const QString control = ControlCharacterProblem(field, text);
    if (!control.isEmpty()) return control;
    if (text.size() > length)
        return QStringLiteral("%1\u00a0: %2 caractères au plus.").arg(field).arg(length);
    return QString();
}

QString EmailProblem(const QString& field, const QString& email) {
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString e = email.trimmed();
    if (e.isEmpty() || form.match(e).hasMatch()) return QString();
    return QStringLiteral(
               "%1\u00a0: «\u00a0%2\u00a0» n'est pas une adresse de la forme nom@domaine.fr.")
        .arg(field, Quoted(e));
}

SellerIdentity LoadSellerIdentity() {
    SellerIdentity s;
    s.tradeName = LoadParameter(TradeNameKey);
    s.name = LoadParameter(NameKey);
    s.address = LoadParameter(AddressKey);
    s.postcode = LoadParameter(PostcodeKey);
    s.city = LoadParameter(CityKey);
    s.phone = LoadParameter(PhoneKey);
    s.email = LoadParameter(EmailKey);
    s.siret = LoadParameter(SiretKey);
    s.registration = LoadParameter(RegistrationKey);
    s.vatNumber = LoadParameter(VatNumberKey);
    // Any other stored text, an absent or empty value too, loads as Assujetti.
    s.vatRegime =
        LoadParameter(VatRegimeKey) == Franchise ? VatRegime::Franchise : VatRegime::Assujetti;
    s.insurer = LoadParameter(InsurerKey);
    s.policyNumber = LoadParameter(PolicyNumberKey);
    s.insuranceArea = LoadParameter(InsuranceAreaKey);
    s.freeText = LoadContactMemo();
    return s;
}

void SaveSellerIdentity(const SellerIdentity& s) {
    // The first refused single-line field throws, in the order of this list. The address and the
    // free text, which take line breaks, are checked separately below.
    CheckLines<IdentityError, IdentityField>(
        {{IdentityField::TradeName, "Nom commercial", s.tradeName, IdentityNameLength},
         {IdentityField::Name, "Nom de l'entrepreneur", s.name, IdentityNameLength},
         {IdentityField::Postcode, "Code postal", s.postcode, PostcodeLength},
         {IdentityField::City, "Ville", s.city, AddressLineLength},
         {IdentityField::Phone, "Téléphone", s.phone, PhoneLength},
         {IdentityField::Email, "E-mail", s.email, EmailLength},
         {IdentityField::Siret, "SIRET", s.siret, IdentityNumberLength},
         {IdentityField::Registration, "N° RM ou RCS", s.registration, IdentityNameLength},
         {IdentityField::VatNumber, "N° de TVA intracommunautaire", s.vatNumber,
          IdentityNumberLength},
         {IdentityField::Insurer, "Assureur", s.insurer, IdentityNameLength},
         {IdentityField::PolicyNumber, "N° de contrat", s.policyNumber, IdentityNumberLength},
         {IdentityField::InsuranceArea, "Zone couverte", s.insuranceArea, IdentityNameLength}});
    const QString address = ControlCharacterProblem(QStringLiteral("Adresse"), s.address, true);
    if (!address.isEmpty()) throw IdentityError(IdentityField::Address, address);
    // The address is split as typed, before trimming, and each piece is counted and measured
    // against AddressLineLength.
    const QStringList addressLines = s.address.split(QLatin1Char('\n'));
    if (addressLines.size() > IdentityAddressLines)
        throw IdentityError(
            IdentityField::Address,
            QStringLiteral("Adresse\u00a0: %1 lignes au plus.").arg(IdentityAddressLines));
    for (const QString& line : addressLines)
        if (line.size() > AddressLineLength)
            throw IdentityError(
                IdentityField::Address,
                QStringLiteral("Adresse\u00a0: %1 caractères au plus par ligne, comme "
                               "la Poste les lit.")
                    .arg(AddressLineLength));
    const QString free = ControlCharacterProblem(QStringLiteral("Coordonnées"), s.freeText, true);
    if (!free.isEmpty()) throw IdentityError(IdentityField::FreeText, free);

    // The SIRET is checked without its spaces, so "123 456 789 00012" counts as 14 digits, but it
    // is stored below as typed, only trimmed. An empty SIRET skips both checks.
    const QString siret = CompactIdentifier(s.siret);
    if (!siret.isEmpty()) {
        static const QRegularExpression fourteen(QStringLiteral("^[0-9]{14}$"));
        if (!fourteen.match(siret).hasMatch())
            throw IdentityError(
                IdentityField::Siret,
                QStringLiteral("SIRET\u00a0: «\u00a0%1\u00a0» doit compter 14 chiffres.")
                    .arg(Quoted(s.siret.trimmed())));
        // La Poste's establishments are numbered outside the key.
        if (!LuhnHolds(siret) && !siret.startsWith(QLatin1String("356000000")))
            throw IdentityError(
                IdentityField::Siret,
                QStringLiteral("SIRET\u00a0: «\u00a0%1\u00a0» n'est pas un numéro valide (sa clé "
                               "de contrôle ne "
                               "correspond pas)\u202f; vérifiez-le sur votre avis de situation.")
                    .arg(Quoted(s.siret.trimmed())));
    }
    // The trimmed address is both checked and stored.
    const QString email = s.email.trimmed();
    const QString emailProblem = EmailProblem(QStringLiteral("E-mail"), email);
    if (!emailProblem.isEmpty()) throw IdentityError(IdentityField::Email, emailProblem);

    // Reached only when every check has passed. Each field is stored trimmed, except the free
    // text, which is written as typed under key 1.
    Transaction t;
    StoreParameter(TradeNameKey, s.tradeName.trimmed());
    StoreParameter(NameKey, s.name.trimmed());
    StoreParameter(AddressKey, s.address.trimmed());
    StoreParameter(PostcodeKey, s.postcode.trimmed());
    StoreParameter(CityKey, s.city.trimmed());
    StoreParameter(PhoneKey, s.phone.trimmed());
    StoreParameter(EmailKey, email);
    StoreParameter(SiretKey, s.siret.trimmed());
    StoreParameter(RegistrationKey, s.registration.trimmed());
    StoreParameter(VatNumberKey, s.vatNumber.trimmed());
    StoreParameter(VatRegimeKey, s.vatRegime == VatRegime::Franchise ? Franchise : Assujetti);
    StoreParameter(InsurerKey, s.insurer.trimmed());
    StoreParameter(PolicyNumberKey, s.policyNumber.trimmed());
    StoreParameter(InsuranceAreaKey, s.insuranceArea.trimmed());
    StoreParameter(1, s.freeText);
    t.commit();
}

QStringList MissingForIssue(const SellerIdentity& s) {
    QStringList missing;
    // The SIRET phrase comes before the trade-name phrase. With both missing, MissingSentence
    // makes "Le numéro SIRET et le nom commercial".
    if (s.siret.trimmed().isEmpty()) missing << QStringLiteral("le numéro SIRET");
    if (s.tradeName.trimmed().isEmpty()) missing << QStringLiteral("le nom commercial");
    return missing;
}

QStringList MissingForInvoice(const SellerIdentity& s) {
    QStringList missing;
    if (s.legalName().isEmpty()) missing << QStringLiteral("le nom de l'entrepreneur");
    if (s.address.trimmed().isEmpty()) missing << QStringLiteral("l'adresse");
    if (s.postcode.trimmed().isEmpty()) missing << QStringLiteral("le code postal");
    if (s.city.trimmed().isEmpty()) missing << QStringLiteral("la ville");
    if (s.siret.trimmed().isEmpty()) missing << QStringLiteral("le numéro SIRET");
    // Under the franchise the SIREN stands in as the tax registration (EN 16931 BR-E-02).
    if (s.vatNumber.trimmed().isEmpty() && s.vatRegime != VatRegime::Franchise)
        missing << QStringLiteral("le numéro de TVA intracommunautaire");
    return missing;
}

QString MissingSentence(const QStringList& missing) {
    // The phrases are joined by ", " and the last ", " becomes " et ": ["a", "b", "c"] gives "a, b
    // et c", then "A, b et c". A single phrase is only capitalized, and an empty list gives an
    // empty string.
    QString s = missing.join(QStringLiteral(", "));
    const int last = s.lastIndexOf(QStringLiteral(", "));
    if (last >= 0) s.replace(last, 2, QStringLiteral(" et "));
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}
