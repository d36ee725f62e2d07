/*
 * Builds, checks and repairs the SQLite files that hold a project: the skeleton used for new
 * projects and each project's own file. New files are built from the SQL script in the program's
 * resources, run in one transaction into a side file that is renamed into place only on success.
 * ProjectFileProblem is the shared test: an integrity check, the tables every project holds, and a
 * data version no newer than this program's. CheckProjectFile and the skeleton test both rely on
 * it. RepairProjectSchema rewrites the parametre table when its memo column is not declared TEXT.
 */
#include "data/Skeleton.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Settings.h"

QString SkeletonScript() {
    QFile f(QStringLiteral(":/data/skeleton.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw VelmoError(QStringLiteral("Le modèle de base de données est absent du programme."));
    // The version row is appended to the script, so the new file records CurrentDataVersion
    // without the resource having to hold it.
    return QString::fromUtf8(f.readAll()) +
           QStringLiteral("INSERT INTO version (Version) VALUES (%1);\n").arg(CurrentDataVersion);
}

void CreateDatabaseFromScript(const QString& path, const QString& script) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw VelmoError(QStringLiteral("Impossible de créer le dossier «\u00a0%1\u00a0».")
                             .arg(QDir::toNativeSeparators(folder)));
    // The side file is path + ".tmp"; any leftover from an earlier failed attempt is removed
    // first.
    const QString temp = path + QStringLiteral(".tmp");
    QFile::remove(temp);
    int rc = SQLITE_OK;
    QString message;
    {
        // The connection is scoped so it is closed before the file is removed or renamed below.
        SqliteHandle db = Database::openFile(temp, true);
        // BEGIN and COMMIT wrap the whole script; a failing statement makes sqlite3_exec stop
        // before COMMIT, and the side file is then deleted.
        const QByteArray sql = QStringLiteral("BEGIN;\n%1\nCOMMIT;").arg(script).toUtf8();
        char* err = nullptr;
        rc = sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, &err);
        // The error text is copied before sqlite3_free releases it; err stays null on success.
        message = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
    }
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        throw DatabaseError(
            QStringLiteral("Impossible de créer la base de données «\u00a0%1\u00a0»\u00a0: %2")
                .arg(QDir::toNativeSeparators(path), message));
    }
    // QFile::rename does not overwrite an existing file, so the old file is removed first.
    QFile::remove(path);
    // A journal of the file replaced would be played on the new one.
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw VelmoError(QStringLiteral("Impossible d'écrire le fichier «\u00a0%1\u00a0».")
                             .arg(QDir::toNativeSeparators(path)));
    }
}

