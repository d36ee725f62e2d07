#pragma once
#include <QString>
#include <memory>

struct sqlite3;

// An open SQLite connection, closed when the handle goes.
struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// The one connection of the process to the current project's database file, alias
// "Database_Velmo". Connecting never creates a database: a missing or damaged file is an error.
class Database {
public:
    explicit Database(const QString& alias = QStringLiteral("Database_Velmo"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return alias_; }
    void setFileName(const QString& path);
    const QString& fileName() const { return fileName_; }

    // Opens the file, read-only when it or its folder cannot be written. Throws DatabaseError,
    // also when another copy of the program holds the file open.
    void connect();
    void disconnect();
    bool connected() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }

    sqlite3* handle() const;  // throws DatabaseError when not connected
    bool inTransaction() const;

    // Runs one statement without parameters or result rows.
    void execute(const QString& sql);

    // Opens a database file as a plain SQLite connection (creating it when asked), with the
    // settings every connection of the program uses.
    static SqliteHandle openFile(const QString& path, bool create, bool readOnly = false);

private:
    QString alias_;
    QString fileName_;
    SqliteHandle db_;
    bool readOnly_ = false;
    int lockFd_ = -1;
};

// True when the file and its folder (where the journal goes) can be written.
bool FileWritable(const QString& path);
// True when another copy of the program holds the file open.
bool OpenInAnotherCopy(const QString& path);
QString OpenInAnotherCopyMessage(const QString& project);

// The French sentence for an engine failure on a database file: what happened to which project
// and what to do, with the engine's own text after it for support.
QString EngineErrorText(const QString& path, int resultCode, const QString& engineText);

// The process-wide connection.
Database& ProjectDatabase();

// Throws a DatabaseError carrying the engine's message for the given result code.
[[noreturn]] void ThrowDatabaseError(sqlite3* db, int rc, const QString& context = QString());

// One transaction around the writes of one user operation; rolled back unless committed.
// Nested use becomes a savepoint, so an inner failure can be undone on its own.
class Transaction {
public:
    // Writes: the write lock is taken at once. ReadsFirst: a pass that mostly reads and writes only
    // what changed; it commits nothing to the disk when it wrote nothing.
    enum Kind { Writes, ReadsFirst };
    explicit Transaction(Database& db = ProjectDatabase(), Kind kind = Writes);
    explicit Transaction(Kind kind) : Transaction(ProjectDatabase(), kind) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    QString savepoint_;
    bool done_ = false;
};

// A text written as an SQL string literal: single quotes, inner quotes doubled.
QString SqlQuote(const QString& text);
