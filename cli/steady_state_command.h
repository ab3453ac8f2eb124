#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// tolvane-cli steady-state MODEL.json [--system NAME] [--starts N] [--seed S]
//                         [--from-run] [--csv OUT.csv]
namespace cli {

extern const char *const kSteadyState;

// The exit status when `arguments` (the whole command line) names this
// command; nothing when it names another.
std::optional<int> runSteadyStateCommand(const QStringList &arguments, QTextStream &out,
                                         QTextStream &err);

} // namespace cli
