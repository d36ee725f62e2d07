#pragma once
#include <QString>

// The SQL script that builds a new project's database (schema and rows, data version 15).
QString SkeletonScript();

// Builds a database file from an SQL script; the file appears complete or not at all.
void CreateDatabaseFromScript(const QString& path, const QString& script);

// Installs the skeleton database when it is missing, as an installer would.
void EnsureSkeleton();
