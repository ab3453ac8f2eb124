#include "cli/generate_command.h"

#include "cli/commands.h"
#include "cli/shared_options.h"

#include <QCommandLineParser>

namespace cli {

namespace {

int runGenerate(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    addSharedOptions(parser);
    if (const auto status = parseShared(parser, arguments, err))
        return *status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return commandAndFileMissing(err);
    if (const QString problem = foreignOptions(parser, true); !problem.isEmpty())
        return sharedUsageError(problem, err);
    return generate({positional.at(1), parser.values(QStringLiteral("system")),
                     parser.value(QStringLiteral("out")), parser.value(QStringLiteral("patterns"))},
                    out, err);
}

} // namespace

const Command generateCommand{
    "generate", "MODEL.json [--system NAME]... [--out DIR] [--patterns DIR]",
    QT_TRANSLATE_NOOP("tolvane-cli", "writes the systems named with --system, or every system\n"
                                     "of the file, exactly as the window would"),
    CommandOptions::Shared, runGenerate};

} // namespace cli
