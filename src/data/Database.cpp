/*
 * Wraps SQLite for the project file: opening with folding helpers and an early read check, an
 * exclusive per-process file lock on Unix against a second running copy, nested transactions
 * through savepoints, and French error sentences chosen from engine result codes. connect takes
 * the lock, opens the file and records the lock path; disconnect closes the engine handle before
 * the lock descriptor. A Transaction rolls back in its destructor unless commit succeeded.
 */
#include "data/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "data/Errors.h"
#include "data/Settings.h"

// Checked in order: the program's own errors keep their message, an allocation failure gets a
// fixed sentence, anything else shows what() in the local 8-bit encoding.
QString ErrorText(const std::exception& e) {
    if (auto v = dynamic_cast<const VelmoError*>(&e)) return v->message();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Mémoire insuffisante.");
    return QString::fromLocal8Bit(e.what());
}

namespace {

// SQLite compares text byte for byte; the program's lookups of labels it wrote itself
// ("BENEFICE ESTIME", "Bénéfice estimé") must not depend on case or accents.
QString Fold(const QString& s) {
    // Example: "Bénéfice" decomposes into "Be" + e + combining acute + "ne"…; the combining marks
    // are dropped and the rest uppercased, giving "BENEFICE".
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c.toUpper());
    return out;
}

// The SQL function velmo_fold(x); NULL stays NULL so comparisons with it stay unknown.
void FoldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QByteArray f = Fold(s).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because f is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, f.constData(), f.size(), SQLITE_TRANSIENT);
}

// Collation VELMO_FOLD: the sign of the comparison of the folded texts, so texts differing only in
// case or accents compare equal.
int FoldCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    const QString a = Fold(QString::fromUtf8(static_cast<const char*>(s1), n1));
    const QString b = Fold(QString::fromUtf8(static_cast<const char*>(s2), n2));
    return a.compare(b);
}

}  // namespace

namespace {

// The project a database file belongs to, as the user names it.
QString ProjectOfFile(const QString& path) {
    // The template file for new projects gets its own wording; any other file is named by its
    // folder, or by the whole path when the folder name is empty.
    if (!path.isEmpty() && QDir::cleanPath(QFileInfo(path).absoluteFilePath()) ==
                               QDir::cleanPath(QFileInfo(SkeletonFile()).absoluteFilePath()))
        return QStringLiteral("du modèle des nouveaux dossiers");
    const QString folder = QFileInfo(path).dir().dirName();
    return QStringLiteral("du dossier «\u00a0%1\u00a0»").arg(folder.isEmpty() ? path : folder);
}

}  // namespace

namespace {
// The engine's own words, for support: one short line.
QString EngineDetail(const QString& engine) {
    // First line only, inner whitespace collapsed, cut to 100 characters plus an ellipsis.
    QString line = engine.section(QLatin1Char('\n'), 0, 0).simplified();
    if (line.size() > 100) line = line.left(100) + QStringLiteral("…");
    return line;
}

// Engine texts of a file that is not what the program wrote, whatever their result code.
bool DamageText(const QString& engine) {
    for (const char* sign : {"unsupported file format", "no such column", "no such table",
                             "malformed", "not a database", "corrupt"})
        if (engine.contains(QLatin1String(sign), Qt::CaseInsensitive)) return true;
    return false;
}
}  // namespace

