// Simulates a network shaped like bench_system's over its simulation time and
// prints how long it took and the peak memory of the process, against a
// baseline measured in the same run: the right-hand side evaluated once per
// sample, the least any integrator with that output must do.
// Usage: bench_simulate REACTION_COUNT [SPECIES_COUNT]
//
// A long run streamed to a CSV file, as tolvane-cli simulate does: the peak
// memory of the process against what keeping every sample would take.
// Usage: bench_simulate --stream REACTION_COUNT SIM_TIME CSV_PATH
//
// The drive schedule's cost: the system with DRIVEN_COUNT driven species
// (2^DRIVEN_COUNT - 1 switches, a solver restart each) against the same
// network with its drive held off, so nothing switches.
// Usage: bench_simulate --driven REACTION_COUNT DRIVEN_COUNT SIM_TIME
//
// A network of general reactions of every form (mass action, reversible,
// Michaelis-Menten of an enzyme, a regulator's Hill share, an expression),
// each species also lost at first order, against the same baseline.
// Usage: bench_simulate --general REACTION_COUNT

#include "bench/bench_network.h"
#include "bench/bench_support.h"
#include "kinetics/jacobian.h"
#include "kinetics/model_network.h"
#include "model/model.h"
#include "kinetics/network_builder.h"
#include "simulate/result_table.h"
#include "simulate/simulation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QFile>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

std::optional<kinetics::Network> built(const kinetics::SystemInput &system)
{
    kinetics::BuildResult result = kinetics::buildNetwork(system);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return std::nullopt;
    }
    return std::move(result.network);
}

double cpuMs(std::clock_t since)
{
    return 1000.0 * double(std::clock() - since) / CLOCKS_PER_SEC;
}

int streamed(int reaction_count, double sim_time, const QString &csv_path)
{
    const auto network = built(benchSystem(reaction_count, kSpeciesCount, 2, sim_time));
    if (!network)
        return 1;
    const long before_kib = peakKiB();
    const auto messengers = simulate::Messengers::Omitted;
    const simulate::ResultTable header = simulate::emptyTable(*network, messengers);
    simulate::CsvWriter csv(csv_path, header, messengers);
    QString error;
    if (!csv.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    simulate::Options options;
    options.messengers = messengers;
    std::size_t rows = 0;
    options.sample_sink = [&](double time, const double *values) {
        csv.addRow(time, values);
        ++rows;
    };
    const std::clock_t cpu_start = std::clock();
    const simulate::Outcome outcome = simulate::run(*network, options);
    if (!outcome.finished() || !csv.commit(&error)) {
        std::fprintf(stderr, "%s%s\n", qPrintable(outcome.message), qPrintable(error));
        return 1;
    }
    const double held_kib = double(rows) * double(header.columns.size() + 1) * 8 / 1024;
    const long peak_kib = peakKiB();
    std::printf("reactions %d over %g s: %zu samples of %zu columns streamed to a %.0f MiB CSV "
                "in %.1f s of processor time; peak memory %.1f MiB (goal 300 MiB: %s), "
                "%.1f MiB of it before the run; holding the samples would take %.0f MiB more, "
                "%.1fx the peak\n",
                reaction_count, sim_time, rows, header.columns.size(),
                double(QFile(csv_path).size()) / 1048576.0, cpuMs(cpu_start) / 1000.0,
                double(peak_kib) / 1024.0, peak_kib < 300 * 1024 ? "met" : "MISSED",
                double(before_kib) / 1024.0, held_kib / 1024.0, held_kib / double(peak_kib));
    QFile::remove(csv_path);
    return 0;
}

// The same network with every driven species held off from the start.
kinetics::Network withoutSwitches(kinetics::Network network)
{
    for (drive_schedule::Waveform &waveform : network.drives) {
        waveform.switches.resize(1);
        waveform.corners.resize(1);
    }
    return network;
}

int driven(int reaction_count, int driven_count, double sim_time)
{
    const auto network = built(benchSystem(reaction_count, kSpeciesCount, driven_count, sim_time));
    if (!network)
        return 1;
    const kinetics::Network still = withoutSwitches(*network);
    // The samples are dropped, so any size runs.
    simulate::Options options;
    options.sample_sink = [](double, const double *) {};
    std::clock_t cpu_start = std::clock();
    const simulate::Outcome held = simulate::run(still, options);
    const double held_ms = cpuMs(cpu_start);
    cpu_start = std::clock();
    const simulate::Outcome switched = simulate::run(*network, options);
    const double switched_ms = cpuMs(cpu_start);
    if (!held.finished() || !switched.finished()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(held.message), qPrintable(switched.message));
        return 1;
    }
    const long restarts = switched.work.restarts;
    std::printf("reactions %d, %d driven over %g s: %ld restarts in %.0f ms of processor time, "
                "%.1fx the run without switches (%.0f ms); %.3f ms a switch; %ld steps against "
                "%ld\n",
                reaction_count, driven_count, sim_time, restarts, switched_ms,
                switched_ms / held_ms, held_ms,
                restarts > 0 ? (switched_ms - held_ms) / double(restarts) : 0.0,
                switched.work.steps, held.work.steps);
    return 0;
}

