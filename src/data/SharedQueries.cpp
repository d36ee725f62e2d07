/*
 * Reads single stored figures from the current project's database, and reads or writes one text
 * parameter by key. The totals go through StoredInteger, which returns 0 without touching the
 * database when no project is open; the margin, the billing case and the parameters query the
 * database directly. StoreParameter writes only when the text changed and leaves the transaction
 * to its caller, which SaveContactMemo provides.
 */
#include "data/SharedQueries.h"

#include "data/CoefficientSlots.h"
#include "data/CurrentProject.h"
#include "data/Query.h"

namespace {
qint64 StoredInteger(const QString& sql, const QString& field) {
    if (!ProjectOpen()) return 0;
    Query q(sql);
    q.open();
    return q.integer64(field);
}
}  // namespace

qint64 QueryProfitTotal() {
    return StoredInteger(
        QStringLiteral("Select Total_Rubrique from rubriques where cle_rubrique = 1"),
        QStringLiteral("Total_Rubrique"));
}

qint64 QueryOverheadsTotal() {
    return StoredInteger(
        QStringLiteral("Select Total_Rubrique from rubriques where cle_rubrique = 2"),
        QStringLiteral("Total_Rubrique"));
}

qint64 QueryContributionsTotal() {
    // Sums every rate row with a key above 2; rows 0 to 2 are left out of the total.
    return StoredInteger(
        QStringLiteral("Select Sum(Montant_Taux) as Total from taux where cle_taux > 2"),
        QStringLiteral("Total"));
}

int QueryProductiveHours() {
    return static_cast<int>(
        StoredInteger(QStringLiteral("Select Nb_Temps as Valeur from Temps where cle_temps = 10"),
                      QStringLiteral("Valeur")));
}

qint64 QuerySuppliesAmount() {
    // The slot's case and key are formatted straight into the SQL text, whereas the margin query
    // below binds them as parameters.
    return StoredInteger(
        QStringLiteral("Select Valeur from Coefficient where cas = %1 and cle_coeff = %2")
            .arg(Slot::Supplies.billingCase)
            .arg(Slot::Supplies.key),
        QStringLiteral("Valeur"));
}

std::optional<double> QueryMarginOnCost() {
    if (!ProjectOpen()) return std::nullopt;
    Query q(QStringLiteral("Select Valeur from Coefficient where Cas = :C and Cle_Coeff = :K"));
    q.bind(QStringLiteral("C"), Slot::MarginOnCost.billingCase)
        .bind(QStringLiteral("K"), Slot::MarginOnCost.key);
    q.open();
    // No row and a row whose Valeur is NULL both give no margin; otherwise number(0) reads the
    // first column.
    if (q.eof() || q.isNull(QStringLiteral("Valeur"))) return std::nullopt;
    return q.number(0);
}

int CurrentBillingCase() {
    // The case is kept as the Valeur of the row with case 0.
    Query q(QStringLiteral("Select Valeur from coefficient where cas = 0"));
    q.open();
    return q.integer(QStringLiteral("Valeur"));
}

QString LoadContactMemo() {
    return LoadParameter(1);
}

void SaveContactMemo(const QString& text) {
    // The parameter write runs inside this transaction and is committed only if StoreParameter
    // returns normally.
    Transaction t;
    StoreParameter(1, text);
    t.commit();
}

QString LoadParameter(int key) {
    Query q(QStringLiteral("Select * from Parametre where Param_Cle = :K"));
    q.bind(QStringLiteral("K"), key);
    q.open();
    return q.text(QStringLiteral("Param_Memo"));
}

void StoreParameter(int key, const QString& text) {
    bool exists = false;
    {
        // The reading query is scoped so it is closed before the update or insert runs.
        Query q(QStringLiteral("Select * from Parametre where Param_Cle = :K"));
        q.bind(QStringLiteral("K"), key);
        q.open();
        exists = !q.eof();
        // Equal text returns before any write, so saving an unchanged memo costs a single read.
        if (exists && q.text(QStringLiteral("Param_Memo")) == text) return;
    }
    // If a row with the key exists, every row with that key is updated; otherwise one new row is
    // inserted.
    Query w(exists ? QStringLiteral("Update Parametre set Param_Memo = :M where Param_Cle = :K")
                   : QStringLiteral("Insert into Parametre (Param_Cle,Param_Memo) values (:K,:M)"));
    w.bind(QStringLiteral("K"), key).bind(QStringLiteral("M"), text);
    w.exec();
}
