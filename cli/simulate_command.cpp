#include "cli/simulate_command.h"

#include "cli/drive_option.h"

#include "backends/plot_picture.h"
#include "backends/registry.h"
#include "cli/diagram_command.h"
#include "cli/export_command.h"
#include "cli/shared_options.h"
#include "cli/system_choice.h"
#include "simulate/simulation.h"
#include "simulate/traces.h"
#include "io/whole_file.h"

#include "model/shown_text.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cstring>
#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

const char *const kCsvOption = "csv";
const char *const kPngOption = "png";
const char *const kDriveOption = "drive";

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

// What the XDG base directory rules ask of a runtime folder: ours alone.
bool usableRuntimeFolder(const QByteArray &path)
{
    struct stat status = {};
    return !path.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(path))
           && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

// The GUI application looks up the runtime folder while it starts (to tell
// whether it runs in a sandbox), and warns when the environment names none
// or one it may not use, as on a server or under sudo. The offscreen picture
// keeps nothing there, so a private folder of this process's, removed at
// exit, stands in for it.
void provideRuntimeFolder()
{
    if (usableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR")))
        return;
    static QTemporaryDir stand_in(QDir::tempPath() + QStringLiteral("/tolvane-cli-runtime-XXXXXX"));
    if (stand_in.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(stand_in.path()));
}

bool asksForPicture(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], diagramCommand.name) == 0)
        return true;
    if (argc > 2 && std::strcmp(argv[1], exportCommand.name) == 0) {
        const backends::BackEnd *format = backends::find(QString::fromLocal8Bit(argv[2]));
        if (format && format->draws)
            return true;
    }
    // ensemble's --histogram is a picture too.
    for (const char *name : {kPngOption, "histogram"}) {
        const std::string option = std::string("--") + name;
        for (int i = 1; i < argc; ++i)
            if (argv[i] == option
                || std::strncmp(argv[i], (option + "=").c_str(), option.size() + 1) == 0)
                return true;
    }
    return false;
}

// Ctrl+C asks the run to stop; it then drops what it was writing.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void noteInterrupt(int)
{
    interrupted.store(true);
}

// The share of the run done, on one line rewritten in place; only on a
// terminal, so logs and pipes get none of it.
class TerminalProgress
{
public:
    TerminalProgress(const QString &system, QTextStream &err)
        : shown(isatty(STDERR_FILENO) == 1), system(system), err(err)
    {
    }
    ~TerminalProgress()
    {
        if (shown && !line.isEmpty())
            err << '\r' << QString(line.size(), QLatin1Char(' ')) << '\r' << Qt::flush;
    }
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void show(double share)
    {
        const int percent = int(share * 100.0);
        if (!shown || percent == last_percent)
            return;
        last_percent = percent;
        line = tr("system %1: simulating, %2%").arg(system).arg(percent);
        err << '\r' << line << Qt::flush;
    }

private:
    const bool shown;
    const QString system;
    QTextStream &err;
    QString line;
    int last_percent = -1;
};

ExitStatus usageError(const QString &text, QTextStream &err)
{
    err << text << Qt::endl << usageLine(simulateCommand) << Qt::endl;
    return kUsageError;
}

} // namespace

InterruptCatcher::InterruptCatcher()
{
    interrupted.store(false);
    struct sigaction action = {};
    action.sa_handler = noteInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
}

InterruptCatcher::~InterruptCatcher()
{
    sigaction(SIGINT, &previous, nullptr);
}

const std::atomic<bool> &InterruptCatcher::flag()
{
    return interrupted;
}

QByteArray drawPicture(const QString &system, simulate::Traces traces)
{
    return backends::drawPlotPicture(system, std::move(traces));
}

QString pendPicture(const QString &system, const QByteArray &bytes, const QString &path,
                    std::vector<PendingFile> &files)
{
    if (bytes.isEmpty())
        return whole_file::failure(path, tr("the picture could not be encoded"));
    const auto picture = std::make_shared<whole_file::Writer>(path);
    if (const QString problem = picture->open(); !problem.isEmpty())
        return problem;
    picture->write(bytes);
    const QString shown = shown_text::shown(QDir::toNativeSeparators(path));
    files.push_back({path, tr("system %1: plot written to %2").arg(system, shown),
                     [picture] { return picture->commit(); }});
    return {};
}

int failedWrite(const QString &system, const QString &error, QTextStream &err)
{
    // A write that Ctrl+C broke off (a FIFO's open, say) is the interrupt.
    if (interrupted.load())
        return interruptedRun(system, err);
    err << error << Qt::endl;
    return kRefused;
}

int commitFiles(const QString &system, const std::vector<PendingFile> &files, QTextStream &out,
                QTextStream &err)
{
    QStringList written;
    const auto interruptedAt = [&](std::size_t first_left) {
        if (written.isEmpty())
            return interruptedRun(system, err);
        QStringList left;
        for (std::size_t j = first_left; j < files.size(); ++j)
            left << shown_text::shown(QDir::toNativeSeparators(files[j].path));
        err << tr("system %1: interrupted; %2 written, %3 not")
                   .arg(system, written.join(QStringLiteral(", ")), left.join(QStringLiteral(", ")))
            << Qt::endl;
        return int(kInterrupted);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (interrupted.load())
            return interruptedAt(i);
        if (const QString error = files[i].commit(); !error.isEmpty()) {
            if (interrupted.load())
                return interruptedAt(i);
            err << error << Qt::endl;
            return kRefused;
        }
        out << files[i].done << Qt::endl;
        written << shown_text::shown(QDir::toNativeSeparators(files[i].path));
    }
    return kDone;
}

