// The program's parts, loaded from its module. Only the program's own folder
// is searched: neither the working directory nor the environment chooses the
// code that runs.

#include "app/lazy_parts_loader.h"
#include "app/shown_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

LazyParts *loadLazyParts(const QStringList &module_files, QString *error, QString *loaded_file)
{
    QStringList reasons;
    for (const QString &file : module_files) {
        // Qt's reason for a missing file leaves the file out.
        if (!QFileInfo::exists(file)) {
            reasons << QCoreApplication::translate("LazyParts", "%1: no such file")
                           .arg(shownPath(file));
            continue;
        }
        QPluginLoader loader(file);
        QObject *instance = loader.instance();
        if (auto *parts = qobject_cast<LazyParts *>(instance)) {
            if (loaded_file)
                *loaded_file = file;
            return parts;
        }
        reasons << (instance ? QCoreApplication::translate(
                                   "LazyParts", "%1: not Tolvane's SBML and plot module")
                                   .arg(shownPath(file))
                             : loader.errorString());
        loader.unload();
    }
    if (error)
        *error = QCoreApplication::translate("LazyParts",
                                             "The SBML and plot module cannot be loaded: %1")
                     .arg(reasons.join(QStringLiteral("; ")));
    return nullptr;
}

QStringList programModuleFiles()
{
    const QDir program_dir(QCoreApplication::applicationDirPath());
    const QString module = QStringLiteral(TOLVANE_PARTS_MODULE);
    return {program_dir.filePath(module),
            QDir::cleanPath(program_dir.filePath(QStringLiteral(TOLVANE_PARTS_DIR_FROM_BINDIR)
                                                 + QLatin1Char('/') + module))};
}

LazyParts *lazyParts(QString *error)
{
    static LazyParts *loaded = nullptr;
    if (!loaded)
        loaded = loadLazyParts(programModuleFiles(), error);
    return loaded;
}
