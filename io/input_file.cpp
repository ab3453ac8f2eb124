#include "io/input_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace input_file {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("input_file", text);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString tooLarge(qint64 max_bytes)
{
    return tr("it is larger than %1 bytes, the most Tolvane reads from such a file").arg(max_bytes);
}

Content read(const QString &path, qint64 max_bytes)
{
    // Non-blocking, so that opening a FIFO returns at once; the descriptor's
    // own type is checked, so a file swapped after a look at its path is
    // still refused.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, systemError(errno)};
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return {std::nullopt, systemError(error)};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return {std::nullopt, S_ISDIR(status.st_mode) ? tr("it is a folder")
                                                      : tr("it is not a regular file")};
    }
    if (status.st_size > max_bytes) {
        ::close(fd);
        return {std::nullopt, tooLarge(max_bytes)};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {std::nullopt, file.errorString()};
    }
    // One byte more than allowed shows a file that grew after fstat.
    QByteArray bytes = file.read(max_bytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (bytes.size() > max_bytes)
        return {std::nullopt, tooLarge(max_bytes)};
    return {std::move(bytes), {}};
}

} // namespace input_file