// Species G0..G(n-1), each made and used by the reactions around it.
std::optional<kinetics::Network> generalNetwork(int reaction_count)
{
    Model model;
    const int species = std::max(4, reaction_count / 2);
    const auto name = [species](int i) { return "G" + std::to_string(i % species); };
    for (int i = 0; i < species; ++i)
        model.addSpecies(name(i), 1.0);
    model.addParameter({"kp", 0.5, 0.0, 10.0, {}});
    SystemRequest system{"Bench", {}, {}, 1000.0, 0.1};
    for (int i = 0; i < reaction_count; ++i) {
        ReactionRequest r;
        r.name = "R" + std::to_string(i);
        r.type = GeneralType;
        r.constants = {0.2, 0.05, 0.3, 0.5, 2.0};
        switch (i % 5) {
        case 0: r.reactants = {{name(i), 2}}; r.products = {{name(i + 1), 1}}; break;
        case 1: r.reactants = {{name(i), 1}, {name(i + 2), 1}}; r.products = {{name(i + 3), 1}};
                r.reversible = true; break;
        case 2: r.form = RateForm::MichaelisMenten; r.reactants = {{name(i), 1}};
                r.products = {{name(i + 1), 1}}; r.modifiers = {name(i + 2)}; break;
        case 3: r.form = RateForm::Hill; r.products = {{name(i), 1}}; r.modifiers = {name(i + 1)};
                break;
        case 4: r.form = RateForm::Expression; r.reactants = {{name(i), 1}};
                r.products = {{name(i + 1), 1}}; r.modifiers = {name(i + 2)};
                r.law = "kp*" + name(i) + "/(1 + " + name(i + 2) + "^2)"; r.constants.clear();
                break;
        }
        if (const string refusal = model.addReaction(r); !refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return std::nullopt;
        }
        system.reactions.push_back(r.name);
    }
    for (int i = 0; i < species; ++i) {
        ReactionRequest loss;
        loss.name = "L" + std::to_string(i);
        loss.type = GeneralType;
        loss.reactants = {{name(i), 1}};
        loss.constants = {0.1, 0.0, 1.0, 1.0, 1.0};
        model.addReaction(loss);
        system.reactions.push_back(loss.name);
    }
    if (const string refusal = model.rememberSystem(system); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        return std::nullopt;
    }
    kinetics::BuildResult result = kinetics::networkOf(model, system);
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return std::nullopt;
    }
    return std::move(result.network);
}

