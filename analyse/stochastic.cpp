#include "analyse/stochastic.h"

#include "kinetics/sampling.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace analyse {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("analyse", text);
}

// A uniform number in (0, 1], from the generator's top 53 bits: the same on
// every standard library.
double uniform(std::mt19937_64 &random)
{
    return (double(random() >> 11) + 1.0) * 0x1.0p-53;
}

std::uint64_t mixed(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

bool counted(const kinetics::Network &network, std::size_t state)
{
    return network.states[state].kind == kinetics::StateKind::Integrated;
}

} // namespace

const char *methodName(StochasticMethod method)
{
    switch (method) {
    case StochasticMethod::Direct: return "direct";
    case StochasticMethod::TauLeap: return "tau-leap";
    }
    return "";
}

QString ensembleSizeProblem(double runs, std::size_t samples)
{
    if (double(samples) * runs <= double(kinetics::kMaxTableValues))
        return {};
    return QCoreApplication::translate("analyse",
                                       "%1 runs of %2 samples each are more than the ensemble "
                                       "may hold.")
        .arg(runs, 0, 'f', 0)
        .arg(samples);
}

QString optionsProblem(const kinetics::Network &network, const StochasticOptions &options)
{
    if (!(options.volume > 0.0) || !std::isfinite(options.volume))
        return tr("The volume must be a positive number, not %1.")
            .arg(options.volume);
    if (!(options.tau_epsilon > 0.0 && options.tau_epsilon < 1.0))
        return tr("Tau-leaping's epsilon must lie between 0 and 1, not %1.")
            .arg(options.tau_epsilon);
    const double scale = kinetics::concentrationScale(network) * options.volume;
    if (scale > 1e15)
        return tr("At volume %1 the network holds some 10^%2 molecules: too many to count "
                  "one by one.")
            .arg(options.volume)
            .arg(std::floor(std::log10(scale)));
    for (std::size_t i = 1; i < options.times.size(); ++i)
        if (!(options.times[i] > options.times[i - 1]))
            return tr("The sample times must increase.");
    // Between switches the channels' rates hold; a ramp would change them all along.
    if (network.ramps())
        return tr("Stochastic runs follow drives that switch, not ramps.");
    // Each event's rate must hold until the next, and move whole molecules
    // counted in the one volume.
    if (network.readsTime())
        return tr("A rate law reads the time: its rates do not hold between events.");
    for (const kinetics::Flux &flux : network.fluxes)
        if (flux.volume_scaled)
            return tr("Reaction %1 joins compartments of different volumes, whose molecules "
                      "are not counted in one volume.")
                .arg(QString::fromStdString(flux.reaction));
    return {};
}

std::uint64_t runSeed(std::uint64_t seed, std::uint64_t run)
{
    return mixed(mixed(seed) ^ run);
}

StochasticSimulator::StochasticSimulator(const kinetics::Network &network,
                                         StochasticOptions given)
    : network(network), options(std::move(given)), switch_times(network.switchTimes())
{
    sample_times = options.times.empty()
                       ? kinetics::sampleTimes(network.step_time, network.sim_time)
                       : options.times;
    std::vector<std::vector<std::uint32_t>> readers(network.states.size());
    for (std::size_t j = 0; j < network.fluxes.size(); ++j) {
        const kinetics::Flux &flux = network.fluxes[j];
        Channel channel;
        channel.law = std::make_unique<kinetics::LawProgram>(std::vector<kinetics::Law>{flux.law});
        std::vector<double> change(network.states.size(), 0.0);
        for (std::size_t s : flux.takes)
            change[s] -= 1.0;
        for (std::size_t s : flux.gives)
            change[s] += 1.0;
        for (std::size_t s = 0; s < change.size(); ++s)
            if (change[s] != 0.0 && counted(network, s))
                channel.jumps.push_back({std::uint32_t(s), change[s]});
        for (std::size_t s : flux.law.reads())
            readers[s].push_back(std::uint32_t(j));
        channels.push_back(std::move(channel));
    }
    for (Channel &channel : channels) {
        for (const Jump &jump : channel.jumps)
            channel.dependants.insert(channel.dependants.end(), readers[jump.state].begin(),
                                      readers[jump.state].end());
        std::sort(channel.dependants.begin(), channel.dependants.end());
        channel.dependants.erase(
            std::unique(channel.dependants.begin(), channel.dependants.end()),
            channel.dependants.end());
    }
}

StochasticSimulator::~StochasticSimulator() = default;

void StochasticSimulator::startingCounts(std::vector<double> &counts, std::vector<double> &c) const
{
    c = network.initialState();
    counts.assign(c.size(), 0.0);
    for (std::size_t s = 0; s < c.size(); ++s)
        if (counted(network, s)) {
            counts[s] = std::round(c[s] * options.volume);
            c[s] = counts[s] / options.volume;
        }
}

