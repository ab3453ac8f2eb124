#include "dialogs/program_icon.h"

#include <QDir>
#include <QSize>
#include <QString>

QIcon programIcon()
{
    // One folder per size, named by it; giving the size spares reading
    // every bitmap before one is shown.
    const QDir sizes(QStringLiteral(TOLVANE_ICON_RESOURCE_DIR));
    QIcon icon;
    for (const QString &folder : sizes.entryList(QDir::Dirs)) {
        const int side = folder.toInt();
        icon.addFile(sizes.filePath(folder + QLatin1Char('/')
                                    + QLatin1String(TOLVANE_ICON_FILE_NAME)),
                     QSize(side, side));
    }
    return icon;
}
