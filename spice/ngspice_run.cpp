#include "spice/ngspice_run.h"

#include "kinetics/sampling.h"
#include "simulate/simulation.h"

#include <ngspice/sharedspice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <limits>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace spice {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("spice", text);
}

// The start-up file ngspice reads from the working folder.
const char *const kFolderStartupFile = ".spiceinit";
// How often a waiting run looks at its cancel flag.
constexpr std::chrono::milliseconds kCancelPoll{20};
// A computed time point this close to a sample (as a share of the simulated
// time) is that sample: ngspice stops on the clock's corners exactly.
constexpr double kSampleMatch = 1.0e-12;


// Turns ngspice's computed points, as they come, into the samples: each
// sample on the straight line between the points around its time. Only the
// last point is kept, so memory grows with the samples, not with ngspice's
// steps.
class Sampler
{
public:
    Sampler(const kinetics::Network &network, const spice_netlist::Netlist &netlist,
            simulate::ResultTable *table)
        : table(table)
    {
        const std::vector<double> samples =
            kinetics::sampleTimes(network.step_time, network.sim_time);
        table->times = samples;
        const double match = kSampleMatch * network.sim_time;
        const double edge = spice_netlist::switchEdge(network);
        const std::vector<double> switches = network.jumpTimes();
        for (const double t : samples) {
            // A switch takes effect at its own time, as the preview has it; in
            // the circuit it ramps over its edge, so a driven species reads
            // its new level at the edge's end.
            const auto at = std::lower_bound(switches.begin(), switches.end(), t - match);
            const bool switching = at != switches.end() && *at <= t + match;
            plain.times.push_back(t);
            driven.times.push_back(switching ? t + edge : t);
        }
        for (std::size_t c = 0; c < table->columns.size(); ++c) {
            const std::size_t state = *network.stateIndex(table->columns[c]);
            names.push_back(netlist.nodes[state]);
            const bool is_driven = network.states[state].kind == kinetics::StateKind::Driven;
            (is_driven ? driven : plain).columns.push_back(c);
        }
        table->values.assign(samples.size() * table->columns.size(), 0.0);
        index.assign(names.size(), -1);
    }

    // The places of the time and of each column among ngspice's vectors.
    void find(const vecinfoall &info)
    {
        for (int i = 0; i < info.veccount; ++i) {
            std::string name = info.vecs[i]->vecname;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (name.size() > 3 && name.compare(0, 2, "v(") == 0 && name.back() == ')')
                name = name.substr(2, name.size() - 3);
            if (name == "time")
                time_index = i;
            for (std::size_t c = 0; c < names.size(); ++c)
                if (names[c] == name)
                    index[c] = i;
        }
    }

    void take(const vecvaluesall &point)
    {
        if (time_index < 0 || time_index >= point.veccount)
            return;
        const double t = point.vecsa[time_index]->creal;
        current.resize(index.size());
        for (std::size_t c = 0; c < index.size(); ++c)
            current[c] = index[c] >= 0 && index[c] < point.veccount
                             ? point.vecsa[index[c]]->creal
                             : std::nan("");
        if (!has_previous || t <= previous_time) {
            previous = current;
            previous_time = t;
            has_previous = true;
            if (points == 0)
                fill(plain, t, t), fill(driven, t, t);
            ++points;
            return;
        }
        fill(plain, previous_time, t);
        fill(driven, previous_time, t);
        previous.swap(current);
        previous_time = t;
        ++points;
    }

    // After the run: the samples past the last point, when that point is
    // the end within rounding; false, with why, otherwise.
    bool finish(double end, QString *problem)
    {
        if (!has_previous || previous_time < end * (1.0 - 1.0e-9)) {
            *problem = tr("it stopped at time %1 of %2.")
                           .arg(has_previous ? previous_time : 0.0)
                           .arg(end);
            return false;
        }
        for (std::size_t c = 0; c < index.size(); ++c)
            if (index[c] < 0) {
                *problem = tr("it gave no values of species %1.")
                               .arg(QString::fromStdString(table->columns[c]));
                return false;
            }
        fill(plain, previous_time, std::numeric_limits<double>::infinity());
        fill(driven, previous_time, std::numeric_limits<double>::infinity());
        if (!std::isnan(bad_time)) {
            *problem = tr("it gave a value that is not a number at time %1.").arg(bad_time);
            return false;
        }
        return true;
    }

private:
    // Samples of some columns, and the times they are read at.
    struct Group
    {
        std::vector<double> times;
        std::vector<std::size_t> columns;
        std::size_t next = 0;
    };

