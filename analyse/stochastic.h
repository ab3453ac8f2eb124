#pragma once

#include "kinetics/law_program.h"
#include "kinetics/network.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// Stochastic runs of a network: each flux is a reaction channel whose
// propensity is its rate law at the counts' concentrations times the volume,
// and each firing moves one molecule along the flux. Held and driven species
// are not counted: they keep their concentrations, a driven one switching as
// in the deterministic run.
namespace analyse {

enum class StochasticMethod {
    Direct,  // Gillespie's direct method: exact
    TauLeap, // explicit tau-leaping with the step bounded by the relative change epsilon
};

const char *methodName(StochasticMethod method);

struct StochasticOptions
{
    double volume = 1.0; // of the one compartment: molecules = concentration * volume
    std::uint64_t seed = 1;
    StochasticMethod method = StochasticMethod::Direct;
    double tau_epsilon = 0.03;
    std::vector<double> times; // where each run is sampled; empty: the preview's times
    const std::atomic<bool> *cancel = nullptr;
};

// Why the options cannot run on the network; empty when they can.
QString optionsProblem(const kinetics::Network &network, const StochasticOptions &options);
// Why an ensemble of `runs` runs keeping `samples` numbers each is more than
// it may hold (kinetics::kMaxTableValues); empty when it is not.
QString ensembleSizeProblem(double runs, std::size_t samples);

// Each run's own seed, from the ensemble's seed and the run's number alone,
// so a run gives the same numbers whichever process makes it.
std::uint64_t runSeed(std::uint64_t seed, std::uint64_t run);

// One run's samples: times.size() rows of one concentration per state.
struct StochasticRun
{
    std::vector<double> values;
    std::uint64_t events = 0; // reaction firings (leaps count each firing)
    bool cancelled = false;
};

class StochasticSimulator
{
public:
    StochasticSimulator(const kinetics::Network &network, StochasticOptions options);
    ~StochasticSimulator();

    const std::vector<double> &times() const { return sample_times; }
    // Run number `run` of the ensemble (its seed from runSeed).
    StochasticRun run(std::uint64_t run) const;

private:
    struct Jump
    {
        std::uint32_t state;
        double change;
    };
    struct Channel
    {
        std::unique_ptr<kinetics::LawProgram> law;
        std::vector<Jump> jumps;
        std::vector<std::uint32_t> dependants; // channels whose law reads a state it moves
    };

    void startingCounts(std::vector<double> &counts, std::vector<double> &c) const;
    void direct(std::mt19937_64 &random, StochasticRun &out) const;
    void leap(std::mt19937_64 &random, StochasticRun &out) const;

    const kinetics::Network &network;
    StochasticOptions options;
    std::vector<double> sample_times;
    std::vector<double> switch_times;
    std::vector<Channel> channels;
};

// Ensemble statistics per sample time and state.
struct EnsembleSummary
{
    std::vector<double> times;
    std::size_t runs = 0;
    std::size_t states = 0;
    std::vector<double> percentiles;        // e.g. 5, 25, 50, 75, 95
    std::vector<double> mean, deviation;    // times x states
    std::vector<double> bands;              // times x states x percentiles
};

// From the runs' samples in the order of their numbers: the mean, the
// sample standard deviation and the percentiles (linear between order
// statistics) of each state at each time.
EnsembleSummary summarise(const std::vector<double> &times, std::size_t states,
                          const std::vector<const std::vector<double> *> &runs,
                          const std::vector<double> &percentiles);

} // namespace analyse
