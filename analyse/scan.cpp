#include "analyse/scan.h"

#include "analyse/oscillation.h"
#include "analyse/steady_state.h"
#include "simulate/simulation.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace analyse {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("analyse", text);
}

constexpr int kMaxPoints = 1000000;

const struct
{
    Readout readout;
    const char *name;
} kReadouts[] = {
    {Readout::Final, "final"},     {Readout::Steady, "steady"},
    {Readout::Maximum, "max"},     {Readout::Minimum, "min"},
    {Readout::Period, "period"},   {Readout::Amplitude, "amplitude"},
};

} // namespace

std::vector<double> ScanAxis::values() const
{
    std::vector<double> grid;
    if (points == 1) {
        grid.push_back(from);
        return grid;
    }
    for (int i = 0; i < points; ++i) {
        const double share = double(i) / double(points - 1);
        grid.push_back(logarithmic ? std::exp(std::log(from) + share * (std::log(to) - std::log(from)))
                                   : from + share * (to - from));
    }
    // The ends exactly as given, not as the formula rounds them.
    grid.front() = from;
    grid.back() = to;
    return grid;
}

std::vector<Readout> readouts()
{
    std::vector<Readout> all;
    for (const auto &r : kReadouts)
        all.push_back(r.readout);
    return all;
}

const char *readoutName(Readout readout)
{
    for (const auto &r : kReadouts)
        if (r.readout == readout)
            return r.name;
    return "";
}

bool readoutOf(const std::string &name, Readout *readout)
{
    for (const auto &r : kReadouts)
        if (name == r.name) {
            *readout = r.readout;
            return true;
        }
    return false;
}

std::size_t Scan::pointCount() const
{
    std::size_t count = 1;
    for (const ScanAxis &axis : axes)
        count *= std::size_t(std::max(axis.points, 0));
    return count;
}

std::vector<double> Scan::pointValues(std::size_t index) const
{
    std::vector<double> values(axes.size());
    for (std::size_t k = axes.size(); k-- > 0;) {
        const auto n = std::size_t(axes[k].points);
        values[k] = axes[k].values()[index % n];
        index /= n;
    }
    return values;
}

QString scanProblem(const Scan &scan)
{
    if (scan.axes.empty() || scan.axes.size() > 2)
        return tr("A scan varies one or two settings, not %1.").arg(scan.axes.size());
    if (scan.species.empty())
        return tr("A scan needs at least one species to read out.");
    double points = 1.0;
    for (const ScanAxis &axis : scan.axes) {
        const QString name = QString::fromStdString(axis.setting.label());
        if (axis.points < 1 || (axis.points == 1 && axis.from != axis.to))
            return tr("The grid of %1 needs at least two points from %2 to %3, not %4.")
                .arg(name)
                .arg(axis.from)
                .arg(axis.to)
                .arg(axis.points);
        if (axis.logarithmic && !(axis.from > 0.0 && axis.to > 0.0))
            return tr("The logarithmic grid of %1 must lie above 0.").arg(name);
        for (double value : {axis.from, axis.to}) {
            const QString problem = valueProblem(axis.setting, value);
            if (!problem.isEmpty())
                return tr("The grid of %1 leaves its range: %2").arg(name, problem);
        }
        points *= axis.points;
    }
    if (points > kMaxPoints)
        return tr("A scan of %1 points is more than the %2 it may have.").arg(points).arg(kMaxPoints);
    return {};
}

std::vector<double> scanPoint(const kinetics::Network &network, const Scan &scan,
                              std::size_t index, const std::atomic<bool> *cancel)
{
    kinetics::Network point = network;
    const std::vector<double> values = scan.pointValues(index);
    for (std::size_t k = 0; k < scan.axes.size(); ++k)
        point = withSetting(point, scan.axes[k].setting, values[k]);
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> out(scan.species.size(), none);
    if (scan.readout == Readout::Steady) {
        SteadyOptions options;
        options.cancel = cancel;
        options.stability = false;
        const SteadyOutcome found = findSteadyStates(point, options);
        // Only the state reached from the initial values is this point's.
        if (found.status == SteadyOutcome::Status::Found && found.states.size() == 1)
            for (std::size_t k = 0; k < scan.species.size(); ++k)
                out[k] = found.states.front().values[scan.species[k]];
        return out;
    }
    simulate::Options options;
    options.cancel = cancel;
    const simulate::Outcome run = simulate::run(point, options);
    if (!run.finished() || run.table.rowCount() == 0)
        return out;
    const simulate::ResultTable &table = run.table;
    for (std::size_t k = 0; k < scan.species.size(); ++k) {
        const auto column = table.column(network.states[scan.species[k]].name);
        if (!column)
            continue;
        std::vector<double> trace(table.rowCount());
        for (std::size_t r = 0; r < trace.size(); ++r)
            trace[r] = table.at(r, *column);
        switch (scan.readout) {
        case Readout::Final: out[k] = trace.back(); break;
        case Readout::Maximum: out[k] = *std::max_element(trace.begin(), trace.end()); break;
        case Readout::Minimum: out[k] = *std::min_element(trace.begin(), trace.end()); break;
        case Readout::Period:
        case Readout::Amplitude: {
            // The second half of the run, past the start's transient.
            const auto found = oscillationOf(table.times, trace, 0.5 * network.sim_time);
            if (found)
                out[k] = scan.readout == Readout::Period ? found->period : found->amplitude;
            break;
        }
        case Readout::Steady: break;
        }
    }
    return out;
}

} // namespace analyse
