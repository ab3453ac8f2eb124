/*
 * Encodes both folder paths the way the file system expects file names, then returns
 * createSystem's result unchanged.
 */
#include "cli/system_generation.h"

#include <QFile>

CreationResult generateSystem(const Model &model, const SystemRequest &request,
                              const QString &output, const QString &patterns)
{
    return createSystem(model, request,
                        {QFile::encodeName(output).toStdString(),
                         QFile::encodeName(patterns).toStdString()});
}
