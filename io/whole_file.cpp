#include "io/whole_file.h"

#include "model/shown_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace whole_file {

QString failure(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("io", "Cannot write %1: %2")
        .arg(shown_text::shown(QDir::toNativeSeparators(path)), reason);
}

QString write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

QString write(const QString &path, const std::function<bool(QIODevice &)> &fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    const bool filled = fill(file);
    return commit(file, filled);
}

QString commit(QSaveFile &file, bool filled)
{
    // QSaveFile::commit() does not see a failure of its own last flush, so
    // the flush is checked here first.
    if (!filled || !file.flush()) {
        // A failed write is what the file reports; anything else is the filler's.
        const QString reason =
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QCoreApplication::translate("io", "not every byte could be written");
        file.cancelWriting();
        return failure(file.fileName(), reason);
    }
    if (!file.commit())
        return failure(file.fileName(), file.errorString());
    return {};
}

} // namespace whole_file
