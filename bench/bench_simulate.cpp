// Simulates a network shaped like bench_system's over its simulation time and
// prints how long it took and the peak memory of the process, against a
// baseline measured in the same run: the right-hand side evaluated once per
// sample, the least any integrator with that output must do.
// Usage: bench_simulate REACTION_COUNT [SPECIES_COUNT]

#include "bench/bench_support.h"
#include "kinetics/jacobian.h"
#include "kinetics/network_builder.h"
#include "simulate/simulation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <unordered_set>

namespace {

// bench_system's reactions: half syntheses (two activators, a repressor, a
// microRNA), half complexations of two or three species; its two driven
// species, step time 0.1 s and simulation time 1000 s.
kinetics::SystemInput benchSystem(int reaction_count, int species_count)
{
    kinetics::SystemInput system;
    std::unordered_set<std::string> seen;
    auto name = [&](int i, int salt) {
        return speciesName((i * 37 + salt * 911) % species_count).toStdString();
    };
    auto add = [&](const std::string &x) {
        if (seen.insert(x).second)
            system.species.push_back({x, 1.0});
    };
    const auto synthesis =
        kinetics::SynthesisConstants::fromDialog({0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1});
    const auto complexation = kinetics::ComplexationConstants::fromDialog({1.0, 0.01});
    for (int i = 0; i < reaction_count; ++i) {
        const std::string reaction = "R" + std::to_string(i);
        if (i % 2 == 0) {
            kinetics::SynthesisInput s{reaction, {name(i, 1), name(i, 2)}, {name(i, 4)},
                                       {name(i, 5)}, name(i, 3), synthesis};
            for (const auto *group : {&s.activators, &s.repressors, &s.microRNAs})
                for (const std::string &x : *group)
                    add(x);
            add(s.product);
            system.syntheses.push_back(s);
        } else {
            kinetics::ComplexationInput c{reaction, {name(i, 1), name(i, 2)}, name(i, 3),
                                          complexation};
            if (i % 4 != 1)
                c.bound.push_back(name(i, 6));
            for (const std::string &x : c.bound)
                add(x);
            add(c.product);
            system.complexations.push_back(c);
        }
    }
    system.driven = {name(0, 1), name(0, 2)};
    system.step_time = 0.1;
    system.sim_time = 1000;
    return system;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int reaction_count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int species_count = argc > 2 ? std::atoi(argv[2]) : 3000;
    if (reaction_count < 1 || species_count < 7)
        return 2;

    QElapsedTimer timer;
    timer.start();
    const kinetics::BuildResult built = kinetics::buildNetwork(benchSystem(reaction_count,
                                                                           species_count));
    const qint64 build_ms = timer.elapsed();
    if (!built.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error));
        return 1;
    }
    const kinetics::Network &network = built.network;

    timer.restart();
    const std::clock_t cpu_start = std::clock();
    const simulate::Outcome outcome = simulate::run(network);
    const double simulate_ms = double(timer.nsecsElapsed()) / 1e6;
    // On a shared machine the processor time says more than the wall clock.
    const double simulate_cpu_ms = 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    if (!outcome.finished()) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
        return 1;
    }

    timer.restart();
    std::vector<double> y = network.initialState(), dydt(y.size());
    const std::size_t samples = outcome.table.rowCount();
    for (std::size_t i = 0; i < samples; ++i)
        network.derivatives(y.data(), dydt.data());
    const double baseline_ms = double(timer.nsecsElapsed()) / 1e6;

    const double goal_ms = reaction_count <= 10 ? 50 : 2000;
    std::printf("reactions %d: %zu states, %zu fluxes, %zu Jacobian entries; built in %lld ms, "
                "simulated %zu samples in %.1f ms (%.1f ms of processor time; goal %.0f ms: %s), "
                "%.1fx the baseline "
                "(%.1f ms), peak memory %ld KiB; %ld steps, %ld derivative and %ld Jacobian "
                "evaluations, %ld restarts\n",
                reaction_count, network.states.size(), network.fluxes.size(),
                kinetics::SparseJacobian(network).nonZeros(), static_cast<long long>(build_ms),
                samples, simulate_ms, simulate_cpu_ms, goal_ms,
                simulate_ms < goal_ms ? "met" : "MISSED",
                simulate_ms / baseline_ms, baseline_ms, peakKiB(), outcome.work.steps,
                outcome.work.derivative_evaluations, outcome.work.jacobian_evaluations,
                outcome.work.restarts);
    return 0;
}
