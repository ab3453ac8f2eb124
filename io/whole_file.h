#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Every export (SBML, CSV, picture, model) appears whole or not at all: it
// is written beside its target and takes the target's place only once every
// byte is on disk, so a full disk or a size limit keeps the old file. A
// failure is told with the system's own reason for it.
namespace whole_file {

// The message of a write that failed, the same for every export.
QString failure(const QString &path, const QString &reason);

// A file written in steps. The bytes go to a fresh temporary beside the
// target (or straight into a target that is a device or a FIFO); the first
// failure is kept and told by commit(). Dropped unless committed.
class Writer
{
public:
    explicit Writer(const QString &path);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Why the file cannot be written, empty when it is open.
    QString open();
    // Hands `size` bytes to the file; a failure is kept for commit().
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Puts the file in its target's place; answers why it could not, empty
    // when it is there.
    QString commit();
    const QString &path() const { return shown_path; }
    // The bare reason of the last failure told, as the system gave it.
    const QString &reason() const { return last_reason; }

private:
    QString fail(int why);
    void drop();
    void writeOut(const char *data, qint64 size);

    QString shown_path;
    QByteArray target;    // the file replaced: a link's target, followed
    QByteArray temporary; // empty when writing straight into the target
    QByteArray pending;   // gathered, not yet handed on
    int fd = -1;
    int error = 0;        // the first failure, as errno gave it
    bool committed = false;
    QString last_reason;
};

// Fills `path` through `fill`, which answers false when it could not make
// the whole file; answers why it failed, empty when written.
QString write(const QString &path, const std::function<bool(QIODevice &)> &fill);
QString write(const QString &path, const QByteArray &bytes);

} // namespace whole_file
