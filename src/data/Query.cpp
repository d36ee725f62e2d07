/*
 * Wraps one SQLite statement: SQL lines and named values are gathered first, and the statement is
 * prepared and bound only when open() or exec() runs, then read by stepping. Any change to the
 * text finalizes the statement so it cannot run stale SQL. The eof flag is shared by step, next
 * and every reader: at the end, after a failure or before opening, readers return the empty text,
 * 0, or true for NULL.
 */
#include "data/Query.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "data/Errors.h"
#include "data/Numbers.h"

Query::Query(Database& db) : db_(db) {}

Query::Query(const QString& sql, Database& db) : db_(db) {
    add(sql);
}

Query::~Query() {
    finalize();
}

Query& Query::add(const QString& line) {
    finalize();
    lines_.append(line);
    return *this;
}

void Query::clear() {
    finalize();
    lines_.clear();
    params_.clear();
}

Query& Query::bind(const QString& name, const QVariant& value) {
    // The leading colon is dropped, and binding a name already present in any case replaces its
    // value, so each name is held once.
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (auto& p : params_) {
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return *this;
        }
    }
    params_.emplace_back(n, value);
    return *this;
}

void Query::finalize() {
    if (stmt_) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    eof_ = true;
}

void Query::prepare() {
    finalize();
    sqlite3* db = db_.handle();
    const QByteArray text = sql().toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text.constData(), text.size(), &stmt_, &tail);
    if (rc != SQLITE_OK) ThrowDatabaseError(db, rc);
    // SQLITE_OK with no statement means the text held no SQL, such as empty text or only a
    // comment.
    if (!stmt_) throw DatabaseError(QStringLiteral("Requête vide."));
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt_, i);
        if (!raw) continue;
        // SQLite gives the name with its prefix character, ":name"; skipping it matches what bind
        // stored. A parameter without a name, "?", is left unbound.
        const QString pname = QString::fromUtf8(raw + 1);
        const QVariant* value = nullptr;
        for (const auto& p : params_)
            if (p.first.compare(pname, Qt::CaseInsensitive) == 0) value = &p.second;
        // A named parameter never bound is set to NULL rather than refused.
        if (!value || value->isNull()) {
            sqlite3_bind_null(stmt_, i);
            continue;
        }
        switch (value->typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                sqlite3_bind_int64(stmt_, i, value->toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                sqlite3_bind_double(stmt_, i, value->toDouble());
                break;
            // Every other type goes as its QVariant::toString text; SQLITE_TRANSIENT makes SQLite
            // copy the bytes, as s goes out of scope at the end of this case.
            default: {
                const QByteArray s = value->toString().toUtf8();
                sqlite3_bind_text(stmt_, i, s.constData(), s.size(), SQLITE_TRANSIENT);
            }
        }
    }
}

void Query::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        eof_ = false;
    } else if (rc == SQLITE_DONE) {
        eof_ = true;
    } else {
        // The handle is taken so the engine's message for rc can go into the error; eof is set
        // first so readers return nothing after a failed step.
        sqlite3* db = db_.handle();
        eof_ = true;
        ThrowDatabaseError(db, rc);
    }
}

void Query::open() {
    prepare();
    step();
}

int Query::exec() {
    prepare();
    // Steps through every row, so a statement returning rows also runs to its end.
    do {
        step();
    } while (!eof_);
    int changed = sqlite3_changes(db_.handle());
    finalize();
    return changed;
}

void Query::next() {
    if (stmt_ && !eof_) step();
}

int Query::fieldCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

int Query::fieldIndex(const QString& name) const {
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt_, i)), Qt::CaseInsensitive) ==
            0)
            return i;
    return -1;
}

int Query::checkedIndex(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw DatabaseError(QStringLiteral("Champ «\u00a0%1\u00a0» introuvable.").arg(name));
    return i;
}

bool Query::isNull(const QString& name) const {
    if (eof_) return true;
    return sqlite3_column_type(stmt_, checkedIndex(name)) == SQLITE_NULL;
}

QString Query::text(int position) const {
    if (eof_ || position < 0 || position >= fieldCount()) return QString();
    switch (sqlite3_column_type(stmt_, position)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(stmt_, position));
        case SQLITE_FLOAT:
            return QString::number(sqlite3_column_double(stmt_, position), 'g', 15);
        default: {
            // By its length: a text holding a NUL character is read whole.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, position));
            return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, position));
        }
    }
}

QString Query::text(const QString& name) const {
    return eof_ ? QString() : text(checkedIndex(name));
}

double Query::number(int position) const {
    if (eof_ || position < 0 || position >= fieldCount()) return 0;
    switch (sqlite3_column_type(stmt_, position)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, position);
        default: {
            bool ok = false;
            // A text column is parsed in the C locale after trimming: "12.5 " gives 12,5, while
            // "12,5" or "abc" give 0.
            double v = text(position).trimmed().toDouble(&ok);
            return ok ? v : 0;
        }
    }
}

double Query::number(const QString& name) const {
    // At the end the field name is not looked up, so 0 comes back even for a name the row lacks.
    return eof_ ? 0 : number(checkedIndex(name));
}

qint64 Query::integer64(int position) const {
    // Halves go to even first: a stored 2,5 gives 2. The bound 9e15 lies below 2^53, where every
    // whole double is exact, and the negated test also refuses NaN.
    const double v = Nearest(number(position));
    // No stored figure of the program comes near; beyond is damage, never a clamped value.
    if (!(std::fabs(v) <= 9e15))
        throw DatabaseError(
            QStringLiteral(
                "Le fichier de données du dossier contient un nombre hors de portée "
                "(%1)\u00a0: il est endommagé. Restaurez une copie de sauvegarde du dossier.")
                .arg(text(position).left(40)));
    return static_cast<qint64>(v);
}

qint64 Query::integer64(const QString& name) const {
    return eof_ ? 0 : integer64(checkedIndex(name));
}

int Query::integer(int position) const {
    const qint64 v = integer64(position);
    // The int range is checked on the 64-bit value, so a stored 3e9 is refused rather than
    // wrapped.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        throw DatabaseError(
            QStringLiteral(
                "Le fichier de données du dossier contient un nombre trop grand "
                "(%1) pour ce qu'il représente\u00a0: il est endommagé. Restaurez une copie "
                "de sauvegarde du dossier.")
                .arg(text(position).left(40)));
    return static_cast<int>(v);
}

int Query::integer(const QString& name) const {
    return eof_ ? 0 : integer(checkedIndex(name));
}