    // The samples of `group` up to `t`, on the line from the previous point to
    // the current one (the previous alone past the last point).
    void fill(Group &group, double from, double t)
    {
        const std::size_t width = table->columns.size();
        while (group.next < group.times.size() && group.times[group.next] <= t) {
            const double q = group.times[group.next];
            const bool line = std::isfinite(t) && t > from && q > from;
            const double share = line ? (q - from) / (t - from) : 0.0;
            for (const std::size_t c : group.columns) {
                const double v = line ? previous[c] + share * (current[c] - previous[c])
                                      : previous.empty() ? current[c] : previous[c];
                if (!std::isfinite(v) && std::isnan(bad_time))
                    bad_time = table->times[group.next];
                table->values[group.next * width + c] = v;
            }
            ++group.next;
        }
    }

    simulate::ResultTable *table;
    std::vector<std::string> names; // per column: its node
    std::vector<int> index;         // per column: its place among ngspice's vectors
    int time_index = -1;
    Group plain;
    Group driven;
    std::vector<double> previous, current;
    double previous_time = 0.0;
    bool has_previous = false;
    std::size_t points = 0;
    double bad_time = std::nan("");
};

// What ngspice's callbacks report, for the run in progress.
struct Engine
{
    // One run at a time. ngspice keeps a single circuit, a single list of
    // plots and a single background thread for the whole process, and its
    // callbacks carry no handle of the run they belong to: two runs at once
    // would load over each other's circuit and read each other's vectors.
    std::mutex run;
    bool started = false;

    // Guards what the callbacks write, from ngspice's threads.
    std::mutex reported;
    std::condition_variable changed;
    bool thread_ended = false;
    QStringList log;
    QStringList errors;
    std::function<void(double)> progress;
    Sampler *sampler = nullptr; // the run's, while it runs
};

Engine &engine()
{
    static Engine e;
    return e;
}

// Each line comes as "stdout text" or "stderr text".
int onText(char *text, int, void *)
{
    QString line = QString::fromLocal8Bit(text);
    bool error = false;
    if (line.startsWith(QLatin1String("stderr "))) {
        error = true;
        line.remove(0, 7);
    } else if (line.startsWith(QLatin1String("stdout "))) {
        line.remove(0, 7);
    }
    Engine &e = engine();
    std::lock_guard<std::mutex> hold(e.reported);
    e.log << line;
    if (error)
        e.errors << line;
    return 0;
}

// "tran: 42.5%".
int onStatus(char *text, int, void *)
{
    const QString status = QString::fromLocal8Bit(text);
    const int colon = status.indexOf(':');
    const int percent = status.indexOf('%');
    if (colon < 0 || percent < colon)
        return 0;
    bool ok = false;
    const double done = status.mid(colon + 1, percent - colon - 1).trimmed().toDouble(&ok);
    Engine &e = engine();
    std::function<void(double)> progress;
    {
        std::lock_guard<std::mutex> hold(e.reported);
        progress = e.progress;
    }
    if (ok && progress)
        progress(std::min(1.0, std::max(0.0, done / 100.0)));
    return 0;
}

// ngspice asks to be unloaded after a fatal error or "quit": the library
// stays, and the run reports what it printed.
int onExit(int status, NG_BOOL, NG_BOOL, int, void *)
{
    Engine &e = engine();
    std::lock_guard<std::mutex> hold(e.reported);
    e.errors << tr("ngspice stopped with status %1.").arg(status);
    return 0;
}

// Called with true when the background thread has ended.
int onThread(NG_BOOL not_running, int, void *)
{
    if (!not_running)
        return 0;
    Engine &e = engine();
    {
        std::lock_guard<std::mutex> hold(e.reported);
        e.thread_ended = true;
    }
    e.changed.notify_all();
    return 0;
}

// The vectors of the run about to start.
int onInit(pvecinfoall info, int, void *)
{
    Engine &e = engine();
    std::lock_guard<std::mutex> hold(e.reported);
    if (e.sampler && info)
        e.sampler->find(*info);
    return 0;
}

// Each point ngspice accepts, with every vector's value there.
int onData(pvecvaluesall point, int, int, void *)
{
    Engine &e = engine();
    std::lock_guard<std::mutex> hold(e.reported);
    if (e.sampler && point)
        e.sampler->take(*point);
    return 0;
}

int command(const char *text)
{
    std::string copy(text);
    return ngSpice_Command(&copy[0]);
}

QString errorLines(const QStringList &errors)
{
    return errors.isEmpty() ? tr("ngspice gave no reason.") : errors.join('\n');
}

class Run
{
public:
    Run(const spice_netlist::Netlist &netlist, const kinetics::Network &network,
        const std::string &system, const Options &options)
        : netlist(netlist), network(network), system(QString::fromStdString(system)),
          options(options)
    {
    }

