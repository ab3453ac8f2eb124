#include "cli/ensemble_command.h"

#include "analyse/stochastic.h"
#include "analyse/tables.h"
#include "cli/analysis_support.h"
#include "cli/commands.h"
#include "cli/process_ranks.h"
#include "cli/simulate_command.h"
#include "cli/system_choice.h"
#include "model/number_text.h"
#include "plot/analysis_pictures.h"
#include "kinetics/sampling.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>

namespace cli {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tolvane-cli", text, nullptr, n);
}



constexpr long long kMaxRuns = 100000000;

std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Each species' mean and its outermost bands as lines of the plot.
int ensemble(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ProcessRanks ranks;
    QTextStream &complaint = ranks.complaints(err);

    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system (default: the file's only system)."),
                                           tr("NAME"));
    const QCommandLineOption runs_option(QStringLiteral("runs"), tr("How many runs."), tr("N"));
    const QCommandLineOption seed_option(
        QStringLiteral("seed"), tr("The ensemble's seed: the same seed gives the same runs "
                                   "(default 1)."),
        tr("S"), QStringLiteral("1"));
    const QCommandLineOption volume_option(
        QStringLiteral("volume"),
        tr("Molecules per unit of concentration: a count is the concentration times it "
           "(default 1)."),
        tr("V"), QStringLiteral("1"));
    const QCommandLineOption method_option(
        QStringLiteral("method"), tr("direct (Gillespie, exact) or tau-leap (default direct)."),
        tr("METHOD"), QStringLiteral("direct"));
    const QCommandLineOption percentiles_option(
        QStringLiteral("percentiles"), tr("The bands' percentiles (default 5,25,50,75,95)."),
        tr("P,..."), QStringLiteral("5,25,50,75,95"));
    const QCommandLineOption species_option(
        QStringLiteral("species"), tr("A species to summarise (default: every species)."),
        tr("NAME"));
    const QCommandLineOption csv_option(
        QStringLiteral("csv"), tr("The CSV file that receives mean, deviation and bands."),
        tr("OUT.csv"));
    const QCommandLineOption distribution_option(
        QStringLiteral("distribution"),
        tr("The CSV file that receives how many runs held each count at the --at times."),
        tr("OUT.csv"));
    const QCommandLineOption at_option(QStringLiteral("at"),
                                       tr("A time of the distribution; may be repeated."),
                                       tr("T"));
    const QCommandLineOption png_option(
        QStringLiteral("png"),
        tr("The PNG file that receives each species' mean with its bands: the outermost "
           "percentiles and the next ones inward."),
        tr("OUT.png"));
    const QCommandLineOption histogram_option(
        QStringLiteral("histogram"),
        tr("The PNG file that receives the histogram of the first species' molecules at the "
           "first --at time."),
        tr("OUT.png"));
    parser.addOptions({system_option, runs_option, seed_option, volume_option, method_option,
                       percentiles_option, species_option, csv_option, distribution_option,
                       at_option, png_option, histogram_option});
    const QString usage = usageLine(ensembleCommand);
    if (!parser.parse(arguments))
        return analysisUsage(parser.errorText(), usage, complaint);
    if (parser.positionalArguments().size() != 2 || parser.values(system_option).size() > 1
        || !parser.isSet(csv_option) || !parser.isSet(runs_option))
        return analysisUsage(tr("ensemble takes one model file, at most one --system, --runs "
                                "and --csv."),
                             usage, complaint);
    if ((parser.isSet(distribution_option) || parser.isSet(histogram_option))
        != parser.isSet(at_option))
        return analysisUsage(tr("--at goes with --distribution or --histogram, and each of them "
                                "needs --at."),
                             usage, complaint);
    bool ok = false;
    const long long runs = parser.value(runs_option).toLongLong(&ok);
    if (!ok || runs < 1 || runs > kMaxRuns)
        return analysisUsage(tr("--runs takes a whole number from 1 to %1, not %2.")
                                 .arg(kMaxRuns)
                                 .arg(parser.value(runs_option)),
                             usage, complaint);
    analyse::StochasticOptions options;
    options.seed = parser.value(seed_option).toULongLong(&ok);
    if (!ok)
        return analysisUsage(tr("--seed takes a whole number of 0 or more."), usage, complaint);
    const auto volume = numberOf(parser.value(volume_option));
    if (!volume)
        return analysisUsage(tr("--volume takes a number."), usage, complaint);
    options.volume = *volume;
    const QString method = parser.value(method_option);
    if (method == QLatin1String(analyse::methodName(analyse::StochasticMethod::TauLeap)))
        options.method = analyse::StochasticMethod::TauLeap;
    else if (method != QLatin1String(analyse::methodName(analyse::StochasticMethod::Direct)))
        return analysisUsage(tr("--method takes direct or tau-leap."), usage, complaint);
    std::vector<double> percentiles;
    for (const QString &p : parser.value(percentiles_option).split(QLatin1Char(','))) {
        const auto value = numberOf(p);
        if (!value || *value < 0.0 || *value > 100.0)
            return analysisUsage(tr("--percentiles takes numbers from 0 to 100."), usage,
                                 complaint);
        percentiles.push_back(*value);
    }
    std::vector<double> at;
    for (const QString &t : parser.values(at_option)) {
        const auto value = numberOf(t);
        if (!value || *value < 0.0)
            return analysisUsage(tr("--at takes a time of 0 or more."), usage, complaint);
        at.push_back(*value);
    }

    NetworkToRun run = networkToRun(parser.positionalArguments().at(1),
                                    parser.value(system_option),
                                    parser.isSet(png_option) || parser.isSet(histogram_option),
                                    complaint);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    const kinetics::Network &network = run.network;
    QString error;
    const std::vector<std::size_t> shown =
        readoutStates(network, parser.values(species_option), &error);
    for (double t : at)
        if (t > network.sim_time)
            error = tr("--at %1 lies past the simulation time, %2 s.").arg(t).arg(network.sim_time);
    // The preview's sample times and the distribution's.
    std::vector<double> times = kinetics::sampleTimes(network.step_time, network.sim_time);
    times.insert(times.end(), at.begin(), at.end());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    options.times = times;
    if (error.isEmpty())
        error = analyse::optionsProblem(network, options);
    // Each run keeps the species shown, no more, to the end.
    const std::size_t width = times.size() * shown.size();
    if (error.isEmpty())
        error = analyse::ensembleSizeProblem(double(runs), width);
    if (!error.isEmpty()) {
        complaint << tr("system %1: %2").arg(system, error) << Qt::endl;
        return kRefused;
    }

    const InterruptCatcher catcher;
    options.cancel = &InterruptCatcher::flag();
    const analyse::StochasticSimulator simulator(network, options);
    std::vector<double> mine;
    for (long long r = 0; r < runs && !InterruptCatcher::flag(); ++r)
        if (ranks.owns(std::size_t(r))) {
            const analyse::StochasticRun one = simulator.run(std::uint64_t(r));
            for (std::size_t t = 0; t < times.size(); ++t)
                for (std::size_t s : shown)
                    mine.push_back(one.values[t * network.states.size() + s]);
        }
    if (ranks.anyRank(InterruptCatcher::flag()))
        return ranks.leads() ? interruptedRun(system, err) : kInterrupted;
    const std::vector<double> all = ranks.gather(mine, std::size_t(runs), width);
    if (!ranks.leads())
        return kDone;

    std::vector<std::vector<double>> per_run(static_cast<std::size_t>(runs));
    std::vector<const std::vector<double> *> run_values;
    for (std::size_t r = 0; r < per_run.size(); ++r) {
        per_run[r].assign(all.begin() + long(r * width), all.begin() + long((r + 1) * width));
        run_values.push_back(&per_run[r]);
    }
    const analyse::EnsembleSummary summary =
        analyse::summarise(times, shown.size(), run_values, percentiles);
    const QByteArray table = analyse::ensembleTable(network, shown, summary);
    QByteArray distribution = "time,species,molecules,runs\n";
    for (double t : at) {
        const auto row = std::size_t(std::lower_bound(times.begin(), times.end(), t) - times.begin());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            std::map<double, long long> held;
            for (const std::vector<double> &values : per_run)
                ++held[std::round(values[row * shown.size() + k] * options.volume)];
            for (const auto &[molecules, count] : held)
                distribution += tableNumber(t) + ','
                                + QByteArray::fromStdString(network.states[shown[k]].name)
                                + ',' + tableNumber(molecules) + ',' + QByteArray::number(count)
                                + '\n';
        }
    }

    // Each file written out first; then all committed while Ctrl+C is honoured.
    if (InterruptCatcher::flag())
        return interruptedRun(system, err);
    std::vector<PendingFile> files;
    const QString path = parser.value(csv_option);
    QString problem = pendTable(
        path, table,
        tr("system %1: %2 %3 runs (seed %4, volume %5) on %n process(es) summarised in %6",
           ranks.size())
            .arg(system)
            .arg(runs)
            .arg(QLatin1String(analyse::methodName(options.method)))
            .arg(options.seed)
            .arg(QString::fromStdString(roundTripText(options.volume)))
            .arg(shown_text::shown(QDir::toNativeSeparators(path))),
        files);
    if (problem.isEmpty() && parser.isSet(distribution_option)) {
        const QString where = parser.value(distribution_option);
        problem = pendTable(where, distribution,
                            tr("system %1: distribution written to %2")
                                .arg(system, shown_text::shown(QDir::toNativeSeparators(where))),
                            files);
    }
    if (problem.isEmpty() && parser.isSet(png_option))
        problem = pendPicture(
            system,
            plot::chartPng(plot::bandChart(plot::ensembleBands(system, network, shown, summary)),
                           plot::kPictureSize),
            parser.value(png_option), files);
    if (problem.isEmpty() && parser.isSet(histogram_option)) {
        const auto row =
            std::size_t(std::lower_bound(times.begin(), times.end(), at.front()) - times.begin());
        std::vector<double> molecules;
        for (const std::vector<double> &values : per_run)
            molecules.push_back(std::round(values[row * shown.size()] * options.volume));
        const QString title = plot::histogramTitle(
            system, QString::fromStdString(network.states[shown.front()].name), at.front(),
            per_run.size());
        problem = pendPicture(system,
                              plot::chartPng(plot::histogramChart(title, plot::histogramOf(molecules)),
                                             plot::kPictureSize),
                              parser.value(histogram_option), files);
    }
    if (!problem.isEmpty())
        return failedWrite(system, problem, err);
    return commitFiles(system, files, out, err);
}

} // namespace

const Command ensembleCommand{
    "ensemble",
    "MODEL.json [--system NAME] --runs N [--seed S] [--volume V] "
    "[--method direct|tau-leap] [--percentiles P,...] [--species NAME]... --csv OUT.csv "
    "[--distribution OUT.csv --at T...] [--png OUT.png] [--histogram OUT.png]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "makes stochastic runs of the system and writes their\n"
                      "mean, deviation and percentile bands; under mpirun the\n"
                      "runs are shared among the ranks"),
    CommandOptions::Own, ensemble};

} // namespace cli
