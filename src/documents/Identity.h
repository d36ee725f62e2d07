#pragma once
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "data/Errors.h"
#include "documents/ClientDocument.h"

// The entrepreneur's identity as the project keeps it: one field a parameter (table parametre),
// beside the details typed as free text before the fields existed (key 1), which stay printed
// until a field is filled.

// The limits of what each field takes.
constexpr int IdentityNameLength = 60;
constexpr int IdentityAddressLines = 4;
constexpr int AddressLineLength = 38;  // a line of a French postal address
constexpr int PostcodeLength = 10;
constexpr int PhoneLength = 20;
constexpr int EmailLength = 80;
constexpr int IdentityNumberLength = 40;

SellerIdentity LoadSellerIdentity();

// An identifier as typed ("123 456 789 00012", "FR12 123456789") without its spaces.
QString CompactIdentifier(const QString& typed);

// A field refused, with where it goes on the form.
enum class IdentityField {
    TradeName,
    Name,
    Address,
    Postcode,
    City,
    Phone,
    Email,
    Siret,
    Registration,
    VatNumber,
    Insurer,
    PolicyNumber,
    InsuranceArea,
    FreeText
};
class IdentityError : public VelmoError {
public:
    IdentityError(IdentityField f, const QString& message) : VelmoError(message), field(f) {}
    IdentityField field;
};
// Checks every field (lengths, no control character, a SIRET of 14 digits whose key holds, an
// e-mail address of the form name@domain) and stores them with the free text in one transaction;
// throws IdentityError with a French message naming the field, storing nothing.
void SaveSellerIdentity(const SellerIdentity& identity);

// What a quote should carry and the identity lacks: "le numéro SIRET", "le nom commercial";
// empty when nothing is missing.
QStringList MissingForIssue(const SellerIdentity& identity);
// What an invoice must carry and the identity lacks (name, address, postcode, city, SIRET, VAT
// number, as the electronic invoice asks them); empty when nothing is missing.
QStringList MissingForInvoice(const SellerIdentity& identity);
// "Le numéro SIRET et le nom commercial": a list of what is missing, with its first letter up.
QString MissingSentence(const QStringList& missing);

// A typed text refused when it holds a control character (a tab or a line break are allowed only
// where `lines` is true); the message names `field` and quotes at most 40 characters.
QString ControlCharacterProblem(const QString& field, const QString& text, bool lines = false);
// The same for a single-line text, with its length too.
QString LineProblem(const QString& field, const QString& text, int length);
// An e-mail address that is not of the form name@domain.tld; empty when it is, or is empty.
QString EmailProblem(const QString& field, const QString& email);

// A single-line field of a form, for CheckLines.
template <typename Field>
struct FieldLine {
    Field field;
    const char* caption;  // UTF-8
    const QString& text;
    int length;
};
// Each field checked by LineProblem; the first refused throws Error(field, message).
template <typename Error, typename Field>
void CheckLines(std::initializer_list<FieldLine<Field>> lines) {
    for (const FieldLine<Field>& l : lines) {
        const QString problem = LineProblem(QString::fromUtf8(l.caption), l.text, l.length);
        if (!problem.isEmpty()) throw Error(l.field, problem);
    }
}
