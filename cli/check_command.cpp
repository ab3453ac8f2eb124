#include "cli/check_command.h"

#include "cli/commands.h"
#include "cli/shared_options.h"

#include <QCommandLineParser>

namespace cli {

namespace {

int runCheck(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    addSharedOptions(parser);
    if (const auto status = parseShared(parser, arguments, err))
        return *status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return commandAndFileMissing(err);
    if (const QString problem = foreignOptions(parser, false); !problem.isEmpty())
        return sharedUsageError(problem, err);
    return check(positional.at(1), out, err);
}

} // namespace

const Command checkCommand{
    "check", "MODEL.json",
    QT_TRANSLATE_NOOP("tolvane-cli", "checks the file and every system of it, writing nothing"),
    CommandOptions::Shared, runCheck};

} // namespace cli
