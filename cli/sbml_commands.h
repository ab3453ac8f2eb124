#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// tolvane-cli's SBML commands, with their own options:
//   export-sbml MODEL.json --system NAME -o OUT.xml
//   import-sbml IN.xml -o MODEL.json [--partial]
namespace cli {

// The exit status when `arguments` (the whole command line) names an SBML
// command; nothing when it names another.
std::optional<int> runSbmlCommand(const QStringList &arguments, QTextStream &out,
                                  QTextStream &err);

} // namespace cli
