#include "spice/ngspice_run.h"

#include "kinetics/sampling.h"
#include "simulate/simulation.h"

#include <ngspice/sharedspice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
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

int command(const char *text)
{
    std::string copy(text);
    return ngSpice_Command(&copy[0]);
}

// The vector's values, or nothing when ngspice has no such vector.
std::vector<double> vectorOf(const std::string &name)
{
    std::string copy(name);
    const pvector_info info = ngGet_Vec_Info(&copy[0]);
    if (!info || !info->v_realdata || info->v_length <= 0)
        return {};
    return std::vector<double>(info->v_realdata, info->v_realdata + info->v_length);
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
            ngSpice_Init(onText, onStatus, onExit, nullptr, nullptr, onThread, nullptr);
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
        if (cancelled) {
            outcome.status = Outcome::Status::Cancelled;
            return outcome;
        }
        QStringList errors;
        {
            std::lock_guard<std::mutex> hold(e.reported);
            errors = e.errors;
        }
        QString problem;
        if (!collect(&outcome.table, &problem)) {
            outcome.message = tr("ngspice could not simulate system %1: %2\n%3")
                                  .arg(system, problem, errorLines(errors));
            return outcome;
        }
        outcome.status = Outcome::Status::Finished;
        return outcome;
    }

    // The node voltages at the sample times; false, with why, when ngspice
    // stopped short or gave values that are not numbers.
    bool collect(simulate::ResultTable *table, QString *problem)
    {
        const std::vector<double> time = vectorOf("time");
        const double end = network.sim_time;
        if (time.empty() || time.back() < end * (1.0 - 1.0e-9)) {
            *problem = tr("it stopped at time %1 of %2.")
                           .arg(time.empty() ? 0.0 : time.back())
                           .arg(end);
            return false;
        }
        *table = simulate::emptyTable(network, options.messengers);
        std::vector<std::vector<double>> columns;
        std::vector<bool> driven;
        for (const std::string &name : table->columns) {
            const std::size_t state = *network.stateIndex(name);
            driven.push_back(network.states[state].kind == kinetics::StateKind::Driven);
            columns.push_back(vectorOf(netlist.nodes[state]));
            if (columns.back().size() != time.size()) {
                *problem = tr("it gave no values of species %1.").arg(QString::fromStdString(name));
                return false;
            }
        }
        const std::vector<double> samples =
            kinetics::sampleTimes(network.step_time, network.sim_time);
        const double match = kSampleMatch * end;
        const std::vector<double> switches = network.switchTimes();
        const auto switchesAt = [&](double t) {
            const auto at = std::lower_bound(switches.begin(), switches.end(), t - match);
            return at != switches.end() && *at <= t + match;
        };
        std::size_t j = 0;
        table->times = samples;
        table->values.reserve(samples.size() * columns.size());
        for (const double t : samples) {
            while (j + 1 < time.size() && time[j + 1] <= t + match)
                ++j;
            // ngspice's first steps after a corner can be shorter than `match`:
            // of the points within it, the sample is the one nearest t.
            while (j > 0 && time[j - 1] >= t - match
                   && std::abs(time[j - 1] - t) <= std::abs(time[j] - t))
                --j;
            // time[j] is the point nearest t within `match`, or the last before t.
            const bool exact = std::abs(time[j] - t) <= match || j + 1 == time.size();
            const double share = exact ? 0.0 : (t - time[j]) / (time[j + 1] - time[j]);
            // A switch takes effect at its own time, as the preview has it. ngspice
            // keeps the point at the switch with the old level and moves on with
            // the new one: a driven species, the only thing that jumps there,
            // reads its level from the next point.
            const bool switching = exact && switchesAt(t) && j + 1 < time.size();
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::vector<double> &column = columns[c];
                const double v = switching && driven[c] ? column[j + 1]
                                 : exact ? column[j]
                                         : column[j] + share * (column[j + 1] - column[j]);
                if (!std::isfinite(v)) {
                    *problem = tr("it gave a value that is not a number at time %1.").arg(t);
                    return false;
                }
                table->values.push_back(v);
            }
        }
        return true;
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
