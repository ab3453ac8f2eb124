#pragma once

#include "model/model.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace cli {

// The one system a command works on: the one named with --system, or the
// file's only system when none is named. Null when there is no such single
// system, with the reason and the file's systems on `err`.
const SystemRequest *oneSystem(const Model &model, const QStringList &named,
                               const QString &model_path, QTextStream &err);

} // namespace cli
