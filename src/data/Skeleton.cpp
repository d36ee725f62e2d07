#include "data/Skeleton.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/Database.h"
#include "data/Errors.h"
#include "data/Settings.h"

QString SkeletonScript() {
    QFile f(QStringLiteral(":/data/skeleton.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw VelmoError(QStringLiteral("Le modèle de base de données est absent du programme."));
    return QString::fromUtf8(f.readAll());
}

void CreateDatabaseFromScript(const QString& path, const QString& script) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw VelmoError(QStringLiteral("Impossible de créer le dossier « %1 ».")
                             .arg(QDir::toNativeSeparators(folder)));
    const QString temp = path + QStringLiteral(".tmp");
    QFile::remove(temp);
    int rc = SQLITE_OK;
    QString message;
    {
        SqliteHandle db = Database::openFile(temp, true);
        const QByteArray sql = QStringLiteral("BEGIN;\n%1\nCOMMIT;").arg(script).toUtf8();
        char* err = nullptr;
        rc = sqlite3_exec(db.get(), sql.constData(), nullptr, nullptr, &err);
        message = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
    }
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        throw DatabaseError(QStringLiteral("Impossible de créer la base de données « %1 » : %2")
                                .arg(QDir::toNativeSeparators(path), message));
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw VelmoError(QStringLiteral("Impossible d'écrire le fichier « %1 ».")
                             .arg(QDir::toNativeSeparators(path)));
    }
}

void EnsureSkeleton() {
    const QString path = SkeletonFile();
    if (QFileInfo::exists(path)) return;
    CreateDatabaseFromScript(path, SkeletonScript());
}
