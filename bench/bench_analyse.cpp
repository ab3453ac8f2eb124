// The analyses against the preview on the same model: the stochastic
// engines' events per second on Elowitz and Leibler's repressilator, the
// time of a run of each against one preview run, tau-leaping's error on a
// birth-death process against the direct method's, and a steady-state search
// against a preview run.
#include "analyse/steady_state.h"
#include "bench/bench_network.h"
#include "analyse/stochastic.h"
#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "kinetics/sampling.h"
#include "model/system_request.h"
#include "simulate/simulation.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Moments
{
    double mean = 0.0, variance = 0.0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_analyse REPRESSILATOR.xml [VOLUME]\n");
        return 2;
    }
    const double volume = argc > 2 ? std::atof(argv[2]) : 1.0;
    sbml_import::Import imported = sbml_import::read(QString::fromLocal8Bit(argv[1]));
    if (!imported.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(imported.error));
        return 1;
    }
    SystemRequest request;
    request.name = "bench";
    for (const Reaction &r : imported.model->reactionStore())
        request.reactions.push_back(r.name);
    request.simulation_time = 3000.0 * 60.0;
    request.step_time = 60.0;
    const kinetics::BuildResult built = kinetics::networkOf(*imported.model, request);
    if (!built.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error));
        return 1;
    }
    const kinetics::Network &network = built.network;

    auto start = std::chrono::steady_clock::now();
    const simulate::Outcome preview = simulate::run(network);
    const double preview_time = seconds(start);
    std::printf("repressilator, %zu states, %zu fluxes, %g s simulated, volume %g\n",
                network.states.size(), network.fluxes.size(), network.sim_time, volume);
    std::printf("  preview run (baseline)    %8.4f s\n", preview_time);
    if (!preview.finished())
        return 1;

    for (analyse::StochasticMethod method :
         {analyse::StochasticMethod::Direct, analyse::StochasticMethod::TauLeap}) {
        analyse::StochasticOptions options;
        options.volume = volume;
        options.method = method;
        const analyse::StochasticSimulator simulator(network, options);
        std::uint64_t events = 0;
        const int runs = 5;
        start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
            events += simulator.run(std::uint64_t(r)).events;
        const double t = seconds(start) / runs;
        std::printf("  %-9s one run          %8.4f s  (%.2f x preview)  %.3g events/s\n",
                    analyse::methodName(method), t, t / preview_time,
                    double(events) / runs / t);
    }

    start = std::chrono::steady_clock::now();
    const analyse::SteadyOutcome steady = analyse::findSteadyStates(network, {});
    const double steady_time = seconds(start);
    std::printf("  steady state (%s)     %8.4f s  (%.3f x preview)\n",
                steady.states.empty() ? "none" : analyse::stabilityName(steady.states[0].stability),
                steady_time, steady_time / preview_time);

    // Tau-leaping's accuracy: a birth-death process whose count is Poisson
    // with mean and variance 100.
    kinetics::Network birth_death;
    birth_death.states.push_back({"P", kinetics::StateKind::Integrated, 100.0, false, -1});
    kinetics::Flux make;
    make.gives = {0};
    make.law = kinetics::Law::constant("g", "ktr", 10.0);
    kinetics::Flux lose;
    lose.takes = {0};
    lose.law = kinetics::Law::product({kinetics::Law::constant("g", "kdp", 0.1),
                                      kinetics::Law::species(0)});
    birth_death.fluxes = {make, lose};
    birth_death.sim_time = 150.0;
    birth_death.step_time = 150.0;
    const int runs = 20000;
    std::printf("birth-death, mean and variance 100, %d runs:\n", runs);
    double direct_time = 0.0;
    for (analyse::StochasticMethod method :
         {analyse::StochasticMethod::Direct, analyse::StochasticMethod::TauLeap}) {
        analyse::StochasticOptions options;
        options.method = method;
        const analyse::StochasticSimulator simulator(birth_death, options);
        Moments m;
        std::vector<double> counts;
        start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r)
            counts.push_back(simulator.run(std::uint64_t(r)).values.back());
        const double t = seconds(start);
        if (method == analyse::StochasticMethod::Direct)
            direct_time = t;
        for (double x : counts)
            m.mean += x / runs;
        for (double x : counts)
            m.variance += (x - m.mean) * (x - m.mean) / (runs - 1);
        std::printf("  %-9s mean %7.3f (%+.2f %%)  variance %7.3f (%+.2f %%)  %.3f s (%.2f x direct)\n",
                    analyse::methodName(method), m.mean, m.mean - 100.0, m.variance,
                    m.variance - 100.0, t, t / direct_time);
    }
    std::printf("  standard errors: mean 0.07 %%, variance 1.0 %%\n");

    // The steady-state search on bench_system's networks, against one
    // preview run of each.
    std::printf("steady state of bench_system's networks over 3,000 species:\n");
    for (int reactions : {10, 100, 1000}) {
        const kinetics::BuildResult big = kinetics::buildNetwork(benchSystem(reactions, 3000));
        if (!big.ok())
            return 1;
        start = std::chrono::steady_clock::now();
        const simulate::Outcome ran = simulate::run(big.network);
        const double run_time = seconds(start);
        start = std::chrono::steady_clock::now();
        const analyse::SteadyOutcome found = analyse::findSteadyStates(big.network, {});
        const double found_time = seconds(start);
        std::printf("  %5d reactions, %5zu states: preview %.3f s, steady state %.3f s (%.2f x), %s\n",
                    reactions, big.network.states.size(), run_time, found_time,
                    found_time / run_time,
                    found.states.empty() ? "none found"
                                         : analyse::stabilityName(found.states[0].stability));
    }
    return 0;
}
