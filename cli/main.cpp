// tolvane-cli: the generator without a window. Its commands are listed in
// cli/command_table.cpp; `tolvane-cli --help` shows them all.

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/simulate_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

bool asksForHelp(const QStringList &arguments)
{
    return arguments.size() == 3
           && (arguments.at(2) == QLatin1String("--help") || arguments.at(2) == QLatin1String("-h"));
}

} // namespace

int main(int argc, char *argv[])
{
    const auto application = cli::makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();

    // A command with options of its own is named first; one of the shared
    // parser may come after its options.
    const cli::Command *named = cli::findCommand(arguments.value(1));
    if (named && asksForHelp(arguments)) {
        out << cli::commandHelp(*named) << Qt::flush;
        return cli::kDone;
    }
    if (named && named->options == cli::CommandOptions::Own)
        return named->run(arguments, out, err);

    QCommandLineParser parser;
    cli::addSharedOptions(parser);
    if (const auto status = cli::parseShared(parser, arguments, err))
        return *status;
    const cli::Command *command = cli::findCommand(parser.positionalArguments().value(0));
    if (!command || command->options != cli::CommandOptions::Shared)
        return cli::commandAndFileMissing(err);
    return command->run(arguments, out, err);
}
