#include "engines/analysis_jobs.h"

#include "simulate/simulation.h"

#include <cmath>

namespace engines {

namespace {

bool cancelled(const Control &control)
{
    return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

void report(const Control &control, std::size_t done, std::size_t total)
{
    if (control.progress && total > 0)
        control.progress(double(done) / double(total));
}

} // namespace

analyse::SteadyOutcome steadyStates(const kinetics::Network &network,
                                    analyse::SteadyOptions options, const Control &control)
{
    options.cancel = control.cancel;
    return analyse::findSteadyStates(network, options);
}

std::vector<SpeciesOscillation> oscillationsOf(const kinetics::Network &network,
                                               const Control &control)
{
    simulate::Options options;
    options.cancel = control.cancel;
    options.progress = control.progress;
    const simulate::Outcome run = simulate::run(network, options);
    std::vector<SpeciesOscillation> found;
    if (!run.finished())
        return found;
    const simulate::ResultTable &table = run.table;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const auto state = network.stateIndex(table.columns[c]);
        if (!state || table.messenger[c]
            || network.states[*state].kind != kinetics::StateKind::Integrated)
            continue;
        std::vector<double> trace(table.rowCount());
        for (std::size_t i = 0; i < trace.size(); ++i)
            trace[i] = table.at(i, c);
        if (const auto oscillation = analyse::oscillationOf(table.times, trace, 0.5 * network.sim_time))
            found.push_back({*state, *oscillation});
    }
    return found;
}

ScanResult scanAll(const kinetics::Network &network, const analyse::Scan &scan,
                   const Control &control)
{
    ScanResult result;
    const std::size_t points = scan.pointCount();
    result.values.reserve(points * scan.species.size());
    for (std::size_t i = 0; i < points; ++i) {
        if (cancelled(control)) {
            result.cancelled = true;
            result.values.clear();
            return result;
        }
        const std::vector<double> values = analyse::scanPoint(network, scan, i, control.cancel);
        result.values.insert(result.values.end(), values.begin(), values.end());
        report(control, i + 1, points);
    }
    result.cancelled = cancelled(control);
    if (result.cancelled)
        result.values.clear();
    return result;
}

EnsembleResult ensembleOf(const kinetics::Network &network, analyse::StochasticOptions options,
                          std::size_t runs, std::vector<std::size_t> shown,
                          const std::vector<double> &percentiles, const Control &control)
{
    EnsembleResult result;
    options.cancel = control.cancel;
    result.message = analyse::optionsProblem(network, options);
    if (!result.message.isEmpty())
        return result;
    const analyse::StochasticSimulator simulator(network, options);
    result.times = simulator.times();
    result.shown = std::move(shown);
    result.runs.reserve(runs);
    for (std::size_t r = 0; r < runs; ++r) {
        const analyse::StochasticRun one = simulator.run(r);
        if (one.cancelled || cancelled(control)) {
            result.cancelled = true;
            result.runs.clear();
            return result;
        }
        std::vector<double> kept;
        kept.reserve(result.times.size() * result.shown.size());
        for (std::size_t t = 0; t < result.times.size(); ++t)
            for (std::size_t s : result.shown)
                kept.push_back(one.values[t * network.states.size() + s]);
        result.runs.push_back(std::move(kept));
        report(control, r + 1, runs);
    }
    std::vector<const std::vector<double> *> pointers;
    for (const std::vector<double> &run : result.runs)
        pointers.push_back(&run);
    result.summary = analyse::summarise(result.times, result.shown.size(), pointers, percentiles);
    return result;
}

std::vector<double> moleculesAt(const EnsembleResult &ensemble, std::size_t time, std::size_t k,
                                double volume)
{
    std::vector<double> counts;
    counts.reserve(ensemble.runs.size());
    for (const std::vector<double> &run : ensemble.runs)
        counts.push_back(std::round(run[time * ensemble.shown.size() + k] * volume));
    return counts;
}

analyse::SensitivityOutcome sensitivitiesOf(const kinetics::Network &network,
                                            analyse::SensitivityOptions options,
                                            const Control &control)
{
    options.cancel = control.cancel;
    return analyse::sensitivities(network, options);
}

} // namespace engines
