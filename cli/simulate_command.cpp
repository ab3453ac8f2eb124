#include "cli/simulate_command.h"

#include "app/plot_window.h"
#include "io/model_file.h"
#include "kinetics/model_network.h"
#include "simulate/simulation.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QLayout>
#include <QTextStream>

#include <cstring>

namespace cli {

const char *const kSimulate = "simulate";

namespace {

const char *const kCsvOption = "csv";
const char *const kPngOption = "png";
// The picture's size in pixels.
const QSize kPictureSize(1000, 600);

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

bool asksForPicture(int argc, char **argv)
{
    const std::string option = std::string("--") + kPngOption;
    for (int i = 1; i < argc; ++i)
        if (argv[i] == option || std::strncmp(argv[i], (option + "=").c_str(), option.size() + 1) == 0)
            return true;
    return false;
}

bool writePicture(const QString &system, const simulate::ResultTable &table, const QString &path)
{
    // Never shown: the picture is rendered from the laid-out window.
    PlotWindow window(system);
    window.resize(kPictureSize);
    window.showTable(table);
    window.ensurePolished();
    window.layout()->activate();
    // The chart sizes its axis labels in its scene's pending events, and
    // only once the view has rendered at its final size.
    QCoreApplication::processEvents();
    window.grab();
    QCoreApplication::processEvents();
    return window.exportPng(path);
}

ExitStatus usageError(const QString &text, QTextStream &err)
{
    err << text << Qt::endl
        << tr("Usage: %1 simulate MODEL.json --system NAME [--csv OUT.csv] [--png OUT.png]")
               .arg(QCoreApplication::applicationName())
        << Qt::endl;
    return kUsageError;
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!asksForPicture(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
          tr("OUT.png")}});
}

bool simulateOptionsSet(const QCommandLineParser &parser)
{
    return parser.isSet(QLatin1String(kCsvOption)) || parser.isSet(QLatin1String(kPngOption));
}

ExitStatus simulateFromArguments(const QCommandLineParser &parser, QTextStream &out,
                                 QTextStream &err)
{
    const QStringList positional = parser.positionalArguments();
    const QStringList systems = parser.values(QStringLiteral("system"));
    if (positional.size() != 2)
        return usageError(tr("Give simulate one model file."), err);
    if (parser.isSet(QStringLiteral("out")) || parser.isSet(QStringLiteral("patterns")))
        return usageError(tr("simulate takes no --out or --patterns."), err);
    if (systems.size() != 1)
        return usageError(tr("simulate needs exactly one --system."), err);
    const QString csv = parser.value(QLatin1String(kCsvOption));
    const QString png = parser.value(QLatin1String(kPngOption));
    if (csv.isEmpty() && png.isEmpty())
        return usageError(tr("simulate needs --csv or --png (or both)."), err);
    return simulate({positional.at(1), systems.first(), csv, png}, out, err);
}

ExitStatus simulate(const SimulateOptions &options, QTextStream &out, QTextStream &err)
{
    model_file::Reading reading = model_file::read(options.model_path);
    if (!reading.model) {
        err << reading.error << Qt::endl;
        return kUsageError;
    }
    const Model &model = *reading.model;
    const SystemRequest *request = model.findSystem(narrow(options.system));
    if (!request || widen(narrow(options.system)) != options.system) {
        err << tr("%1 holds no system named \"%2\"")
                   .arg(shown_text::shown(QDir::toNativeSeparators(options.model_path)),
                        shown_text::shown(options.system))
            << Qt::endl;
        return kUsageError;
    }
    const kinetics::BuildResult built = kinetics::networkOf(model, *request);
    if (!built.ok()) {
        err << tr("system %1: %2").arg(options.system, built.error) << Qt::endl;
        return kRefused;
    }
    simulate::Options run_options;
    run_options.messengers = simulate::Messengers::Omitted;
    const simulate::Outcome outcome = simulate::run(built.network, run_options);
    if (!outcome.finished()) {
        err << tr("system %1: %2").arg(options.system, outcome.message) << Qt::endl;
        return kRefused;
    }
    if (!options.csv.isEmpty()) {
        QString error;
        if (!simulate::writeCsv(outcome.table, options.csv, simulate::Messengers::Omitted,
                                &error)) {
            err << error << Qt::endl;
            return kRefused;
        }
        out << tr("system %1: %2 samples written to %3")
                   .arg(options.system)
                   .arg(outcome.table.rowCount())
                   .arg(QDir::toNativeSeparators(options.csv))
            << Qt::endl;
    }
    if (!options.png.isEmpty()) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            err << tr("A picture needs the application that --png starts.") << Qt::endl;
            return kUsageError;
        }
        if (!writePicture(options.system, outcome.table, options.png)) {
            err << tr("Cannot write %1.").arg(QDir::toNativeSeparators(options.png)) << Qt::endl;
            return kRefused;
        }
        out << tr("system %1: plot written to %2")
                   .arg(options.system, QDir::toNativeSeparators(options.png))
            << Qt::endl;
    }
    return kDone;
}

} // namespace cli
