#include "cli/spice_command.h"

#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/simulate_command.h"
#include "cli/system_choice.h"
#include "generate/general_reactions.h"
#include "generate/spice_netlist.h"
#include "io/whole_file.h"
#include "spice/ngspice_run.h"

#include "model/shown_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <memory>
#include <optional>
#include <vector>

namespace cli {

namespace {

const char *const kNetlistOption = "netlist";
const char *const kRunOption = "run";

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

ExitStatus usageError(const QString &text, QTextStream &err)
{
    err << text << Qt::endl << usageLine(spiceCommand) << Qt::endl;
    return kUsageError;
}

} // namespace

void addSpiceOptions(QCommandLineParser &parser)
{
    parser.addOptions(
        {{QLatin1String(kNetlistOption),
          tr("spice: the file that receives the system's SPICE netlist."), tr("OUT.cir")},
         {QLatin1String(kRunOption),
          tr("spice: runs the netlist in ngspice (implied by --csv and --png).")}});
}

bool spiceOptionsSet(const QCommandLineParser &parser)
{
    return parser.isSet(QLatin1String(kNetlistOption)) || parser.isSet(QLatin1String(kRunOption));
}

namespace {

int runSpice(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    addSharedOptions(parser);
    if (const auto status = parseShared(parser, arguments, err))
        return *status;
    const QStringList positional = parser.positionalArguments();
    const QStringList systems = parser.values(QStringLiteral("system"));
    if (positional.size() != 2)
        return usageError(tr("Give spice one model file."), err);
    if (parser.isSet(QStringLiteral("out")) || parser.isSet(QStringLiteral("patterns")))
        return usageError(tr("spice takes no --out or --patterns."), err);
    if (systems.size() > 1)
        return usageError(tr("spice takes at most one --system."), err);
    SpiceOptions options{positional.at(1),
                         systems.value(0),
                         parser.value(QLatin1String(kNetlistOption)),
                         parser.isSet(QLatin1String(kRunOption)),
                         parser.value(QStringLiteral("csv")),
                         parser.value(QStringLiteral("png")),
                         parser.values(QStringLiteral("drive"))};
    if (options.netlist.isEmpty() && !options.run && options.csv.isEmpty()
        && options.png.isEmpty())
        return usageError(tr("spice needs --netlist, --run, --csv or --png."), err);
    return spice(options, out, err);
}

} // namespace

const Command spiceCommand{
    "spice",
    "MODEL.json [--system NAME] [--netlist OUT.cir] [--run] [--csv OUT.csv] [--png OUT.png] "
    "[--drive SPECIES=FORM,...]...",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "writes the system's SPICE netlist with --netlist, runs it\n"
                      "in ngspice with --run, and writes the node voltages with\n"
                      "--csv and their plot with --png"),
    CommandOptions::Shared, runSpice};

int spice(const SpiceOptions &options, QTextStream &out, QTextStream &err)
{
    const NetworkToRun run = networkToRun(options.model_path, options.system,
                                          !options.png.isEmpty(), err, options.drives);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    if (const std::string problem = general_reactions::netlistProblem(run.network);
        !problem.empty()) {
        err << tr("system %1: %2").arg(system, QString::fromStdString(problem)) << Qt::endl;
        return kRefused;
    }
    const spice_netlist::Netlist netlist = spice_netlist::write(run.network, run.system_name);
    // Every file is written out first and committed at the end, so that
    // Ctrl+C keeps them all out until the last one is in place.
    const InterruptCatcher catcher;
    std::vector<PendingFile> files;
    if (!options.netlist.isEmpty()) {
        const auto file = std::make_shared<whole_file::Writer>(options.netlist);
        QString error = file->open();
        if (!error.isEmpty()) {
            return failedWrite(system, error, err);
        }
        file->write(QByteArray::fromStdString(netlist.text()));
        files.push_back({options.netlist,
                         tr("system %1: netlist written to %2")
                             .arg(system,
                                  shown_text::shown(QDir::toNativeSeparators(options.netlist))),
                         [file] { return file->commit(); }});
    }
    if (!options.run && options.csv.isEmpty() && options.png.isEmpty())
        return commitFiles(system, files, out, err);

    spice::Options run_options;
    run_options.messengers = simulate::Messengers::Omitted;
    run_options.cancel = &InterruptCatcher::flag();
    const spice::Outcome outcome =
        spice::runNetlist(netlist, run.network, run.system_name, run_options);
    if (outcome.status == spice::Outcome::Status::Cancelled)
        return interruptedRun(system, err);
    if (!outcome.finished()) {
        err << outcome.message << Qt::endl;
        return kRefused;
    }
    out << tr("system %1: ngspice simulated %2 samples")
               .arg(system)
               .arg(outcome.table.rowCount())
        << Qt::endl;
    std::optional<simulate::CsvWriter> csv;
    if (!options.csv.isEmpty()) {
        csv.emplace(options.csv, outcome.table, run_options.messengers);
        QString error;
        if (!csv->open(&error)) {
            return failedWrite(system, error, err);
        }
        const simulate::ResultTable &table = outcome.table;
        for (std::size_t row = 0; row < table.rowCount(); ++row)
            csv->addRow(table.times[row], table.values.data() + row * table.columns.size());
        files.push_back({options.csv,
                         tr("system %1: %2 samples written to %3")
                             .arg(system)
                             .arg(table.rowCount())
                             .arg(shown_text::shown(QDir::toNativeSeparators(options.csv))),
                         [&csv] {
                             QString error;
                             csv->commit(&error);
                             return error;
                         }});
    }
    if (!options.png.isEmpty()) {
        if (InterruptCatcher::flag().load())
            return interruptedRun(system, err);
        const QString error = pendPicture(
            system, drawPicture(system, simulate::decimate(outcome.table)), options.png, files);
        if (!error.isEmpty()) {
            return failedWrite(system, error, err);
        }
    }
    return commitFiles(system, files, out, err);
}

} // namespace cli
