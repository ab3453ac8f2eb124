// Runs one network shaped like bench_system's in the preview and in ngspice,
// each in a child process of its own so that each peak memory is that
// engine's, and prints the time, the peak memory and their ratios. The
// baseline is the preview, measured in the same run.
// Usage: bench_spice REACTION_COUNT [SIM_TIME]

#include "bench/bench_network.h"
#include "simulate/simulation.h"
#include "spice/ngspice_run.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Measure
{
    double seconds = 0.0;     // the run's wall time, measured in the child
    double cpu_seconds = 0.0; // the child's processor time, its threads included
    double peak_mib = 0.0;    // the child's peak resident memory
    double before_mib = 0.0;  // the child's memory before the run, network built
    long rows = 0;
    bool ok = false;
};

struct Report
{
    double seconds;
    double before_mib;
    long rows;
};

template <typename Runner>
Measure inChild(const kinetics::Network &network, Runner runner)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Report report{0.0, double(peakKiB()) / 1024.0, -1};
        const auto start = std::chrono::steady_clock::now();
        report.rows = runner(network);
        report.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const ssize_t written = write(channel[1], &report, sizeof report);
        _exit(written == ssize_t(sizeof report) ? 0 : 1);
    }
    close(channel[1]);
    Report report{};
    const bool read_all = read(channel[0], &report, sizeof report) == ssize_t(sizeof report);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Measure m;
    m.ok = read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0 && report.rows >= 0;
    m.seconds = report.seconds;
    m.before_mib = report.before_mib;
    m.rows = report.rows;
    m.peak_mib = double(usage.ru_maxrss) / 1024.0;
    m.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                    + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int reaction_count = argc > 1 ? std::atoi(argv[1]) : 100;
    const double sim_time = argc > 2 ? std::atof(argv[2]) : 100.0;
    if (reaction_count < 1 || !(sim_time > 0.0))
        return 2;
    kinetics::BuildResult built =
        kinetics::buildNetwork(benchSystem(reaction_count, kSpeciesCount, 2, sim_time));
    if (!built.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error));
        return 1;
    }
    const kinetics::Network &network = built.network;
    const Measure preview = inChild(network, [](const kinetics::Network &n) {
        const simulate::Outcome outcome = simulate::run(n);
        if (!outcome.finished())
            std::fprintf(stderr, "preview: %s\n", qPrintable(outcome.message));
        return outcome.finished() ? long(outcome.table.rowCount()) : -1L;
    });
    const Measure spiced = inChild(network, [](const kinetics::Network &n) {
        const spice::Outcome outcome = spice::run(n, "Bench");
        if (!outcome.finished())
            std::fprintf(stderr, "ngspice: %s\n", qPrintable(outcome.message));
        return outcome.finished() ? long(outcome.table.rowCount()) : -1L;
    });
    if (!preview.ok || !spiced.ok)
        return 1;
    // The agreement at every sample, from both engines run once more here.
    const simulate::Outcome a = simulate::run(network);
    const spice::Outcome b = spice::run(network, "Bench");
    const std::optional<spice::Difference> difference =
        a.finished() && b.finished()
            ? spice::largestDifference(a.table, b.table, spice::differenceFloor(network))
            : std::nullopt;
    const double worst = difference ? difference->relative : -1.0;
    std::printf("reactions %d, %zu states, %ld samples over %g s:\n"
                "  preview  %8.3f s (%.3f s processor), peak %7.1f MiB (%.1f before the run)\n"
                "  ngspice  %8.3f s (%.3f s processor), peak %7.1f MiB (%.1f before the run)\n"
                "  ngspice / preview: time %.1fx, peak memory %.2fx, memory the run added %.1fx\n"
                "  largest difference at any sample: %.3g%s\n",
                reaction_count, network.states.size(), preview.rows, sim_time, preview.seconds,
                preview.cpu_seconds, preview.peak_mib, preview.before_mib, spiced.seconds,
                spiced.cpu_seconds, spiced.peak_mib, spiced.before_mib,
                spiced.seconds / preview.seconds, spiced.peak_mib / preview.peak_mib,
                (spiced.peak_mib - spiced.before_mib)
                    / std::max(preview.peak_mib - preview.before_mib, 0.1),
                worst, difference ? (" (" + difference->column + ")").c_str() : "");
    // One line for bench/spice.sh's table.
    std::printf("row %d %.6f %.6f %.3f %.3f %.3g\n", reaction_count, preview.seconds,
                spiced.seconds, preview.peak_mib, spiced.peak_mib, worst);
    return 0;
}