QString EngineErrorText(const QString& path, int rc, const QString& engine) {
    const QString of = ProjectOfFile(path);
    QString sentence;
    // A generic error whose text shows a foreign or damaged file is treated as corruption; for
    // example "no such table" yields the damaged-file sentence. The mask keeps the primary code of
    // an extended one.
    if ((rc & 0xFF) == SQLITE_ERROR && DamageText(engine)) rc = SQLITE_CORRUPT;
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            sentence = QStringLiteral(
                "Le fichier de données %1 est occupé par un autre programme\u00a0: rien n'a été "
                "enregistré. Fermez l'autre programme puis recommencez.");
            break;
        case SQLITE_READONLY:
            sentence = QStringLiteral(
                "Le fichier de données %1 est en lecture seule\u00a0: rien n'a été enregistré. "
                "Vérifiez les droits d'accès du dossier et de son support.");
            break;
        case SQLITE_FULL:
            sentence = QStringLiteral(
                "Le disque est plein\u00a0: rien n'a été enregistré dans le fichier de données "
                "%1. Libérez de la place puis recommencez.");
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            sentence = QStringLiteral(
                "Le fichier de données %1 est endommagé ou n'est pas un fichier Velmo. "
                "Restaurez une copie de sauvegarde du dossier.");
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            sentence = QStringLiteral(
                "Le fichier de données %1 ne peut pas être ouvert. Vérifiez qu'il existe et "
                "que vous avez le droit de le lire et de le modifier.");
            break;
        case SQLITE_IOERR:
            sentence = QStringLiteral(
                "Erreur de lecture ou d'écriture du fichier de données %1\u00a0: rien n'a été "
                "enregistré. Vérifiez le disque ou la clé qui le porte, puis recommencez.");
            break;
        default:
            sentence = QStringLiteral("Erreur de la base de données %1.");
    }
    return sentence.arg(of) +
           QStringLiteral("\n(Détail pour l'assistance\u00a0: %1)").arg(EngineDetail(engine));
}

[[noreturn]] void ThrowDatabaseError(sqlite3* db, int rc, const QString& context) {
    const QString engine =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // With a connection, text and code come from its last error; a zero code falls back to rc.
    const int code = db ? sqlite3_errcode(db) : rc;
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    QString msg =
        EngineErrorText(file ? QString::fromUtf8(file) : QString(), code ? code : rc, engine);
    // The caller's context goes first, on a line of its own.
    if (!context.isEmpty()) msg = context + QLatin1Char('\n') + msg;
    throw DatabaseError(msg);
}

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

namespace {
[[noreturn]] void ThrowOpenError(const QString& path, int rc, const QString& engine) {
    throw DatabaseError(EngineErrorText(path, rc, engine));
}

// Paths of the project files this process holds open (and locked). Never destroyed: the static
// connection still disconnects while the program ends.
QSet<QString>& LockedByUs() {
    static auto* paths = new QSet<QString>;
    return *paths;
}

// The canonical path resolves links so two names of one file share a key; it is empty for a
// missing file, which then falls back to the absolute path.
QString LockKey(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}
}  // namespace

SqliteHandle Database::openFile(const QString& path, bool create, bool readOnly) {
    sqlite3* raw = nullptr;
    // When read-only, create is ignored.
    const int flags =
        readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &raw, flags, nullptr);
    // Wrapped before the check, so a handle left by a failed open is still closed when the
    // function throws.
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        ThrowOpenError(
            path, rc,
            raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc)));
    // Extended codes off: every code this connection reports is a primary one, as the messages
    // expect.
    sqlite3_extended_result_codes(raw, 0);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    // Waits up to two seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(raw, 2000);
    sqlite3_create_function(raw, "velmo_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            FoldFunction, nullptr, nullptr);
    sqlite3_create_collation(raw, "VELMO_FOLD", SQLITE_UTF8, nullptr, FoldCollation);
    // Rollback journal removed after each commit: the project stays one file at rest.
    rc = readOnly ? SQLITE_OK
                  : sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;",
                                 nullptr, nullptr, nullptr);
    // A damaged or foreign file shows up here, not at the first screen.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowOpenError(path, sqlite3_errcode(raw), QString::fromUtf8(sqlite3_errmsg(raw)));
    return db;
}

QString OpenInAnotherCopyMessage(const QString& project) {
    return QStringLiteral(
               "Le dossier «\u00a0%1\u00a0» est déjà ouvert dans un autre exemplaire de Velmo. "
               "Fermez-le d'abord, puis ouvrez le dossier ici.")
        .arg(project);
}

