#pragma once

#include "analyse/oscillation.h"
#include "analyse/scan.h"
#include "analyse/sensitivity.h"
#include "analyse/steady_state.h"
#include "analyse/stochastic.h"
#include "engines/engine.h"

#include <cstddef>
#include <vector>

// The analyses as work for a Runner: each reads the run's Control for its
// cancel and reports its share done, as the engines' runs do.
namespace engines {

analyse::SteadyOutcome steadyStates(const kinetics::Network &network,
                                    analyse::SteadyOptions options, const Control &control);

// The species that oscillate over the second half of the network's run, each
// with its period and amplitude; empty when none does or the run failed.
struct SpeciesOscillation
{
    std::size_t state = 0;
    analyse::Oscillation oscillation;
};
std::vector<SpeciesOscillation> oscillationsOf(const kinetics::Network &network,
                                               const Control &control);

struct ScanResult
{
    bool cancelled = false;
    std::vector<double> values; // points x species of the scan, NaN where a point found none
};
ScanResult scanAll(const kinetics::Network &network, const analyse::Scan &scan,
                   const Control &control);

struct EnsembleResult
{
    bool cancelled = false;
    QString message; // why it could not run; empty when it ran
    std::vector<double> times;
    std::vector<std::size_t> shown; // the states summarised
    analyse::EnsembleSummary summary;
    std::vector<std::vector<double>> runs; // each: times x shown, concentrations
};
EnsembleResult ensembleOf(const kinetics::Network &network, analyse::StochasticOptions options,
                          std::size_t runs, std::vector<std::size_t> shown,
                          const std::vector<double> &percentiles, const Control &control);

// The molecules of shown state `k` at sample `time` in each run.
std::vector<double> moleculesAt(const EnsembleResult &ensemble, std::size_t time, std::size_t k,
                                double volume);

analyse::SensitivityOutcome sensitivitiesOf(const kinetics::Network &network,
                                            analyse::SensitivityOptions options,
                                            const Control &control);

} // namespace engines
