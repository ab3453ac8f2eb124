// tolvane-cli: the generator without a window.
//   tolvane-cli generate MODEL.json [--system NAME]... [--out DIR] [--patterns DIR]
//   tolvane-cli check MODEL.json
//   tolvane-cli simulate MODEL.json [--system NAME] [--csv OUT.csv] [--png OUT.png]
//   tolvane-cli spice MODEL.json [--system NAME] [--netlist OUT.cir] [--run] [--csv OUT.csv]
//                     [--png OUT.png]
//   tolvane-cli export-sbml MODEL.json [--system NAME] -o OUT.xml
//   tolvane-cli import-sbml IN.xml -o MODEL.json [--partial]
//   tolvane-cli diagram MODEL.json [--system NAME] -o OUT.svg|png
//   tolvane-cli steady-state|scan|ensemble|sensitivity MODEL.json [--system NAME] ... --csv OUT.csv

#include "cli/commands.h"
#include "cli/diagram_command.h"
#include "cli/ensemble_command.h"
#include "cli/sbml_commands.h"
#include "cli/scan_command.h"
#include "cli/sensitivity_command.h"
#include "cli/simulate_command.h"
#include "cli/spice_command.h"
#include "cli/steady_state_command.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const kGenerate = "generate";
const char *const kCheck = "check";
// Every command, for the usage lines.
const char *const kCommands =
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "generate, check, simulate, spice, export-sbml, import-sbml, diagram, "
                      "steady-state, scan, ensemble or sensitivity");
const char *const kCommandSyntax = "generate|check|simulate|spice|export-sbml|import-sbml|diagram|"
                                   "steady-state|scan|ensemble|sensitivity";

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

} // namespace

int main(int argc, char *argv[])
{
    const auto application = cli::makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvane-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (const auto status = cli::runSbmlCommand(QCoreApplication::arguments(), out, err))
        return *status;
    if (const auto status = cli::runDiagramCommand(QCoreApplication::arguments(), out, err))
        return *status;
    for (const auto command : {cli::runSteadyStateCommand, cli::runScanCommand,
                               cli::runEnsembleCommand, cli::runSensitivityCommand})
        if (const auto status = command(QCoreApplication::arguments(), out, err))
            return *status;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr("Writes the VHDL-AMS design of the systems of a Tolvane model file.\n\n"
           "  generate MODEL.json  writes the systems named with --system, or every system\n"
           "                       of the file, exactly as the window would\n"
           "  check MODEL.json     checks the file and every system of it, writing nothing\n"
           "  simulate MODEL.json  simulates the system named with --system (or the file's\n"
           "                       only system) and writes its samples with --csv and its\n"
           "                       plot with --png; Ctrl+C stops it and writes nothing\n"
           "  spice MODEL.json     writes the system's SPICE netlist with --netlist, runs it\n"
           "                       in ngspice with --run, and writes the node voltages with\n"
           "                       --csv and their plot with --png\n"
           "  export-sbml MODEL.json [--system NAME] -o OUT.xml\n"
           "                       writes one system (the file's only one when no --system\n"
           "                       is given) as SBML Level 3 Version 2\n"
           "  import-sbml IN.xml -o MODEL.json [--partial]\n"
           "                       reads SBML Level 2 or 3 into a model file; what cannot be\n"
           "                       imported is listed, and nothing is written without --partial\n"
           "  diagram MODEL.json [--system NAME] -o OUT.svg|OUT.png\n"
           "                       draws the model's regulation network, marking the\n"
           "                       system's reactions and driven species when one is named\n"
           "  steady-state MODEL.json [--starts N] [--from-run] [--csv OUT.csv]\n"
           "                       finds the system's steady states and their stability\n"
           "  scan MODEL.json --vary SETTING=FROM:TO:POINTS[:log] [--readout R] --csv OUT.csv\n"
           "                       reads one or two settings' grid out (under mpirun, shared\n"
           "                       among the ranks)\n"
           "  ensemble MODEL.json --runs N [--seed S] [--volume V] --csv OUT.csv\n"
           "                       stochastic runs' mean, deviation and bands (under mpirun,\n"
           "                       shared among the ranks)\n"
           "  sensitivity MODEL.json --csv OUT.csv\n"
           "                       each species' sensitivity to each constant over the run;\n"
           "                       each of these four takes --help for its options\n\n"
           "Exit status: 0 when everything asked was done, 1 when a system was refused or an\n"
           "import left parts out, 2 for a usage error or a file that cannot be read, 130\n"
           "when Ctrl+C stopped a simulation."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), tr(kCommands),
                                 QLatin1String(kCommandSyntax));
    parser.addPositionalArgument(QStringLiteral("model"), tr("the model file"),
                                 QStringLiteral("MODEL.json"));
    const QCommandLineOption system_option(
        {QStringLiteral("s"), QStringLiteral("system")},
        tr("A system to generate; may be repeated (default: every system of the file). "
           "simulate and export-sbml take one (default: the file's only system)."),
        tr("NAME"));
    const QCommandLineOption out_option(
        {QStringLiteral("o"), QStringLiteral("out")},
        tr("The folder that receives the design (default: %1).").arg(cli::defaultOutputFolder()),
        tr("DIR"), cli::defaultOutputFolder());
    const QCommandLineOption patterns_option(
        {QStringLiteral("p"), QStringLiteral("patterns")},
        tr("The folder of the pattern files (default: %1).").arg(cli::defaultPatternFolder()),
        tr("DIR"), cli::defaultPatternFolder());
    parser.addOptions({system_option, out_option, patterns_option});
    cli::addSimulateOptions(parser);
    cli::addSpiceOptions(parser);

    if (!parser.parse(QCoreApplication::arguments())) {
        err << shown_text::shown(parser.errorText()) << Qt::endl;
        return cli::kUsageError;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(cli::kDone);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    if (command == QLatin1String(cli::kSimulate))
        return cli::simulateFromArguments(parser, out, err);
    if (command == QLatin1String(cli::kSpice))
        return cli::spiceFromArguments(parser, out, err);
    const bool generating = command == QLatin1String(kGenerate);
    QString usage_error;
    if (positional.size() != 2 || (!generating && command != QLatin1String(kCheck)))
        usage_error = tr("Give a command, %1, and one model file.").arg(tr(kCommands));
    else if (!generating
             && (parser.isSet(system_option) || parser.isSet(out_option)
                 || parser.isSet(patterns_option)))
        usage_error = tr("check takes no --system, --out or --patterns.");
    else if (cli::simulateOptionsSet(parser))
        usage_error = tr("Only simulate and spice take --csv or --png.");
    else if (cli::spiceOptionsSet(parser))
        usage_error = tr("Only spice takes --netlist or --run.");
    if (!usage_error.isEmpty()) {
        err << usage_error << Qt::endl
            << tr("Usage: %1 generate|check|simulate|spice|export-sbml MODEL.json [options],\n"
                  "       %1 import-sbml IN.xml -o MODEL.json [--partial]; see --help.")
                   .arg(QCoreApplication::applicationName())
            << Qt::endl;
        return cli::kUsageError;
    }

    if (!generating)
        return cli::check(positional.at(1), out, err);
    return cli::generate({positional.at(1), parser.values(system_option),
                          parser.value(out_option), parser.value(patterns_option)},
                         out, err);
}