int general(int reaction_count)
{
    const auto network = generalNetwork(reaction_count);
    if (!network)
        return 1;
    simulate::Options options;
    std::size_t samples = 0;
    options.sample_sink = [&samples](double, const double *) { ++samples; };
    const std::clock_t cpu_start = std::clock();
    const simulate::Outcome outcome = simulate::run(*network, options);
    const double simulate_ms = cpuMs(cpu_start);
    if (!outcome.finished()) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
        return 1;
    }
    std::vector<double> y = network->initialState(), dydt(y.size());
    const kinetics::CompiledDerivatives derivatives(*network);
    const std::clock_t baseline_start = std::clock();
    for (std::size_t i = 0; i < samples; ++i)
        derivatives(y.data(), dydt.data(), double(i));
    const double baseline_ms = cpuMs(baseline_start);
    std::printf("general reactions %d: %zu states, %zu fluxes; %zu samples in %.1f ms of "
                "processor time, %.2fx the baseline (%.1f ms; goal 2x: %s); %ld steps, %ld "
                "derivative and %ld Jacobian evaluations\n",
                reaction_count, network->states.size(), network->fluxes.size(), samples,
                simulate_ms, simulate_ms / baseline_ms, baseline_ms,
                simulate_ms <= 2.0 * baseline_ms ? "met" : "MISSED", outcome.work.steps,
                outcome.work.derivative_evaluations, outcome.work.jacobian_evaluations);
    return 0;
}

// The same network with every driven species on one ramp over the whole
// run, against it held: what following a ramp costs the solver.
int ramped(int reaction_count, int driven_count, double sim_time)
{
    const auto network = built(benchSystem(reaction_count, kSpeciesCount, driven_count, sim_time));
    if (!network)
        return 1;
    const kinetics::Network still = withoutSwitches(*network);
    kinetics::Network ramping = *network;
    for (drive_schedule::Waveform &waveform : ramping.drives) {
        drive_schedule::Levels ramp = waveform.levels;
        ramp.form = drive_schedule::Form::Ramp;
        ramp.start = 0.0;
        ramp.width = sim_time;
        waveform = drive_schedule::schedule(1, sim_time, {ramp}).front();
    }
    simulate::Options options;
    options.sample_sink = [](double, const double *) {};
    std::clock_t cpu_start = std::clock();
    const simulate::Outcome held = simulate::run(still, options);
    const double held_ms = cpuMs(cpu_start);
    cpu_start = std::clock();
    const simulate::Outcome ramped_run = simulate::run(ramping, options);
    const double ramped_ms = cpuMs(cpu_start);
    if (!held.finished() || !ramped_run.finished()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(held.message), qPrintable(ramped_run.message));
        return 1;
    }
    std::printf("reactions %d, %d ramped over %g s: %.0f ms of processor time, %.2fx the run "
                "held (%.0f ms); %ld evaluations against %ld\n",
                reaction_count, driven_count, sim_time, ramped_ms, ramped_ms / held_ms, held_ms,
                ramped_run.work.derivative_evaluations, held.work.derivative_evaluations);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--stream") == 0)
        return streamed(std::atoi(argv[2]), std::atof(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "--general") == 0)
        return general(std::atoi(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "--driven") == 0)
        return driven(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
    if (argc == 5 && std::strcmp(argv[1], "--ramped") == 0)
        return ramped(std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
    const int reaction_count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int species_count = argc > 2 ? std::atoi(argv[2]) : kSpeciesCount;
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
    const kinetics::CompiledDerivatives derivatives(network);
    for (std::size_t i = 0; i < samples; ++i)
        derivatives(y.data(), dydt.data());
    const double baseline_ms = double(timer.nsecsElapsed()) / 1e6;

    const double goal_ms = reaction_count <= 10 ? 50 : 2000;
    std::printf("reactions %d: %zu states, %zu fluxes, %zu Jacobian entries; built in %lld ms, "
                "simulated %zu samples in %.1f ms (%.1f ms of processor time; goal %.0f ms: %s), "
                "%.1fx the baseline "
                "(%.1f ms; goal 2x: %s), peak memory %ld KiB; %ld steps, %ld derivative and %ld Jacobian "
                "evaluations, %ld restarts\n",
                reaction_count, network.states.size(), network.fluxes.size(),
                kinetics::SparseJacobian(network).nonZeros(), static_cast<long long>(build_ms),
                samples, simulate_ms, simulate_cpu_ms, goal_ms,
                simulate_ms < goal_ms ? "met" : "MISSED",
                simulate_ms / baseline_ms, baseline_ms,
                simulate_ms <= 2.0 * baseline_ms ? "met" : "MISSED", peakKiB(), outcome.work.steps,
                outcome.work.derivative_evaluations, outcome.work.jacobian_evaluations,
                outcome.work.restarts);
    return 0;
}