namespace {

// Tables every project holds, whatever its data version.
const char* const ProjectTables[] = {"Rubriques",   "Categories",  "Natures",
                                     "Taux",        "Coefficient", "Temps",
                                     "Total_Temps", "Devis",       "Detail_Devis"};

// Names are lower-cased so callers can compare them without regard to case; a failed prepare
// yields an empty list.
QStringList Tables(sqlite3* db) {
    QStringList names;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                         .toLower();
    // sqlite3_finalize accepts the null statement left by a failed prepare.
    sqlite3_finalize(st);
    return names;
}

// Returns the first column of the first row; the result is empty when the statement fails, returns
// no row, or holds NULL.
QString SingleText(sqlite3* db, const char* sql) {
    QString out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// The declared type of parametre.Param_Memo; empty when the table does not exist.
QString MemoColumnType(sqlite3* db) {
    return SingleText(
        db,
        "SELECT upper(type) FROM pragma_table_info('parametre') WHERE lower(name) = 'param_memo'");
}

bool UsableSkeleton(const QString& path) {
    try {
        // An update interrupted by a crash left its journal: opened for writing, the engine rolls
        // it back, and the user's figures of before the update are kept.
        if (QFileInfo::exists(path + QStringLiteral("-journal")) && FileWritable(path)) {
            // The file is opened writable and closed again at the end of this block, only so the
            // journal is played back before the checks run.
            SqliteHandle db = Database::openFile(path, false);
        }
        // This reopens the file with the same third flag that CheckProjectFile sets for a file it
        // cannot write.
        SqliteHandle db = Database::openFile(path, false, true);
        if (!ProjectFileProblem(db.get()).isEmpty()) return false;
        const QStringList tables = Tables(db.get());
        if (!tables.contains(QStringLiteral("version")) ||
            !tables.contains(QStringLiteral("parametre")))
            return false;
        // The skeleton is usable only when its highest version equals CurrentDataVersion as text
        // ("18") and the memo column is TEXT; any other version, older or newer, causes the
        // skeleton to be rewritten.
        return SingleText(db.get(), "SELECT max(Version) FROM version") ==
                   QString::number(CurrentDataVersion) &&
               MemoColumnType(db.get()) == QLatin1String("TEXT");
    } catch (const std::exception&) {
        // Any failure to open or read counts as unusable, which makes EnsureSkeleton rebuild the
        // file.
        return false;
    }
}

}  // namespace

QString ProjectFileProblem(sqlite3* db) {
    // quick_check returns the single row "ok" when it finds nothing; otherwise it returns its
    // findings, one per line.
    const QString check = SingleText(db, "PRAGMA quick_check");
    if (check != QLatin1String("ok")) {
        // The first finding of the engine, short: the rest is for a repair tool, not the user.
        QString finding = check.section(QLatin1Char('\n'), 0, 0).simplified();
        // For example, a 120-character first finding is shown as its first 80 characters followed
        // by an ellipsis.
        if (finding.size() > 80) finding = finding.left(80) + QStringLiteral("…");
        return QStringLiteral(
                   "son fichier de données est endommagé (%1). Restaurez une copie de "
                   "sauvegarde du dossier")
            .arg(finding.isEmpty() ? QStringLiteral("illisible") : finding);
    }
    const QStringList tables = Tables(db);
    QStringList missing;
    for (const char* t : ProjectTables)
        if (!tables.contains(QString::fromLatin1(t).toLower())) missing << QString::fromLatin1(t);
    if (!missing.isEmpty())
        return QStringLiteral(
                   "son fichier de données n'est pas celui d'un dossier Velmo (tables "
                   "absentes\u00a0: "
                   "%1)")
            .arg(missing.join(QStringLiteral(", ")));
    // What a later program wrote, this one would misread or undo.
    if (tables.contains(QStringLiteral("version"))) {
        // A missing version table is not a problem here, since the first upgrade step creates it;
        // a value that is not a number is ignored as well.
        bool ok = false;
        const int version = SingleText(db, "SELECT max(Version) FROM version").toInt(&ok);
        if (ok && version > CurrentDataVersion)
            return QStringLiteral(
                       "il a été enregistré par une version plus récente de Velmo (données de "
                       "version %1, ce programme lit jusqu'à la version %2). Installez la "
                       "dernière version de Velmo pour l'ouvrir")
                .arg(version)
                .arg(CurrentDataVersion);
    }
    return QString();
}

void CheckProjectFile(sqlite3* db, const QString& name) {
    const QString problem = ProjectFileProblem(db);
    if (!problem.isEmpty())
        throw DatabaseError(
            QStringLiteral("Le dossier «\u00a0%1\u00a0» ne peut pas être ouvert\u00a0: %2.")
                .arg(name, problem));
}

void CheckProjectFile(const QString& path) {
    // The third flag is set exactly when the file is not writable. The name shown is the folder
    // holding the file, for example "Cuisine" for dossiers/Cuisine/x.abs.
    SqliteHandle db = Database::openFile(path, false, !FileWritable(path));
    CheckProjectFile(db.get(), QFileInfo(path).dir().dirName());
}

void RepairProjectSchema(Database& db) {
    const QString type = MemoColumnType(db.handle());
    // An empty type means parametre does not exist, so there is no table to repair.
    if (type.isEmpty() || type == QLatin1String("TEXT")) return;
    Transaction t(db);
    // Creates a new table that declares Param_Memo TEXT, copies every row into it, drops the old
    // table and gives the new one its name, all inside this transaction.
    for (const char* sql :
         {"CREATE TABLE parametre_texte (Param_Cle SHORTINT NOT NULL, Param_Memo TEXT)",
          "INSERT INTO parametre_texte (Param_Cle, Param_Memo) SELECT Param_Cle, Param_Memo FROM "
          "parametre",
          "DROP TABLE parametre", "ALTER TABLE parametre_texte RENAME TO parametre"})
        db.execute(QString::fromLatin1(sql));
    t.commit();
}

void EnsureSkeleton() {
    const QString path = SkeletonFile();
    // A missing file skips the test and goes straight to creation; an unusable one is replaced.
    if (QFileInfo::exists(path) && UsableSkeleton(path)) return;
    CreateDatabaseFromScript(path, SkeletonScript());
}
