#include "dialogs/program_icon.h"

#include "generate/paths.h"

#include <QFileInfo>
#include <QString>

QIcon programIcon()
{
    const QString beside = QString::fromLatin1(paths::kIconFile);
    if (QFileInfo::exists(beside))
        return QIcon(beside);
    return QIcon::fromTheme(QStringLiteral(TOLVANE_ICON_NAME));
}
