#include "inputs/ContributionRates.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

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
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The data version of a project; 0 without a version table.
int DataVersion(Database& db) {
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

void WriteRates(const BaseRates& rates, bool bracketRates, Database& db) {
    for (const BaseRateField& f : BaseRateFields())
        if (f.editable || bracketRates) SaveBaseRate(f.amount, rates[f.key], f.key, db);
}

void WriteInOneTransaction(const ProjectWriter& write, bool current, Database& db) {
    Transaction transaction(db);
    write(db, current);
    transaction.commit();
}

QString WriteFailureReason(const QString& path) {
    if (!QFileInfo(path).isWritable()) return QStringLiteral("fichier en lecture seule");
    return QStringLiteral("fichier occupé par un autre programme");
}

QString Quoted(const QString& name) {
    return QStringLiteral("« %1 »").arg(name);
}

// Writes the figures a user can change into another database file; the reason when it could not.
QString UpdateOtherFile(const QString& path, const ProjectWriter& write, int version) {
    Database db(QStringLiteral("Velmo_Taux"));
    db.setFileName(path);
    try {
        db.connect();
        if (DataVersion(db) != version)
            return QStringLiteral(
                "données d'une autre version : ouvrez-le une fois dans Velmo, puis mettez les "
                "taux à jour");
    } catch (const std::exception&) {
        return QStringLiteral(
            "impossible de l'ouvrir (fichier occupé par un autre programme ou "
            "endommagé)");
    }
    try {
        WriteInOneTransaction(write, false, db);
    } catch (const std::exception&) {
        return WriteFailureReason(path);
    }
    return QString();
}

QVector<RateUpdateFailure> UpdateEveryProject(const ProjectWriter& write) {
    QVector<RateUpdateFailure> failures;
    Database& current = ProjectDatabase();
    const int version = DataVersion(current);
    try {
        WriteInOneTransaction(write, true, current);
    } catch (const std::exception&) {
        failures.append({Quoted(ProjectName()), WriteFailureReason(current.fileName())});
    }

    const QString currentKey = SamePathKey(current.fileName());
    QDir projects(ProjectsFolder());
    const QStringList folders =
        projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders) {
        const QString path = QDir(projects.filePath(folder)).filePath(ProjectFile);
        if (!QFileInfo(path).isFile() || SamePathKey(path) == currentKey) continue;
        const QString reason = UpdateOtherFile(path, write, version);
        if (!reason.isEmpty()) failures.append({Quoted(folder), reason});
    }

    const QString skeleton = QStringLiteral("le modèle des nouveaux dossiers");
    try {
        EnsureSkeleton();
        const QString reason = UpdateOtherFile(SkeletonFile(), write, version);
        if (!reason.isEmpty()) failures.append({skeleton, reason});
    } catch (const std::exception& e) {
        failures.append({skeleton, ErrorText(e)});
    }
    return failures;
}

}  // namespace

const std::array<BaseRateField, BaseRowCount>& BaseRateFields() {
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
    BaseRates rates{};
    std::array<bool, BaseRowCount> seen{};
    Query q(QStringLiteral(
                "Select Cle_Taux,Pourcent_Taux,Montant_Taux from Taux where Cle_Taux between 0 "
                "and 13 order by Cle_Taux"),
            db);
    for (q.open(); !q.eof(); q.next()) {
        const int key = q.integer(0);
        if (seen[key]) continue;
        seen[key] = true;
        rates[key] = BaseRateFields()[key].amount ? q.number(2) : q.number(1);
    }
    return rates;
}

BaseRates LoadBaseRates() {
    return LoadBaseRates(ProjectDatabase());
}

double ParseBaseRate(const BaseRateField& field, const QString& typed) {
    NumberRule rule;
    rule.field = field.caption;
    rule.decimals = field.decimals;
    if (!field.amount) rule.maximum = 100;
    return ParseTypedNumber(typed, rule);
}

void SaveBaseRate(bool isAmount, double value, int key, Database& db) {
    Query q(db);
    q.add(QStringLiteral("Update taux set"));
    q.add(isAmount ? QStringLiteral("Montant_Taux = :Param where Cle_Taux = :Cle")
                   : QStringLiteral("Pourcent_Taux = :Param where Cle_Taux = :Cle"));
    q.bind(QStringLiteral("Param"), value).bind(QStringLiteral("Cle"), key);
    q.exec();
}

QVector<RateUpdateFailure> SaveBaseRatesEverywhere(const BaseRates& rates) {
    return UpdateEveryProject([&](Database& db, bool current) { WriteRates(rates, current, db); });
}

QVector<RateUpdateFailure> SaveSocialRules2026Everywhere(const SocialRules2026& rules) {
    // Refused figures write nothing anywhere.
    const QString problem = SocialRules2026Problem(rules);
    if (!problem.isEmpty()) throw VelmoError(problem);
    return UpdateEveryProject([&](Database& db, bool) { StoreSocialRules2026(rules, db); });
}

QString RateUpdateMessage(const QVector<RateUpdateFailure>& failures) {
    if (failures.isEmpty())
        return QStringLiteral("Les taux ont été mis à jour pour tous les dossiers");
    QString message = QStringLiteral("Les taux ont été mis à jour pour tous les dossiers, sauf :");
    for (const RateUpdateFailure& f : failures)
        message += QStringLiteral("\n- ") + f.what + QStringLiteral(" : ") + f.reason;
    return message;
}
