#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class QTextStream;

// The parser generate, check, simulate and spice share: --help lists their
// options together, and each refuses the others' options by name.
namespace cli {

// Fills `parser` with the shared options, the help and the version.
void addSharedOptions(QCommandLineParser &parser);

// Parses `arguments`; shows --help or --version (ending the process) when
// asked. Answers the usage error's exit status when they do not parse.
std::optional<int> parseShared(QCommandLineParser &parser, const QStringList &arguments,
                               QTextStream &err);

// Reports `problem` and every usage line; answers the usage error's status.
int sharedUsageError(const QString &problem, QTextStream &err);

// The usage error of a command line without a known command and one model file.
int commandAndFileMissing(QTextStream &err);

// Why options given do not belong to generate (or, with `generating` false,
// to check): the model-file options, or those of simulate and spice; empty
// when they do.
QString foreignOptions(const QCommandLineParser &parser, bool generating);

} // namespace cli
