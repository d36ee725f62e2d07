#pragma once
#include <QByteArray>
#include <QString>

// Writes a file whole or not at all: the bytes go to a new file beside it, are checked on the disk
// (a full disk can take part of a write and say nothing), synced, then take the old file's place
// in one step. On failure the old file is as it was, nothing is left beside it, and `why` says
// what happened, in French. QSaveFile does not see a short write.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* why = nullptr);