// Reached before anything was committed, so there is nothing to take back.
int interruptedRun(const QString &system, QTextStream &err)
{
    err << tr("system %1: interrupted; nothing written").arg(system) << Qt::endl;
    return kInterrupted;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!asksForPicture(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    provideRuntimeFolder();
    return std::make_unique<QApplication>(argc, argv);
}

void addSimulateOptions(QCommandLineParser &parser)
{
    parser.addOptions(
        {{QLatin1String(kCsvOption),
          tr("simulate: the CSV file that receives the samples (time, then one column per "
             "species)."),
          tr("OUT.csv")},
         {QLatin1String(kPngOption), tr("simulate: the PNG file that receives the plot."),
          tr("OUT.png")},
         {QLatin1String(kDriveOption),
          tr("simulate, spice: drives SPECIES, one of the system's driven species, by a schedule of "
             "FORM (counting, step, pulse, square or ramp) for this run, with the levels and "
             "times given and the others of the model file; may be repeated."),
          QLatin1String(kDriveSyntax)}});
}

bool simulateOptionsSet(const QCommandLineParser &parser)
{
    return parser.isSet(QLatin1String(kCsvOption)) || parser.isSet(QLatin1String(kPngOption))
           || parser.isSet(QLatin1String(kDriveOption));
}

namespace {

int runSimulate(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    addSharedOptions(parser);
    if (const auto status = parseShared(parser, arguments, err))
        return *status;
    const QStringList positional = parser.positionalArguments();
    const QStringList systems = parser.values(QStringLiteral("system"));
    if (positional.size() != 2)
        return usageError(tr("Give simulate one model file."), err);
    if (parser.isSet(QStringLiteral("out")) || parser.isSet(QStringLiteral("patterns")))
        return usageError(tr("simulate takes no --out or --patterns."), err);
    if (systems.size() > 1)
        return usageError(tr("simulate takes at most one --system."), err);
    const QString csv = parser.value(QLatin1String(kCsvOption));
    const QString png = parser.value(QLatin1String(kPngOption));
    if (csv.isEmpty() && png.isEmpty())
        return usageError(tr("simulate needs --csv or --png (or both)."), err);
    return simulate({positional.at(1), systems.value(0), csv, png,
                     parser.values(QLatin1String(kDriveOption))},
                    out, err);
}

} // namespace

const Command simulateCommand{
    "simulate",
    "MODEL.json [--system NAME] [--csv OUT.csv] [--png OUT.png] [--drive SPECIES=FORM,...]...",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "simulates the system named with --system (or the file's\n"
                      "only system) and writes its samples with --csv and its\n"
                      "plot with --png; Ctrl+C stops it and writes nothing"),
    CommandOptions::Shared, runSimulate};

int simulate(const SimulateOptions &options, QTextStream &out, QTextStream &err)
{
    const NetworkToRun run = networkToRun(options.model_path, options.system,
                                          !options.png.isEmpty(), err, options.drives);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    const kinetics::Network &network = run.network;

    const InterruptCatcher catcher;
    const auto messengers = simulate::Messengers::Omitted;
    const simulate::ResultTable header = simulate::emptyTable(network, messengers);
    std::optional<simulate::CsvWriter> csv;
    if (!options.csv.isEmpty()) {
        csv.emplace(options.csv, header, messengers);
        if (QString error; !csv->open(&error)) {
            return failedWrite(system, error, err);
        }
    }
    std::optional<simulate::TraceDecimator> picture;
    if (!options.png.isEmpty())
        picture.emplace(header, simulate::sampleCount(network.step_time, network.sim_time));
    std::size_t rows = 0;
    simulate::Options run_options;
    run_options.messengers = messengers;
    run_options.cancel = &interrupted;
    run_options.sample_sink = [&](double time, const double *values) {
        if (csv)
            csv->addRow(time, values);
        if (picture)
            picture->add(time, values);
        ++rows;
    };
    simulate::Outcome outcome;
    {
        TerminalProgress progress(system, err);
        run_options.progress = [&progress](double share) { progress.show(share); };
        outcome = simulate::run(network, run_options);
    }
    if (outcome.status == simulate::Outcome::Status::Cancelled)
        return interruptedRun(system, err);
    if (!outcome.finished()) {
        err << tr("system %1: %2").arg(system, outcome.message) << Qt::endl;
        return kRefused;
    }

    // Each file written out first; then all committed while Ctrl+C is honoured.
    std::vector<PendingFile> files;
    if (csv)
        files.push_back({options.csv,
                         tr("system %1: %2 samples written to %3")
                             .arg(system)
                             .arg(rows)
                             .arg(shown_text::shown(QDir::toNativeSeparators(options.csv))),
                         [&csv] {
                             QString error;
                             csv->commit(&error);
                             return error;
                         }});
    if (picture) {
        if (interrupted.load())
            return interruptedRun(system, err);
        const QString error =
            pendPicture(system, drawPicture(system, picture->take()), options.png, files);
        if (!error.isEmpty()) {
            return failedWrite(system, error, err);
        }
    }
    return commitFiles(system, files, out, err);
}

} // namespace cli