    Outcome go()
    {
        Engine &e = engine();
        std::lock_guard<std::mutex> one_run(e.run);
        if (!e.started) {
            // ngspice sources a .spiceinit of the working folder as it starts,
            // and such a file may run any ngspice command, the shell's
            // included: a folder's own file must not decide what a run does.
            if (QFileInfo::exists(QLatin1String(kFolderStartupFile))) {
                Outcome refused;
                refused.message =
                    tr("ngspice was not started for system %1: the working folder %2 holds a "
                       "%3 file, whose commands ngspice would run. Run from another folder.")
                        .arg(system, QDir::currentPath(), QLatin1String(kFolderStartupFile));
                return refused;
            }
            ngSpice_Init(onText, onStatus, onExit, onData, onInit, onThread, nullptr);
            e.started = true;
        }
        {
            std::lock_guard<std::mutex> hold(e.reported);
            e.log.clear();
            e.errors.clear();
            e.thread_ended = false;
            e.progress = options.progress;
        }
        load();
        Outcome outcome = simulate();
        {
            std::lock_guard<std::mutex> hold(e.reported);
            outcome.log = e.log;
            e.progress = nullptr;
        }
        command("remcirc");
        command("destroy all");
        return outcome;
    }

private:
    bool load()
    {
        std::vector<std::string> lines = netlist.lines;
        std::vector<char *> array;
        for (std::string &line : lines)
            array.push_back(&line[0]);
        array.push_back(nullptr);
        const int status = ngSpice_Circ(array.data());
        Engine &e = engine();
        std::lock_guard<std::mutex> hold(e.reported);
        // ngspice warns on the same stream; only its errors refuse a circuit.
        const bool refused =
            status != 0 || !e.errors.filter(QLatin1String("error"), Qt::CaseInsensitive).isEmpty();
        if (!refused)
            return true;
        refusal = tr("ngspice refused the circuit of system %1:\n%2")
                      .arg(system, errorLines(e.errors));
        return false;
    }

    Outcome simulate()
    {
        Outcome outcome;
        if (!refusal.isEmpty()) {
            outcome.message = refusal;
            return outcome;
        }
        Engine &e = engine();
        outcome.table = simulate::emptyTable(network, options.messengers);
        Sampler sampler(network, netlist, &outcome.table);
        {
            std::lock_guard<std::mutex> hold(e.reported);
            e.sampler = &sampler;
        }
        // The samples come from the data callback: ngspice keeps no vectors.
        command("save none");
        command("bg_run");
        bool cancelled = false;
        {
            std::unique_lock<std::mutex> hold(e.reported);
            while (!e.thread_ended) {
                e.changed.wait_for(hold, kCancelPoll);
                if (!cancelled && options.cancel && options.cancel->load()) {
                    cancelled = true;
                    hold.unlock();
                    command("bg_halt");
                    hold.lock();
                }
                // A run that never started its thread ends here too.
                if (!e.thread_ended && !ngSpice_running()) {
                    hold.unlock();
                    std::this_thread::sleep_for(kCancelPoll);
                    hold.lock();
                    if (!ngSpice_running())
                        break;
                }
            }
        }
        QStringList errors;
        {
            std::lock_guard<std::mutex> hold(e.reported);
            e.sampler = nullptr;
            errors = e.errors;
        }
        if (cancelled) {
            outcome.table = {};
            outcome.status = Outcome::Status::Cancelled;
            return outcome;
        }
        QString problem;
        if (!sampler.finish(network.sim_time, &problem)) {
            outcome.table = {};
            outcome.message = tr("ngspice could not simulate system %1: %2\n%3")
                                  .arg(system, problem, errorLines(errors));
            return outcome;
        }
        outcome.status = Outcome::Status::Finished;
        return outcome;
    }

    const spice_netlist::Netlist &netlist;
    const kinetics::Network &network;
    const QString system;
    const Options &options;
    QString refusal;
};

} // namespace

double differenceFloor(const kinetics::Network &network)
{
    return kDifferenceShare * kinetics::concentrationScale(network);
}

std::optional<Difference> largestDifference(const simulate::ResultTable &a,
                                            const simulate::ResultTable &b, double floor)
{
    std::optional<Difference> largest;
    const std::size_t rows = std::min(a.rowCount(), b.rowCount());
    for (std::size_t ca = 0; ca < a.columns.size(); ++ca) {
        const std::optional<std::size_t> cb = b.column(a.columns[ca]);
        if (!cb)
            continue;
        for (std::size_t row = 0; row < rows; ++row) {
            const double x = a.at(row, ca), y = b.at(row, *cb);
            const double d =
                std::abs(x - y) / std::max({std::abs(x), std::abs(y), floor});
            if (!largest || d > largest->relative)
                largest = Difference{d, a.columns[ca], a.times[row]};
        }
    }
    return largest;
}

Outcome run(const kinetics::Network &network, const std::string &system, const Options &options)
{
    return runNetlist(spice_netlist::write(network, system), network, system, options);
}

Outcome runNetlist(const spice_netlist::Netlist &netlist, const kinetics::Network &network,
                   const std::string &system, const Options &options)
{
    return Run(netlist, network, system, options).go();
}

} // namespace spice
