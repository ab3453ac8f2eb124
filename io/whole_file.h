#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class QSaveFile;

// Every export (SBML, CSV, picture) appears whole or not at all: it is
// written beside its target and takes the target's place only once every
// byte is down, so a full disk or a size limit keeps the old file.
namespace whole_file {

// The message of a write that failed, the same for every export.
QString failure(const QString &path, const QString &reason);

// Fills `path` through `fill`, which answers false when it could not write
// everything; answers why it failed, empty when written.
QString write(const QString &path, const std::function<bool(QIODevice &)> &fill);
QString write(const QString &path, const QByteArray &bytes);

// Puts an open `file` in its target's place when `filled` says every byte was
// handed to it and every byte reached the disk; drops it otherwise. Answers
// why it failed, empty when committed. For writers that fill a file in steps.
QString commit(QSaveFile &file, bool filled);

} // namespace whole_file
