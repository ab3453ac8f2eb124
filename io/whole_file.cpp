#include "io/whole_file.h"

#include "model/shown_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace whole_file {

namespace {

// Fresh names tried for the temporary before giving up.
const int kNameAttempts = 100;
// Bytes gathered before they are handed on, so that a file written a line
// at a time costs few system calls.
const qsizetype kGathered = 256 * 1024;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray temporaryBeside(const QByteArray &target)
{
    const QFileInfo info(QFile::decodeName(target));
    return QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".")
                             + QString::number(QRandomGenerator::global()->generate64(), 36)
                             + QStringLiteral(".part"));
}

} // namespace

QString failure(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("io", "Cannot write %1: %2")
        .arg(shown_text::shown(QDir::toNativeSeparators(path)), reason);
}

Writer::Writer(const QString &path) : shown_path(path)
{
    // A link named by the user stands for its target, which is replaced.
    const QFileInfo info(path);
    target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
}

Writer::~Writer()
{
    if (!committed)
        drop();
}

QString Writer::fail(int why)
{
    last_reason = reasonOf(why);
    return failure(shown_path, last_reason);
}

void Writer::drop()
{
    if (fd >= 0)
        close(fd);
    fd = -1;
    if (!temporary.isEmpty())
        unlink(temporary.constData());
    temporary.clear();
}

QString Writer::open()
{
    struct stat existing{};
    const bool exists = stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a FIFO has no place to take: it gets the bytes.
        fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
        return fd < 0 ? fail(errno) : QString();
    }
    int why = EEXIST;
    for (int attempt = 0; fd < 0 && why == EEXIST && attempt < kNameAttempts; ++attempt) {
        temporary = temporaryBeside(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        why = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        temporary.clear();
        return fail(why);
    }
    // The new file keeps the old one's permissions.
    if (exists)
        fchmod(fd, existing.st_mode & 07777);
    return {};
}

void Writer::write(const char *data, qint64 size)
{
    if (error != 0 || fd < 0)
        return;
    if (pending.size() + size < kGathered) {
        pending.append(data, qsizetype(size));
        return;
    }
    writeOut(pending.constData(), pending.size());
    pending.clear();
    writeOut(data, size);
}

void Writer::writeOut(const char *data, qint64 size)
{
    while (error == 0 && size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            error = errno;
            return;
        }
        data += written;
        size -= written;
    }
}

QString Writer::commit()
{
    if (fd < 0)
        return fail(error != 0 ? error : EBADF);
    writeOut(pending.constData(), pending.size());
    pending.clear();
    // A device cannot always be flushed; a file must reach the disk.
    if (error == 0 && fsync(fd) != 0 && !temporary.isEmpty())
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    fd = -1;
    if (error == 0 && !temporary.isEmpty()
        && rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        drop();
        return fail(error);
    }
    temporary.clear();
    committed = true;
    return {};
}

QString write(const QString &path, const QByteArray &bytes)
{
    Writer file(path);
    if (const QString problem = file.open(); !problem.isEmpty())
        return problem;
    file.write(bytes);
    return file.commit();
}

// Made in memory first: an encoder does not always tell a failed write, so
// only the file's own writes decide.
QString write(const QString &path, const std::function<bool(QIODevice &)> &fill)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!fill(buffer))
        return failure(path, QCoreApplication::translate("io", "the file could not be made"));
    buffer.close();
    return write(path, bytes);
}

} // namespace whole_file
