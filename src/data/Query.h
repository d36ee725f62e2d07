#pragma once
#include <QStringList>
#include <QVariant>
#include <vector>

#include "data/Database.h"

struct sqlite3_stmt;

// A short-lived query on the project connection: SQL text set line by line, ":name" parameters
// bound without regard to case, opened (rows) or executed, fields by name (any case) or position.
// A NULL field reads as the empty text and as 0.
class Query {
public:
    explicit Query(Database& db = ProjectDatabase());
    explicit Query(const QString& sql, Database& db = ProjectDatabase());
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& add(const QString& line);  // one more line of SQL text
    void clear();
    QString sql() const { return lines_.join(QLatin1Char('\n')); }

    Query& bind(const QString& name, const QVariant& value);

    void open();  // runs a SELECT and stands on its first row
    int exec();   // runs a statement to its end; returns the rows changed

    bool eof() const { return eof_; }
    void next();

    int fieldCount() const;
    int fieldIndex(const QString& name) const;  // -1 when absent
    bool isNull(const QString& name) const;
    QString text(const QString& name) const;
    QString text(int position) const;
    double number(const QString& name) const;
    double number(int position) const;
    // Whole number: a stored value with decimals goes to the nearest, a half to the even one. A
    // value beyond the type is damage: refused with a French message, never clamped.
    int integer(const QString& name) const;
    int integer(int position) const;
    qint64 integer64(const QString& name) const;
    qint64 integer64(int position) const;

private:
    void prepare();
    void step();
    void finalize();
    int checkedIndex(const QString& name) const;

    Database& db_;
    QStringList lines_;
    std::vector<std::pair<QString, QVariant>> params_;
    sqlite3_stmt* stmt_ = nullptr;
    bool eof_ = true;
};
