#include "cli/scan_command.h"

#include "analyse/scan.h"
#include "analyse/tables.h"
#include "cli/analysis_support.h"
#include "cli/commands.h"
#include "cli/process_ranks.h"
#include "cli/simulate_command.h"
#include "cli/system_choice.h"
#include "model/number_text.h"
#include "plot/analysis_pictures.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tolvane-cli", text, nullptr, n);
}



// "R1:Ka=0.01:10:25:log" against the network; the reason when it is not one.
std::optional<analyse::ScanAxis> axisOf(const kinetics::Network &network, const QString &text,
                                        QString *error)
{
    const int equals = text.lastIndexOf(QLatin1Char('='));
    const QStringList grid = text.mid(equals + 1).split(QLatin1Char(':'));
    bool ok_from = false, ok_to = false, ok_points = false;
    analyse::ScanAxis axis;
    if (equals > 0 && (grid.size() == 3 || grid.size() == 4)) {
        axis.from = grid[0].toDouble(&ok_from);
        axis.to = grid[1].toDouble(&ok_to);
        axis.points = grid[2].toInt(&ok_points);
    }
    const bool spacing = grid.size() == 3 || grid.value(3) == QLatin1String("log")
                         || grid.value(3) == QLatin1String("lin");
    if (!ok_from || !ok_to || !ok_points || !spacing) {
        *error = tr("--vary %1 is not SETTING=FROM:TO:POINTS, with :log or :lin after it "
                    "when asked.")
                     .arg(shown_text::shown(text));
        return std::nullopt;
    }
    axis.logarithmic = grid.value(3) == QLatin1String("log");
    axis.setting = analyse::settingOf(network, text.left(equals).toStdString(), error);
    if (!error->isEmpty())
        return std::nullopt;
    return axis;
}

int scan(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ProcessRanks ranks;
    QTextStream &complaint = ranks.complaints(err);

    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system (default: the file's only system)."),
                                           tr("NAME"));
    const QCommandLineOption vary_option(
        QStringLiteral("vary"),
        tr("A setting and its grid: REACTION:CONSTANT, init:SPECIES or drive:SPECIES, then "
           "=FROM:TO:POINTS and :log for a logarithmic grid; once or twice."),
        tr("SETTING=FROM:TO:POINTS[:log]"));
    const QCommandLineOption readout_option(
        QStringLiteral("readout"),
        tr("What each point reads: final, steady, max, min, period or amplitude (default final)."),
        tr("READOUT"), QStringLiteral("final"));
    const QCommandLineOption species_option(
        QStringLiteral("species"), tr("A species to read out (default: every species)."),
        tr("NAME"));
    const QCommandLineOption csv_option(QStringLiteral("csv"),
                                        tr("The CSV file that receives the table."),
                                        tr("OUT.csv"));
    const QCommandLineOption png_option(
        QStringLiteral("png"),
        tr("The PNG file that receives the plot: a curve of each species over one setting, a "
           "heat map of the first species read out over two."),
        tr("OUT.png"));
    parser.addOptions({system_option, vary_option, readout_option, species_option, csv_option,
                       png_option});
    if (!parser.parse(arguments))
        return analysisUsage(parser.errorText(), usageLine(scanCommand), complaint);
    if (parser.positionalArguments().size() != 2 || parser.values(system_option).size() > 1
        || !parser.isSet(csv_option))
        return analysisUsage(tr("scan takes one model file, at most one --system and --csv."),
                             usageLine(scanCommand), complaint);
    analyse::Scan plan;
    if (!analyse::readoutOf(parser.value(readout_option).toStdString(), &plan.readout))
        return analysisUsage(tr("--readout takes final, steady, max, min, period or amplitude."),
                             usageLine(scanCommand), complaint);

    NetworkToRun run = networkToRun(parser.positionalArguments().at(1),
                                    parser.value(system_option), parser.isSet(png_option),
                                    complaint);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    const kinetics::Network &network = run.network;
    QString error;
    for (const QString &text : parser.values(vary_option)) {
        const auto axis = axisOf(network, text, &error);
        if (!axis) {
            complaint << tr("system %1: %2").arg(system, error) << Qt::endl;
            return kRefused;
        }
        plan.axes.push_back(*axis);
    }
    plan.species = readoutStates(network, parser.values(species_option), &error);
    if (error.isEmpty())
        error = analyse::scanProblem(plan);
    if (!error.isEmpty()) {
        complaint << tr("system %1: %2").arg(system, error) << Qt::endl;
        return kRefused;
    }

    const InterruptCatcher catcher;
    const std::size_t points = plan.pointCount(), width = plan.species.size();
    std::vector<double> mine;
    for (std::size_t i = 0; i < points && !InterruptCatcher::flag(); ++i)
        if (ranks.owns(i)) {
            const std::vector<double> values =
                analyse::scanPoint(network, plan, i, &InterruptCatcher::flag());
            mine.insert(mine.end(), values.begin(), values.end());
        }
    if (ranks.anyRank(InterruptCatcher::flag()))
        return ranks.leads() ? interruptedRun(system, err) : kInterrupted;
    const std::vector<double> all = ranks.gather(mine, points, width);
    if (!ranks.leads())
        return kDone;

    const QByteArray table = analyse::scanTable(network, plan, all);
    const auto missing = std::count_if(all.begin(), all.end(), [](double v) { return std::isnan(v); });
    if (missing > 0)
        out << tr("system %1: %2 readouts found nothing (left empty)").arg(system).arg(missing)
            << Qt::endl;
    const QString path = parser.value(csv_option);
    const QString done = tr("system %1: %2 points on %n process(es) written to %3", ranks.size())
                             .arg(system)
                             .arg(points)
                             .arg(shown_text::shown(QDir::toNativeSeparators(path)));
    std::vector<PendingFile> files;
    QString problem = pendTable(path, table, done, files);
    if (problem.isEmpty() && parser.isSet(png_option)) {
        const QByteArray picture =
            plan.axes.size() == 1
                ? plot::chartPng(plot::curveChart(plot::scanCurves(system, network, plan, all)),
                                 plot::kPictureSize)
                : plot::imagePng(plot::heatMapImage(plot::scanHeatMap(system, network, plan, all, 0),
                                                    plot::kPictureSize));
        problem = pendPicture(system, picture, parser.value(png_option), files);
    }
    if (!problem.isEmpty())
        return failedWrite(system, problem, err);
    return commitFiles(system, files, out, err);
}

} // namespace

const Command scanCommand{
    "scan",
    "MODEL.json [--system NAME] --vary SETTING=FROM:TO:POINTS[:log] [--vary ...] "
    "[--readout final|steady|max|min|period|amplitude] [--species NAME]... --csv OUT.csv "
    "[--png OUT.png]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "reads the system out over a grid of one or two settings\n"
                      "(a constant, an initial value, a drive level); under\n"
                      "mpirun the points are shared among the ranks"),
    CommandOptions::Own, scan};

} // namespace cli
