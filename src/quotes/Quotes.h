#pragma once
#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "data/Errors.h"

// Quotes at cost price: the header of a quote (table Devis), its lines in four categories (table
// Detail_Devis), their pricing from the values frozen in the header, the totals and the
// quote-level operations. No widgets: the quote window mirrors a QuoteSheet in its grid.

// The views of the quote window; 1..4 are the categories of the lines, 5 the summary.
enum QuoteCategory : int {
    QuoteSupplies = 1,
    QuoteSubcontracting = 2,
    QuoteSiteCosts = 3,
    QuoteLabour = 4,
    QuoteSummary = 5,
};
constexpr int QuoteGridRows = 16;    // rows a view shows at least
constexpr int QuoteMaxLines = 200;   // rows a view can hold: positions 1..200
constexpr int QuoteNameLength = 38;  // a line of a French postal address
constexpr int QuoteAddressLines = 3;
constexpr int QuotePostcodeLength = 10;
constexpr int QuoteCivilityLength = 20;
constexpr int QuoteUnitLength = 12;

// The columns of a line view's grid: nature, cost (hours for labour), price before margin, and
// for the client's document an optional quantity and unit (not in the labour view).
enum QuoteColumn : int { ColNature = 0, ColCost = 1, ColPrice = 2, ColQuantity = 3, ColUnit = 4 };

QString QuoteViewCaption(int view);           // "Fournitures" .. "Devis"
QString QuoteCategoryTotalCaption(int view);  // "Total Fournitures"; empty for the summary
QString QuoteCategoryTitle(int category);     // "FOURNITURES DE CHANTIER"; empty outside 1..4

// One row of table Devis.
struct QuoteHeader {
    int num = 0;
    QString nom;
    QString prenom;
    int cas = 0;
    double txtva = 0;
    double margeben = 0;  // margin in percent of cost
    double txhorairefact = 0;
    double coeffFour = 0;
    double margeST = 0;
    QString memo;
    // Where the client receives the quote (the address has up to three lines) and, when it is
    // elsewhere, the worksite.
    QString civilite, adresse, codePostal, ville, telephone, email;
    QString chantierAdresse, chantierCodePostal, chantierVille;
    // The issue of the client's document: empty until it is first printed or exported.
    QString reference;
    QDate dateEmission, dateValidite;
    QString referencePrecedente;  // the issue the next one replaces, after an edit

    QString clientText() const { return nom + QLatin1Char(' ') + prenom; }
    bool issued() const { return !reference.isEmpty(); }
};

// The figures a shown quote is priced and totalled with.
struct QuotePricing {
    double txHoraireFact = 0;
    double margeBenCalcul = 1;  // margin multiplier on cost
    int margeBen = 0;           // margin in percent of sales, for display
    double coeffFourniture = 0;
    double tva = 1;  // VAT multiplier
    double st = 1;   // subcontracting multiplier

    static QuotePricing of(const QuoteHeader& header);
    // The selling price before margin of a line of `category`; the cost itself outside 1..4.
    double sellingPrice(int category, double cost) const;
    // Supplies coefficient before margin (shown for case 3).
    double coeffBeforeMargin() const { return coeffFourniture / margeBenCalcul; }
};

// The labels of the "Informations générales" box, as displayed.
struct QuoteHeaderTexts {
    QString client, cas, rateBeforeMargin, margin, rate, coeffBeforeMargin, coeff, vat, st;
    QString reference;  // "D2026-0001, émis le 07 mars 2026" or "pas encore émis"
};
QuoteHeaderTexts HeaderTexts(const QuoteHeader& header);

// Table Devis.
std::optional<QuoteHeader> LoadQuoteHeader(int num);
bool QuoteExists(int num);
int LastQuoteNumber();  // 0 when there is none
// The quote a window opens on: the remembered number when it is stored, else the last one;
// 0 stays 0 (no quote shown).
int OpeningQuoteNumber(int remembered);