StochasticRun StochasticSimulator::run(std::uint64_t number) const
{
    std::mt19937_64 random(runSeed(options.seed, number));
    StochasticRun out;
    out.values.reserve(sample_times.size() * network.states.size());
    switch (options.method) {
    case StochasticMethod::Direct: direct(random, out); break;
    case StochasticMethod::TauLeap: leap(random, out); break;
    }
    return out;
}

void StochasticSimulator::direct(std::mt19937_64 &random, StochasticRun &out) const
{
    const double volume = options.volume, per_molecule = 1.0 / volume;
    std::vector<double> counts, c;
    startingCounts(counts, c);
    const std::size_t m = channels.size();
    std::vector<double> a(m);
    double total = 0.0;
    const auto refresh = [&] {
        total = 0.0;
        for (std::size_t j = 0; j < m; ++j) {
            double v;
            channels[j].law->evaluate(c.data(), &v);
            a[j] = v > 0.0 ? v * volume : 0.0;
            total += a[j];
        }
    };
    refresh();
    std::size_t next_sample = 0, next_switch = 0;
    const std::size_t samples = sample_times.size();
    const double end = samples ? sample_times.back() : 0.0;
    const double never = std::numeric_limits<double>::infinity();
    double t = 0.0;
    std::uint64_t events = 0, since_refresh = 0;
    while (next_sample < samples) {
        const double t_next = total > 0.0 ? t - std::log(uniform(random)) / total : never;
        const double t_switch = next_switch < switch_times.size() ? switch_times[next_switch] : never;
        const double until = std::min(t_next, t_switch);
        while (next_sample < samples && sample_times[next_sample] < until) {
            out.values.insert(out.values.end(), c.begin(), c.end());
            ++next_sample;
        }
        if (next_sample == samples || until > end)
            continue;
        if (t_switch <= t_next) {
            // The waiting time is memoryless: drawing anew after a switch is exact.
            t = t_switch;
            ++next_switch;
            network.applyDrive(t, c.data());
            refresh();
            continue;
        }
        t = t_next;
        double pick = uniform(random) * total;
        std::size_t j = 0;
        for (; j + 1 < m; ++j) {
            pick -= a[j];
            if (pick <= 0.0 && a[j] > 0.0)
                break;
        }
        while (a[j] <= 0.0 && j > 0) // rounding left the pick past the last channel
            --j;
        const Channel &fired = channels[j];
        for (const Jump &jump : fired.jumps) {
            counts[jump.state] += jump.change;
            c[jump.state] = counts[jump.state] * per_molecule;
        }
        for (std::uint32_t k : fired.dependants) {
            double v;
            channels[k].law->evaluate(c.data(), &v);
            const double updated = v > 0.0 ? v * volume : 0.0;
            total += updated - a[k];
            a[k] = updated;
        }
        ++events;
        // The running total drifts by rounding; summed afresh now and then.
        if (++since_refresh == 4096 || total <= 0.0) {
            since_refresh = 0;
            total = 0.0;
            for (double x : a)
                total += x;
            if ((events & 0xffff) == 0 && options.cancel
                && options.cancel->load(std::memory_order_relaxed)) {
                out.cancelled = true;
                return;
            }
        }
    }
    out.events = events;
}

