#include "cli/system_generation.h"

#include "generate/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// System creation reads pattern_files and writes generated_files under the
// working directory; a private working directory whose two entries lead to
// the folders asked for gives it those folders.
CreationResult generateSystem(const Model &model, const SystemRequest &request,
                              const QString &output, const QString &patterns)
{
    QTemporaryDir stage;
    const QString absolute_output = QDir(output).absolutePath();
    const QString absolute_patterns = QDir(patterns).absolutePath();
    if (!stage.isValid() || !QDir().mkpath(absolute_output)
        || !QFile::link(absolute_output, stage.filePath(QLatin1String(paths::kGeneratedDir)))
        || !QFile::link(absolute_patterns, stage.filePath(QLatin1String(paths::kPatternDir))))
        return {false, {"The output folder " + output.toStdString() + " cannot be made"}, {}};
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stage.path());
    CreationResult result = createSystem(model, request);
    QDir::setCurrent(previous);
    return result;
}