// A quote takes its hourly rate from the billing figures, which come from the profit: without a
// profit there is no rate, and no header is written. Throws VelmoError (QuoteNeedsProfitMessage).
void CheckQuoteRateAvailable();
// The VAT rate (percent) a new quote proposes: the rate of the newest quote, 20 for the first.
double ProposedVatRate();

// Why the stored lines of quote `num` cannot be shown as they are (a position outside the grid,
// two lines in one place, a category that does not exist); empty when they can.
QString QuoteLinesDamage(int num);

// The header as typed in the header dialog.
struct QuoteHeaderInput {
    QString nom;
    QString prenom;
    QString caseText;  // a billing case label
    QString vatText;
    QString marginText;  // whole margin in percent of sales
    QString stText;
    // The client's address and contact (initialised, so that a header may be given without).
    QString civilite{}, adresse{}, codePostal{}, ville{}, telephone{}, email{};
    QString chantierAdresse{}, chantierCodePostal{}, chantierVille{};
};
// A header value refused, with the field that holds it.
enum class QuoteField {
    Nom,
    Prenom,
    Cas,
    ST,
    Tva,
    Marge,
    Civilite,
    Adresse,
    CodePostal,
    Ville,
    Telephone,
    Email,
    ChantierAdresse,
    ChantierCodePostal,
    ChantierVille
};
class QuoteHeaderError : public VelmoError {
public:
    QuoteHeaderError(QuoteField f, const QString& message) : VelmoError(message), field(f) {}
    QuoteField field;
};
// The VAT choices of the header dialog, in the order of its buttons.
enum QuoteVatChoice : int { QuoteVat0, QuoteVat55, QuoteVat10, QuoteVat20, QuoteVatOther };
// The choice a stored rate (percent) shows as: the fixed rates matched by ranges of the
// multiplier, anything else "Autre".
int VatChoiceOf(double txtva);
// The VAT text a fixed choice stands for ("5.5"); empty for "Autre".
QString VatChoiceText(int choice);
// A VAT rate as the dialog shows it: its choice and the text of its field.
struct QuoteVatForm {
    int choice = QuoteVat0;
    QString text;
};
QuoteVatForm VatForm(double txtva);

// A stored header turned back into the header dialog's fields, for "Modifier".
struct QuoteHeaderForm {
    QuoteHeaderInput input;
    int vatChoice = QuoteVat0;
};
QuoteHeaderForm HeaderForm(const QuoteHeader& header);

// Checks and converts every value; throws QuoteHeaderError with a French message naming the field.
// The hourly rate and the supplies coefficient are those of the case in the billing parameters now.
QuoteHeader CheckQuoteHeader(const QuoteHeaderInput& input);
// A new quote numbered after the last one, with empty notes; returns its number.
int CreateQuote(const QuoteHeaderInput& input);
// Rewrites the header of quote `num` and reprices its lines, in one transaction. Nothing changes
// when a value is refused or the quote is not stored.
void ReviseQuoteHeader(int num, const QuoteHeaderInput& input, const QString& notes);
// Prices every stored line of a quote with the values of its stored header.
void RepriceQuoteLines(int num);
// Deletes quote `num` and its lines and moves the following quotes down by one, in one
// transaction.
void DeleteQuote(int num);
// Notes as the memo holds them; stored with each line followed by CR LF. Writes nothing when the
// quote is not stored or the notes are unchanged; returns whether the quote is stored.
bool SaveQuoteNotes(int num, const QString& text);
QString NotesForDisplay(const QString& stored);
QString NotesForStorage(const QString& shown);

// Sums over the stored lines of a quote.
struct QuoteTotals {
    struct Category {
        bool present = false;
        double cost = 0;  // hours for labour
        double price = 0;
    };
    std::array<Category, 5> categories{};  // index 1..4
    double price = 0;                      // T: every line's price before margin
    double cost = 0;
};
QuoteTotals LoadQuoteTotals(int num);
// A category's price and cost (hours) sums.
QuoteTotals::Category LoadCategoryTotals(int num, int category);

