#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// tolvane-cli ensemble MODEL.json [--system NAME] --runs N [--seed S] [--volume V]
//                     [--method direct|tau-leap] [--percentiles P,...] [--species NAME]...
//                     --csv OUT.csv [--distribution OUT.csv --at T...] [--png OUT.png]
// Under mpirun the runs are shared among the ranks; rank 0 writes the tables.
namespace cli {

extern const char *const kEnsemble;

std::optional<int> runEnsembleCommand(const QStringList &arguments, QTextStream &out,
                                      QTextStream &err);

} // namespace cli
