#pragma once

#include "kinetics/network.h"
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

// The network of the one system a command runs, or the exit status that
// refuses it (the reason on `err`): a picture asked for without the
// application that draws it, a model file that cannot be read, no single
// system, or a system the network refuses.
struct NetworkToRun
{
    int status = 0;
    QString system;
    std::string system_name;
    kinetics::Network network;
};
// `drives` (--drive) change the system's drives for this run alone.
NetworkToRun networkToRun(const QString &model_path, const QString &system, bool picture,
                          QTextStream &err, const QStringList &drives = {});

} // namespace cli