bool FileWritable(const QString& path) {
    const QFileInfo file(path);
    // The rollback journal is written beside the file.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// The process's own lock would also block this probe, since flock locks belong to each open
// descriptor, so files locked here answer false first. Only EWOULDBLOCK on a shared non-blocking
// lock counts as held; a file that cannot be opened, or any non-Unix build, gives false.
bool OpenInAnotherCopy(const QString& path) {
    if (LockedByUs().contains(LockKey(path))) return false;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
#else
    return false;
#endif
}

Database::Database(const QString& alias) : alias_(alias) {}

Database::~Database() {
    disconnect();
}

void Database::setFileName(const QString& path) {
    // Only a different path drops the connection; setting the same path keeps it.
    if (path != fileName_) disconnect();
    fileName_ = path;
}

void Database::connect() {
    disconnect();
    if (fileName_.isEmpty()) throw DatabaseError(QStringLiteral("Aucun dossier n'est ouvert."));
    if (!QFileInfo(fileName_).isFile())
        throw DatabaseError(
            QStringLiteral("Le fichier de données «\u00a0%1\u00a0» est introuvable.")
                .arg(QDir::toNativeSeparators(fileName_)));
    const QString key = LockKey(fileName_);
    // When another Database of this process holds the lock, no new lock is taken and lockFd_ stays
    // -1.
    const bool ours = LockedByUs().contains(key);
#ifdef Q_OS_UNIX
    // A second copy of the program must not write the same lines: the lock goes with the process,
    // so a crashed copy leaves nothing behind.
    if (!ours) {
        lockFd_ = ::open(QFile::encodeName(fileName_).constData(), O_RDONLY | O_CLOEXEC);
        // If the file cannot be opened here, the connection goes on without a lock.
        if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(lockFd_);
            lockFd_ = -1;
            throw DatabaseError(OpenInAnotherCopyMessage(QFileInfo(fileName_).dir().dirName()));
        }
    }
#endif
    try {
        readOnly_ = !FileWritable(fileName_);
        db_ = openFile(fileName_, false, readOnly_);
        // Also read-only when the engine itself opened the file read-only.
        readOnly_ = readOnly_ || sqlite3_db_readonly(db_.get(), "main") == 1;
    } catch (...) {
        disconnect();
        throw;
    }
    // Only a connection holding a lock descriptor records the key, so only it removes it on
    // disconnect.
    if (lockFd_ >= 0) LockedByUs().insert(key);
}

void Database::disconnect() {
    db_.reset();
    readOnly_ = false;
#ifdef Q_OS_UNIX
    // Closed after the engine's own handle: closing a descriptor drops the process's file locks.
    if (lockFd_ >= 0) {
        // The key is removed before the descriptor closes, while fileName_ still names the locked
        // file.
        LockedByUs().remove(LockKey(fileName_));
        ::close(lockFd_);
        lockFd_ = -1;
    }
#endif
}

sqlite3* Database::handle() const {
    if (!db_) throw DatabaseError(QStringLiteral("Aucune base de données n'est connectée."));
    return db_.get();
}

// Autocommit off means a transaction is open on the connection.
bool Database::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

void Database::execute(const QString& sql) {
    sqlite3* db = handle();
    const QByteArray s = sql.toUtf8();
    char* err = nullptr;
    int rc = sqlite3_exec(db, s.constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    // ThrowDatabaseError reads the connection's own message, so the freed text is not needed.
    if (rc != SQLITE_OK) ThrowDatabaseError(db, rc);
}

Database& ProjectDatabase() {
    static Database db;
    return db;
}

Transaction::Transaction(Database& db, Kind kind) : db_(db) {
    // Nested use becomes a savepoint with a process-wide unique name, for example velmo_sp1, then
    // velmo_sp2.
    if (db_.inTransaction()) {
        static int counter = 0;
        savepoint_ = QStringLiteral("velmo_sp%1").arg(++counter);
        db_.execute(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        // BEGIN IMMEDIATE takes the write lock at once, so a busy file is reported before any
        // write rather than partway through.
        db_.execute(kind == Writes ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
}

// Silent rollback: errors are swallowed because a destructor must not throw. A savepoint is rolled
// back and then released, which leaves the outer transaction open.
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
    // Set only after success, so a failed commit leaves the destructor to roll back.
    done_ = true;
}

// Doubles each quote and wraps the text, for example l'heure becomes 'l''heure'.
QString SqlQuote(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
