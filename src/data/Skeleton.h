#pragma once
#include <QString>

class Database;
struct sqlite3;

// Data version every project is brought to and new projects start at. A new version is a step in
// Upgrades.cpp and, when new projects need it, a change of skeleton.sql.
constexpr int CurrentDataVersion = 18;

// The SQL script that builds a new project's database: schema and rows, at CurrentDataVersion.
QString SkeletonScript();

// Builds a database file from an SQL script; the file appears complete or not at all.
void CreateDatabaseFromScript(const QString& path, const QString& script);

// Installs the skeleton database when it is missing, and writes it anew from the program's
// script when it is damaged, empty or not at the current data version.
void EnsureSkeleton();

// Why an open database is not a usable project file (damaged, or without the tables of a
// project); empty when it is one.
QString ProjectFileProblem(sqlite3* db);
// Throws a DatabaseError naming the project when its file is not a usable project file.
void CheckProjectFile(const QString& path);
// The same for an open connection to the file of project `name`.
void CheckProjectFile(sqlite3* db, const QString& name);

// Brings the schema of an open project up to what the program writes, keeping every value and
// the data version: text columns declared TEXT. One transaction; nothing when already so.
void RepairProjectSchema(Database& db);
