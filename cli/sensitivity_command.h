#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// tolvane-cli sensitivity MODEL.json [--system NAME] [--constant REACTION:CONSTANT]...
//                        [--species NAME]... --csv OUT.csv
namespace cli {

extern const char *const kSensitivity;

std::optional<int> runSensitivityCommand(const QStringList &arguments, QTextStream &out,
                                         QTextStream &err);

} // namespace cli
