#include "engines/stochastic_engine.h"

#include "analyse/stochastic.h"
#include "engines/timed_network.h"
#include "simulate/simulation.h"

#include <QCoreApplication>

#include <cmath>

namespace engines {

namespace {

const char *const kVolume = "volume";
const char *const kSeed = "seed";
const char *const kTauLeaping = "tau_leaping";
const char *const kTauEpsilon = "tau_epsilon";

Result runStochastic(const kinetics::Network &network, const std::string &, const Schedule &schedule,
                     const Settings &settings, const Control &control)
{
    static const Engine engine = stochasticEngine();
    std::optional<kinetics::Network> copy;
    const kinetics::Network &timed = timedNetwork(network, schedule, copy);
    analyse::StochasticOptions options;
    options.volume = settingValue(engine, settings, kVolume);
    options.seed = std::uint64_t(settingValue(engine, settings, kSeed));
    options.method = settingValue(engine, settings, kTauLeaping) != 0.0
                         ? analyse::StochasticMethod::TauLeap
                         : analyse::StochasticMethod::Direct;
    options.tau_epsilon = settingValue(engine, settings, kTauEpsilon);
    options.cancel = control.cancel;
    Result result;
    if (const QString problem = analyse::optionsProblem(timed, options); !problem.isEmpty()) {
        result.message = problem;
        return result;
    }
    const analyse::StochasticSimulator simulator(timed, options);
    const analyse::StochasticRun run = simulator.run(0);
    if (run.cancelled || (control.cancel && control.cancel->load())) {
        result.status = Result::Status::Cancelled;
        result.message = QCoreApplication::translate("engines", "The simulation was cancelled.");
        return result;
    }
    simulate::ResultTable table = simulate::emptyTable(timed, control.messengers);
    std::vector<std::size_t> states;
    for (const std::string &column : table.columns)
        states.push_back(*timed.stateIndex(column));
    const std::size_t n = timed.states.size();
    table.times = simulator.times();
    for (std::size_t row = 0; row < table.times.size(); ++row)
        for (std::size_t s : states)
            table.values.push_back(run.values[row * n + s]);
    if (control.progress)
        control.progress(1.0);
    result.status = Result::Status::Finished;
    result.table = std::move(table);
    return result;
}

} // namespace

Engine stochasticEngine()
{
    const analyse::StochasticOptions defaults;
    return {kStochastic,
            QT_TRANSLATE_NOOP("engines", "One stochastic run over molecule counts (Gillespie's "
                                         "direct method, or tau-leaping)"),
            {{kVolume, 1.0e4, 1.0e-6, 1.0e15,
              QT_TRANSLATE_NOOP("engines", "Molecules per unit of concentration: a count is "
                                           "the concentration times it.")},
             {kSeed, double(defaults.seed), 0.0, 9.0e15,
              QT_TRANSLATE_NOOP("engines", "The run's seed: the same seed gives the same run.")},
             {kTauLeaping, 0.0, 0.0, 1.0,
              QT_TRANSLATE_NOOP("engines", "1 for tau-leaping, 0 for the direct method.")},
             {kTauEpsilon, defaults.tau_epsilon, 1.0e-4, 0.5,
              QT_TRANSLATE_NOOP("engines", "Tau-leaping's bound on a count's relative change "
                                           "in one leap.")}},
            runStochastic};
}

} // namespace engines
