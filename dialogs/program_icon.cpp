#include "dialogs/program_icon.h"

#include "generate/paths.h"

#include <QString>

QIcon programIcon()
{
    return QIcon(QString::fromLatin1(paths::kIconFile));
}
