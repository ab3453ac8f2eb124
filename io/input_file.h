#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole content of a file the user names, read only when it is a regular
// file of at most a given size: a device (/dev/zero), a FIFO or a directory is
// refused before a byte is read, so reading never blocks or grows without end.
namespace input_file {

struct Content
{
    std::optional<QByteArray> bytes; // set when the file was read
    QString problem;                 // otherwise why not: a reason after "cannot be read: "
};

Content read(const QString &path, qint64 max_bytes);

// Why a text of more than `max_bytes` bytes is refused, for the readers that
// are handed text rather than a file.
QString tooLarge(qint64 max_bytes);

} // namespace input_file
