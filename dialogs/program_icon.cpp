#include "dialogs/program_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QString>

QIcon programIcon()
{
    // One folder per size. Naming the format, and no guessing, spares Qt
    // loading every image plugin to ask it about the file.
    const QDir sizes(QStringLiteral(TOLVANE_ICON_RESOURCE_DIR));
    QIcon icon;
    for (const QString &folder : sizes.entryList(QDir::Dirs)) {
        QImageReader reader(sizes.filePath(folder + QLatin1Char('/')
                                           + QLatin1String(TOLVANE_ICON_FILE_NAME)),
                            QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}
