/*
 * Keeps the contribution figures of table Taux, and the 2026 social rules, the same in every
 * project. That means the current project's database, each other folder of ProjectsFolder holding
 * its database file, and the skeleton new projects start from. UpdateEveryProject writes them in
 * that order, the other folders by name ignoring case, each file in its own transaction through a
 * ProjectWriter. It gathers a RateUpdateReport of the files updated and the reasons others were
 * not. Another file is written only when its data version equals the current one.
 */
#include "inputs/ContributionRates.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "data/CurrentProject.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "data/Numbers.h"
#include "data/Query.h"
#include "data/Settings.h"
#include "data/Skeleton.h"

namespace {

// The database file of every project folder, as the skeleton is named.
const QString ProjectFile = QStringLiteral("Velmo.abs");

QString SamePathKey(const QString& path) {
    // canonicalFilePath resolves links and is empty for a file that does not exist, hence the
    // cleaned path instead. The key lets the current project's folder be left out of the others.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The data version of a project; 0 without a version table.
int DataVersion(Database& db) {
    // Looks the table up in sqlite_master, comparing the name in lower case, so a database without
    // it gives 0 instead of a failed query.
    Query tables(
        QStringLiteral(
            "Select count(*) as N from sqlite_master where type = 'table' and lower(name) = "
            "'version'"),
        db);
    tables.open();
    if (tables.integer(0) == 0) return 0;
    Query q(QStringLiteral("Select Max(Version) as Ver From version"), db);
    q.open();
    return q.integer(0);
}

// Writes the new figures into a project; `current` tells the current project from the others.
using ProjectWriter = std::function<void(Database& db, bool current)>;

// A project without one of the rows the figures go to.
struct MissingRateRow {
    QString caption;
};

// The value of each base row (its amount or its rate), by key; none when the row or its value
// is absent. A twin key: the first row counts.
struct StoredBaseRows {
    std::array<bool, BaseRowCount> present{};
    std::array<std::optional<double>, BaseRowCount> value;
};
StoredBaseRows ReadBaseRows(Database& db) {
    StoredBaseRows rows;
    Query q(QStringLiteral("Select Cle_Taux,Pourcent_Taux,Montant_Taux from Taux where Cle_Taux "
                           "between 0 and 13 order by Cle_Taux"),
            db);
    for (q.open(); !q.eof(); q.next()) {
        const int key = q.integer(0);
        if (rows.present[key]) continue;
        rows.present[key] = true;
        // An amount field is read from Montant_Taux and a rate from Pourcent_Taux. An empty text
        // leaves the key without a value.
        const int column = BaseRateFields()[key].amount ? 2 : 1;
        if (!q.text(column).isEmpty()) rows.value[key] = q.number(column);
    }
    return rows;
}

void WriteRates(const BaseRates& rates, bool bracketRates, Database& db) {
    const StoredBaseRows stored = ReadBaseRows(db);
    for (const BaseRateField& f : BaseRateFields()) {
        // Non-editable rows (keys 3 and 5 in BaseRateFields) are written only when `bracketRates`
        // is true, which SaveBaseRatesEverywhere passes only for the current project.
        if (!f.editable && !bracketRates) continue;
        // Throws with the row's caption, which WriteFile turns into its French message.
        if (!stored.present[f.key]) throw MissingRateRow{f.caption};
        // An optional without a value never equals a double, so a row whose value was empty is
        // always written. A row whose value already matches is left alone.
        if (stored.value[f.key] != rates[f.key]) SaveBaseRate(f.amount, rates[f.key], f.key, db);
    }
}

void WriteInOneTransaction(const ProjectWriter& write, bool current, Database& db) {
    // Nothing is committed to the disk when nothing differs.
    Transaction transaction(db, Transaction::ReadsFirst);
    write(db, current);
    transaction.commit();
}

QString Quoted(const QString& name) {
    return QStringLiteral("«\u00a0%1\u00a0»").arg(name);
}

// A file the figures go to: how the lists name it, how a sentence starts with it.
struct Target {
    QString what;
    QString subject;
};
Target ProjectTarget(const QString& name) {
    return {Quoted(name), QStringLiteral("Le dossier ") + Quoted(name)};
}

// The French sentence of a failure, without the engine's detail that follows it.
QString Reason(const std::exception& e) {
    // Keeps ErrorText's first line only: "X\ndetail" gives "X".
    return ErrorText(e).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Writes into one file in one transaction; the reason when it could not.
QString WriteFile(Database& db, const Target& target, const ProjectWriter& write, bool current) {
    // Success gives an empty string, which record counts as updated. MissingRateRow is not a
    // std::exception, so it needs its own handler.
    try {
        WriteInOneTransaction(write, current, db);
    } catch (const MissingRateRow& missing) {
        return QStringLiteral(
                   "%1 n'a pas de ligne «\u00a0%2\u00a0» dans ses taux\u00a0: rien n'y a été "
                   "modifié.")
            .arg(target.subject, missing.caption);
    } catch (const std::exception& e) {
        return Reason(e);
    }
    return QString();
}

// Writes the figures into another database file; the reason when it could not.
QString UpdateOtherFile(const QString& path, const Target& target, const ProjectWriter& write,
                        int version, bool checkFile) {
    try {
        // A damaged file is not written into: it says so before anything else.
        if (checkFile) CheckProjectFile(path);
        // A connection named apart from the project's own. The version check below runs before any
        // write, so a file of another version is left untouched.
        Database db(QStringLiteral("Velmo_Taux"));
        db.setFileName(path);
        db.connect();
        if (DataVersion(db) != version)
            return QStringLiteral(
                       "%1 a des données d'une autre version\u00a0: ouvrez-le une fois dans Velmo, "
                       "puis mettez les taux à jour.")
                .arg(target.subject);
        return WriteFile(db, target, write, false);
    } catch (const std::exception& e) {
        return Reason(e);
    }
}

RateUpdateReport UpdateEveryProject(const ProjectWriter& write,
                                    const RateUpdateProgress& progress) {
    Database& current = ProjectDatabase();
    const int version = DataVersion(current);
    const QString currentKey = SamePathKey(current.fileName());
    QDir projects(ProjectsFolder());
    QStringList others;
    for (const QString& folder :
         projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        const QString path = QDir(projects.filePath(folder)).filePath(ProjectFile);
        if (QFileInfo(path).isFile() && SamePathKey(path) != currentKey) others << folder;
    }
    // The current project and the skeleton are counted beside the other folders, so progress runs
    // from 1 to the number of others plus 2.
    const int count = int(others.size()) + 2;
    int rank = 0;
    RateUpdateReport report;
    // An empty reason means written, and the name goes to updated. Otherwise the name and the
    // reason go to failures.
    auto record = [&](const Target& target, const QString& reason) {
        if (reason.isEmpty())
            report.updated << target.what;
        else
            report.failures.append({target.what, reason});
    };
    auto tell = [&](const Target& target) {
        // The progress callback is optional. rank counts each file as it starts, before it is
        // written.
        if (progress) progress(++rank, count, target.what);
    };

    const Target here = ProjectTarget(ProjectName());
    tell(here);
    // The current project uses its open database, with `current` true and no data version check.
    record(here, WriteFile(current, here, write, true));

    for (const QString& folder : others) {
        const Target target = ProjectTarget(folder);
        tell(target);
        record(target, UpdateOtherFile(QDir(projects.filePath(folder)).filePath(ProjectFile),
                                       target, write, version, true));
    }

    const Target skeleton{QStringLiteral("le modèle des nouveaux dossiers"),
                          QStringLiteral("Le modèle des nouveaux dossiers")};
    tell(skeleton);
    // A throw from EnsureSkeleton is recorded as the skeleton's failure, like a failed write.
    // CheckProjectFile is not run on the skeleton.
    try {
        EnsureSkeleton();
        record(skeleton, UpdateOtherFile(SkeletonFile(), skeleton, write, version, false));
    } catch (const std::exception& e) {
        record(skeleton, Reason(e));
    }
    return report;
}

}  // namespace

const std::array<BaseRateField, BaseRowCount>& BaseRateFields() {
    // Each entry's position equals its key, which ReadBaseRows relies on through
    // BaseRateFields()[key].
    static const std::array<BaseRateField, BaseRowCount> fields{{
        {0, QStringLiteral("Plafond annuel de la sécurité sociale"), true, 0, true},
        {1, QStringLiteral("SMIC Horaire au 1 er Janvier"), true, 2, true},
        {2, QStringLiteral("Plafond Retraite RSI"), true, 0, true},
        {3, QStringLiteral("Allocations familiales (Taux variable non modifiable)"), false, 2,
         false},
        {4, QStringLiteral("Indemnités Journalières ( dans la limite de 5 plafonds )"), false, 2,
         true},
        {5, QStringLiteral("Cotisations Maladie (Taux variable non modifiable)"), false, 2, false},
        {6, QStringLiteral("Assurance vieillesse sur le plafond sécurité sociale"), false, 2, true},
        {7, QStringLiteral("Assurance vieillesse au-delà du  plafond sécurité sociale"), false, 2,
         true},
        {8, QStringLiteral("Assurance invalidité décés sur le plafond de la sécurité sociale"),
         false, 2, true},
        {9, QStringLiteral("Régime complémentaire sur plafond RSI"), false, 2, true},
        {10, QStringLiteral("Régime complémentaire sur 4 fois le plafond sécurité sociale"), false,
         2, true},
        {11, QStringLiteral("CSG Déductible"), false, 2, true},
        {12, QStringLiteral("CSG Non Déductible"), false, 2, true},
        {13, QStringLiteral("RDS Non Déductible"), false, 2, true},
    }};
    return fields;
}

BaseRates LoadBaseRates(Database& db) {
    const StoredBaseRows stored = ReadBaseRows(db);
    BaseRates rates{};
    // A key without a stored value loads as 0.
    for (int key = 0; key < BaseRowCount; ++key) rates[key] = stored.value[key].value_or(0);
    return rates;
}

BaseRates LoadBaseRates() {
    return LoadBaseRates(ProjectDatabase());
}

double ParseBaseRate(const BaseRateField& field, const QString& typed) {
    NumberRule rule;
    rule.field = field.caption;
    rule.decimals = field.decimals;
    // Only rates are capped at 100; amounts take no maximum here.
    if (!field.amount) rule.maximum = 100;
    return ParseTypedNumber(typed, rule);
}

void SaveBaseRate(bool isAmount, double value, int key, Database& db) {
    Query q(db);
    q.add(QStringLiteral("Update taux set"));
    // The column follows `isAmount`, and every row with the key is updated.
    q.add(isAmount ? QStringLiteral("Montant_Taux = :Param where Cle_Taux = :Cle")
                   : QStringLiteral("Pourcent_Taux = :Param where Cle_Taux = :Cle"));
    q.bind(QStringLiteral("Param"), value).bind(QStringLiteral("Cle"), key);
    q.exec();
}

RateUpdateReport SaveBaseRatesEverywhere(const BaseRates& rates,
                                         const RateUpdateProgress& progress) {
    return UpdateEveryProject([&](Database& db, bool current) { WriteRates(rates, current, db); },
                              progress);
}

RateUpdateReport SaveSocialRules2026Everywhere(const SocialRules2026& rules,
                                               const RateUpdateProgress& progress) {
    // The rules are checked once, before any file is opened; a problem throws VelmoError without
    // writing anything.
    const QString problem = SocialRules2026Problem(rules);
    if (!problem.isEmpty()) throw VelmoError(problem);
    // The writer ignores `current`, so every file gets the rules the same way.
    return UpdateEveryProject([&](Database& db, bool) { StoreSocialRules2026(rules, db); },
                              progress);
}

namespace {
// "« A », « B » et le modèle des nouveaux dossiers"; beyond `shown` names, how many more.
QString NamesList(const QStringList& names, int shown = 30) {
    QStringList listed = names.mid(0, shown);
    // Past `shown` names, the rest are counted: 32 names give the first 30, then "2 autres". A
    // single name comes back alone; otherwise the last one is joined by " et ".
    if (names.size() > shown) listed << QStringLiteral("%1 autres").arg(names.size() - shown);
    if (listed.size() == 1) return listed.first();
    const QString last = listed.takeLast();
    return listed.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}
}  // namespace

QString RateUpdateMessage(const RateUpdateReport& report) {
    QString message = QStringLiteral("Les taux ont été mis à jour pour tous les dossiers");
    if (!report.failures.isEmpty()) {
        message += QStringLiteral(", sauf\u00a0:");
        // Each failure adds a line with its reason only, not the file's name.
        for (const RateUpdateFailure& f : report.failures)
            message += QStringLiteral("\n- ") + f.reason;
    }
    message += report.updated.isEmpty() ? QStringLiteral("\nAucun n'a été mis à jour.")
                                        : QStringLiteral("\nMis à jour\u00a0: ") +
                                              NamesList(report.updated) + QLatin1Char('.');
    return message;
}