// A row of a view's grid: nature, cost (or hours) and price, as texts of numbers or empty.
struct QuoteRow {
    QString nature;
    QString amount;
    QString price;
    bool stored = false;  // the row has its line in the project
    QString quantity{};   // as shown ("12,5"); empty: the client reads 1 forfait
    QString unit{};
    bool blank() const { return nature.isEmpty() && amount.isEmpty(); }
};

// The quote list: every quote, newest number first.
struct QuoteListEntry {
    int num = 0;
    QString nom;
    QString prenom;
    QString reference{};  // empty when never issued
};
QVector<QuoteListEntry> ListQuotes();
// The summary view: the category rows then the four closing rows, one empty row between two.
QVector<QuoteRow> SummaryRows(const QuoteTotals& totals, const QuotePricing& pricing);

// The quote window's state: the quote shown, its header, the view and its rows, the totals.
class QuoteSheet {
public:
    // Shows `num` (0: none) on the supplies view.
    explicit QuoteSheet(int num = 0);

    int number() const { return num_; }
    bool hasHeader() const { return header_.has_value(); }
    const QuoteHeader& header() const;  // an empty header when none is stored
    const QuotePricing& pricing() const { return pricing_; }
    int view() const { return view_; }
    const QVector<QuoteRow>& rows() const { return rows_; }
    // The rows a grid offers: every filled row and one empty row after them, 16 at least.
    int rowsOffered() const;
    // Why the quote shown cannot be edited nor printed (its stored lines are damaged); empty
    // when it can. Its rows are then empty.
    const QString& damage() const { return damage_; }

    // Loads the header of `num`; with `withView` the current view too. False when not stored:
    // the view is then the supplies.
    bool show(int num, bool withView = true);
    void selectView(int view);

    // The quote before the one shown, at least the first; none when there is no quote at all.
    void showPrevious();
    // The quote after the one shown; at the last one the sheet stays on it, on the supplies view.
    void showNext();
    // Deletes the quote shown (nothing when none is) and shows the one that now carries its
    // number, else the one before; none after deleting the first.
    void deleteShown();

    // The user typed `text` in a column (QuoteColumn) of a row of a line view: its nature, its
    // cost (hours), or for the client's document its quantity and unit (not for labour).
    // The row is priced and the category stored with it in one transaction. A cost emptied (or
    // 0 on a row without nature) empties the price; the row's stored line then follows, in the
    // same transaction: gone when the row shows nothing, at 0 when it keeps its nature. A nature
    // alone on a row never stored waits for a cost. Refused with a French message when the
    // quote shown has no stored header, is damaged, or the cost is not a whole number.
    void typeCell(int row, int column, const QString& text);
    // Empties a row of a line view and stores its category, in one transaction.
    void clearRow(int row);

    // The figures under the grid.
    double categoryTotal() const { return categoryTotal_.price; }
    double categoryHours() const { return categoryTotal_.cost; }
    double quoteTotalWithVat() const;

private:
    void checkEditable() const;
    void loadRows();
    void saveCategory();
    void storeRows(const QVector<QuoteRow>& rows);
    void refreshTotals();

    int num_ = 0;
    std::optional<QuoteHeader> header_;
    QuotePricing pricing_;
    int view_ = QuoteSupplies;
    QVector<QuoteRow> rows_;
    QuoteTotals::Category categoryTotal_;
    double quotePrice_ = 0;
    QString damage_;
};

extern const QString NoQuoteMessage;           // "Il n'y a pas encore de devis"
extern const QString QuoteNeedsProfitMessage;  // "Vous devez d'abord saisir votre bénéfice\u202f!"
// Why an issued quote takes no change until it is released (ReleaseQuoteIssue).
QString IssuedQuoteMessage(const QuoteHeader& header);
extern const QString NoHeaderLinesMessage;  // lines typed for a quote without header
