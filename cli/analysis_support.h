#pragma once

#include "analyse/tables.h"
#include "kinetics/network.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class QTextStream;

// What the analysis commands (steady-state, scan, ensemble, sensitivity)
// share: their tables' numbers, the species they read out and the files
// they write whole.
namespace cli {

// A number as the tables write it (analyse/tables.h).
using analyse::tableNumber;

// The states named (each once, in the order given), or, when none is named,
// every species of the network that is not a messenger RNA. Empty, with the
// reason, when a name is not a species of the network.
std::vector<std::size_t> readoutStates(const kinetics::Network &network, const QStringList &names,
                                       QString *error);

struct PendingFile;

// The table for `path`, written out now and committed later with the other
// files of the command (commitFiles); answers why it could not be written
// out, empty when it is pending in `files`. `done` is the line told once it
// is in place.
QString pendTable(const QString &path, const QByteArray &table, const QString &done,
                  std::vector<PendingFile> &files);

// A usage error of one of the commands, then its usage line (usageLine).
int analysisUsage(const QString &problem, const QString &usage, QTextStream &err);

} // namespace cli
