/*
 * Replaces a file's content through a temporary file created in the same folder as the target. The
 * bytes are written in a loop, flushed, synced on Unix, and the size on disk is compared with the
 * length asked; only then are the rights set and the temporary file renamed over the target. Each
 * early return leaves the temporary file under QTemporaryFile's auto-removal, which deletes it
 * when the object goes.
 */
#include "data/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const QFileInfo target(path);
    QTemporaryFile next(
        QDir(target.absolutePath()).filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!next.open())
        return fail(QStringLiteral("le dossier «\u00a0%1\u00a0» n'accepte pas de nouveau fichier")
                        .arg(QDir::toNativeSeparators(target.absolutePath())));
    qint64 done = 0;
    // write() may take fewer bytes than asked; the loop goes on from where it stopped and gives up
    // at a zero or negative count.
    while (done < bytes.size()) {
        const qint64 n = next.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) break;
        done += n;
    }
    const bool flushed = done == bytes.size() && next.flush();
#ifdef Q_OS_UNIX
    const bool synced = flushed && ::fsync(next.handle()) == 0;
#else
    const bool synced = flushed;
#endif
    next.close();
    if (!synced || QFileInfo(next.fileName()).size() != bytes.size())
        return fail(QStringLiteral("le disque est plein ou refuse l'écriture"));
    // A new file gets the usual rights, not the temporary file's private ones.
    next.setPermissions(target.exists() ? QFile(path).permissions()
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
#ifdef Q_OS_UNIX
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(next.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("le fichier ne peut pas être remplacé"));
    next.setAutoRemove(false);
#else
    QFile::remove(path);
    if (!next.rename(path)) return fail(QStringLiteral("le fichier ne peut pas être remplacé"));
    next.setAutoRemove(false);
#endif
    return true;
}