void StochasticSimulator::leap(std::mt19937_64 &random, StochasticRun &out) const
{
    const double volume = options.volume, per_molecule = 1.0 / volume;
    const double epsilon = options.tau_epsilon;
    std::vector<double> counts, c;
    startingCounts(counts, c);
    const std::size_t m = channels.size(), n = counts.size();
    std::vector<double> a(m), mu(n), sigma(n), saved;
    std::vector<long> fired(m);
    std::size_t next_sample = 0, next_switch = 0;
    const std::size_t samples = sample_times.size();
    const double never = std::numeric_limits<double>::infinity();
    double t = 0.0;
    std::uint64_t events = 0, steps = 0;
    while (next_sample < samples) {
        if (++steps % 1024 == 0 && options.cancel
            && options.cancel->load(std::memory_order_relaxed)) {
            out.cancelled = true;
            return;
        }
        while (next_sample < samples && sample_times[next_sample] <= t) {
            out.values.insert(out.values.end(), c.begin(), c.end());
            ++next_sample;
        }
        if (next_sample == samples)
            break;
        if (next_switch < switch_times.size() && switch_times[next_switch] <= t) {
            ++next_switch;
            network.applyDrive(t, c.data());
        }
        double total = 0.0;
        std::fill(mu.begin(), mu.end(), 0.0);
        std::fill(sigma.begin(), sigma.end(), 0.0);
        for (std::size_t j = 0; j < m; ++j) {
            double v;
            channels[j].law->evaluate(c.data(), &v);
            a[j] = v > 0.0 ? v * volume : 0.0;
            total += a[j];
            for (const Jump &jump : channels[j].jumps) {
                mu[jump.state] += jump.change * a[j];
                sigma[jump.state] += jump.change * jump.change * a[j];
            }
        }
        double horizon = sample_times[next_sample];
        if (next_switch < switch_times.size())
            horizon = std::min(horizon, switch_times[next_switch]);
        // The step that changes no count by more than epsilon of itself in
        // mean or spread (Cao, Gillespie and Petzold's bound).
        double tau = never;
        for (std::size_t s = 0; s < n; ++s) {
            const double bound = std::max(epsilon * counts[s], 1.0);
            if (mu[s] != 0.0)
                tau = std::min(tau, bound / std::abs(mu[s]));
            if (sigma[s] > 0.0)
                tau = std::min(tau, bound * bound / sigma[s]);
        }
        if (total <= 0.0) {
            t = horizon;
            continue;
        }
        if (tau < 10.0 / total) {
            // Too few firings per leap to gain anything: one exact step.
            const double step = -std::log(uniform(random)) / total;
            if (t + step >= horizon) {
                t = horizon;
                continue;
            }
            t += step;
            double pick = uniform(random) * total;
            std::size_t j = 0;
            for (; j + 1 < m; ++j) {
                pick -= a[j];
                if (pick <= 0.0 && a[j] > 0.0)
                    break;
            }
            while (a[j] <= 0.0 && j > 0)
                --j;
            for (const Jump &jump : channels[j].jumps) {
                counts[jump.state] += jump.change;
                c[jump.state] = counts[jump.state] * per_molecule;
            }
            ++events;
            continue;
        }
        tau = std::min(tau, horizon - t);
        saved = counts;
        for (;;) {
            bool negative = false;
            std::uint64_t leap_events = 0;
            for (std::size_t j = 0; j < m; ++j) {
                fired[j] = a[j] > 0.0 ? std::poisson_distribution<long>(a[j] * tau)(random) : 0;
                leap_events += std::uint64_t(fired[j]);
                for (const Jump &jump : channels[j].jumps)
                    counts[jump.state] += jump.change * double(fired[j]);
            }
            for (std::size_t s = 0; s < n; ++s)
                negative = negative || counts[s] < 0.0;
            if (!negative) {
                events += leap_events;
                break;
            }
            counts = saved; // a leap past zero is taken again at half the length
            tau *= 0.5;
        }
        for (std::size_t s = 0; s < n; ++s)
            if (counted(network, s))
                c[s] = counts[s] * per_molecule;
        t += tau;
        if (horizon - t <= 1e-12 * std::max(1.0, horizon))
            t = horizon;
    }
    out.events = events;
}

EnsembleSummary summarise(const std::vector<double> &times, std::size_t states,
                          const std::vector<const std::vector<double> *> &runs,
                          const std::vector<double> &percentiles)
{
    EnsembleSummary summary;
    summary.times = times;
    summary.runs = runs.size();
    summary.states = states;
    summary.percentiles = percentiles;
    const std::size_t cells = times.size() * states;
    summary.mean.assign(cells, 0.0);
    summary.deviation.assign(cells, 0.0);
    summary.bands.assign(cells * percentiles.size(), 0.0);
    std::vector<double> column(runs.size());
    for (std::size_t cell = 0; cell < cells; ++cell) {
        double sum = 0.0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            column[r] = (*runs[r])[cell];
            sum += column[r];
        }
        const double mean = runs.empty() ? 0.0 : sum / double(runs.size());
        double squares = 0.0;
        for (double x : column)
            squares += (x - mean) * (x - mean);
        summary.mean[cell] = mean;
        summary.deviation[cell] =
            runs.size() > 1 ? std::sqrt(squares / double(runs.size() - 1)) : 0.0;
        std::sort(column.begin(), column.end());
        for (std::size_t p = 0; p < percentiles.size(); ++p) {
            double value = 0.0;
            if (!column.empty()) {
                const double rank = percentiles[p] / 100.0 * double(column.size() - 1);
                const auto below = std::size_t(std::floor(rank));
                const std::size_t above = std::min(below + 1, column.size() - 1);
                value = column[below] + (rank - double(below)) * (column[above] - column[below]);
            }
            summary.bands[cell * percentiles.size() + p] = value;
        }
    }
    return summary;
}

} // namespace analyse
