/*
 * Tries the candidate folders in order of preference and stops at the first that is a directory.
 * The places tried are kept with the result, so that missingText() can list them when the folder
 * stays empty.
 */
#include "generate/pattern_location.h"

#include "generate/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

PatternLocation locatePatternFolder(const QString &working_dir, const QString &executable_dir)
{
    PatternLocation location;
    const QStringList candidates{
        QDir(working_dir).absoluteFilePath(QString::fromLatin1(paths::kPatternDir)),
        QDir(executable_dir).absoluteFilePath(QStringLiteral(TOLVANE_PATTERN_DIR_FROM_BINDIR)),
    };
    for (const QString &candidate : candidates) {
        // Resolves "." and ".." in the text of the path, so /opt/bin/../share is shown and used as
        // /opt/share.
        const QString place = QDir::cleanPath(candidate);
        // Recorded before the test, so a folder that is found is the last entry of the list.
        location.searched << QDir::toNativeSeparators(place);
        if (QFileInfo(place).isDir()) {
            location.folder = place;
            break;
        }
    }
    return location;
}

PatternLocation locatePatternFolder()
{
    return locatePatternFolder(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

QString PatternLocation::missingText() const
{
    return QCoreApplication::translate("PatternLocation",
                                       "No folder of pattern files was found (looked in %1), so "
                                       "no system can be created.")
        .arg(searched.join(QStringLiteral(", ")));
}
