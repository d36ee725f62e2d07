#include "data/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "data/Errors.h"

QString ErrorText(const std::exception& e) {
    if (auto v = dynamic_cast<const VelmoError*>(&e)) return v->message();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Mémoire insuffisante.");
    return QString::fromLocal8Bit(e.what());
}

namespace {

// SQLite compares text byte for byte; the program's lookups of labels it wrote itself
// ("BENEFICE ESTIME", "Bénéfice estimé") must not depend on case or accents.
QString Fold(const QString& s) {
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c.toUpper());
    return out;
}

void FoldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QByteArray f = Fold(s).toUtf8();
    sqlite3_result_text(ctx, f.constData(), f.size(), SQLITE_TRANSIENT);
}

int FoldCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    const QString a = Fold(QString::fromUtf8(static_cast<const char*>(s1), n1));
    const QString b = Fold(QString::fromUtf8(static_cast<const char*>(s2), n2));
    return a.compare(b);
}

}  // namespace

[[noreturn]] void ThrowDatabaseError(sqlite3* db, int rc, const QString& context) {
    QString engine =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    QString msg = QStringLiteral("Erreur de la base de données : %1").arg(engine);
    if (!context.isEmpty()) msg = context + QLatin1Char('\n') + msg;
    throw DatabaseError(msg);
}

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

namespace {
[[noreturn]] void ThrowOpenError(const QString& path, const QString& engine) {
    throw DatabaseError(QStringLiteral("Impossible d'ouvrir la base de données « %1 » : %2")
                            .arg(QDir::toNativeSeparators(path), engine));
}
}  // namespace

SqliteHandle Database::openFile(const QString& path, bool create) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &raw, flags, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        ThrowOpenError(path, raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                                 : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(raw, 0);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    sqlite3_busy_timeout(raw, 2000);
    sqlite3_create_function(raw, "velmo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            FoldFunction, nullptr, nullptr);
    sqlite3_create_collation(raw, "VELMO_FOLD", SQLITE_UTF8, nullptr, FoldCollation);
    // Rollback journal removed after each commit: the project stays one file at rest.
    rc = sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                      nullptr);
    // A damaged or foreign file shows up here, not at the first screen.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowOpenError(path, QString::fromUtf8(sqlite3_errmsg(raw)));
    return db;
}

void CheckDatabaseFile(const QString& path) {
    Database::openFile(path, false);
}

Database::Database(const QString& alias) : alias_(alias) {}

Database::~Database() {
    disconnect();
}

void Database::setFileName(const QString& path) {
    if (path != fileName_) disconnect();
    fileName_ = path;
}

void Database::connect() {
    disconnect();
    if (fileName_.isEmpty()) throw DatabaseError(QStringLiteral("Aucun dossier n'est ouvert."));
    if (!QFileInfo(fileName_).isFile())
        throw DatabaseError(QStringLiteral("Le fichier de données « %1 » est introuvable.")
                                .arg(QDir::toNativeSeparators(fileName_)));
    db_ = openFile(fileName_, false);
}

void Database::disconnect() {
    db_.reset();
}

sqlite3* Database::handle() const {
    if (!db_) throw DatabaseError(QStringLiteral("Aucune base de données n'est connectée."));
    return db_.get();
}

bool Database::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

void Database::execute(const QString& sql) {
    sqlite3* db = handle();
    const QByteArray s = sql.toUtf8();
    char* err = nullptr;
    int rc = sqlite3_exec(db, s.constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) ThrowDatabaseError(db, rc);
}

Database& ProjectDatabase() {
    static Database db;
    return db;
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.inTransaction()) {
        static int counter = 0;
        savepoint_ = QStringLiteral("velmo_sp%1").arg(++counter);
        db_.execute(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

Transaction::~Transaction() {
    if (done_ || !db_.connected()) return;
    try {
        if (savepoint_.isEmpty()) {
            if (db_.inTransaction()) db_.execute(QStringLiteral("ROLLBACK"));
        } else {
            db_.execute(QStringLiteral("ROLLBACK TO ") + savepoint_);
            db_.execute(QStringLiteral("RELEASE ") + savepoint_);
        }
    } catch (...) {
    }
}

void Transaction::commit() {
    if (done_) return;
    db_.execute(savepoint_.isEmpty() ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE ") + savepoint_);
    done_ = true;
}

QString SqlQuote(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
