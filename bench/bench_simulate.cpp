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

#include "bench/bench_network.h"
#include "bench/bench_support.h"
#include "kinetics/jacobian.h"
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
