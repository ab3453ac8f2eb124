#include "cli/shared_options.h"

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/simulate_command.h"
#include "cli/spice_command.h"
#include "model/shown_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

} // namespace

void addSharedOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(overview());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), commandNames(), commandSyntax());
    parser.addPositionalArgument(QStringLiteral("model"), tr("the model file"),
                                 QStringLiteral("MODEL.json"));
    parser.addOptions(
        {{{QStringLiteral("s"), QStringLiteral("system")},
          tr("A system to generate; may be repeated (default: every system of the file). "
             "simulate and export-sbml take one (default: the file's only system)."),
          tr("NAME")},
         {{QStringLiteral("o"), QStringLiteral("out")},
          tr("The folder that receives the design (default: %1).").arg(defaultOutputFolder()),
          tr("DIR"), defaultOutputFolder()},
         {{QStringLiteral("p"), QStringLiteral("patterns")},
          tr("The folder of the pattern files (default: %1).").arg(defaultPatternFolder()),
          tr("DIR"), defaultPatternFolder()}});
    addSimulateOptions(parser);
    addSpiceOptions(parser);
}

std::optional<int> parseShared(QCommandLineParser &parser, const QStringList &arguments,
                               QTextStream &err)
{
    if (!parser.parse(arguments)) {
        err << shown_text::shown(parser.errorText()) << Qt::endl;
        return kUsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(kDone);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    return std::nullopt;
}

int sharedUsageError(const QString &problem, QTextStream &err)
{
    err << problem << Qt::endl << usageLines() << Qt::endl;
    return kUsageError;
}

int commandAndFileMissing(QTextStream &err)
{
    return sharedUsageError(tr("Give a command, %1, and one model file.").arg(commandNames()),
                            err);
}

QString foreignOptions(const QCommandLineParser &parser, bool generating)
{
    if (!generating
        && (parser.isSet(QStringLiteral("system")) || parser.isSet(QStringLiteral("out"))
            || parser.isSet(QStringLiteral("patterns"))))
        return tr("check takes no --system, --out or --patterns.");
    if (simulateOptionsSet(parser))
        return tr("Only simulate and spice take --csv, --png or --drive.");
    if (spiceOptionsSet(parser))
        return tr("Only spice takes --netlist or --run.");
    return {};
}

} // namespace cli
