// What placing a creation among another system's files costs. The synthetic
// network is created as system Other four ways, each REPEATS times into a
// fresh folder, timed and the medians printed: alone; again over its own
// earlier tree, which it replaces file by file; beside system Bench of the
// same network, whose list names every reaction and component file Other
// writes, all of the same text (each compared, all shared and replaced),
// against again; and beside Bench created from other patterns, so that every
// one of those files differs and Other writes its own, against alone.
// Usage: bench_shared REACTION_COUNT [SPECIES_COUNT [REPEATS]]

#include "generate/system_creation.h"
#include "support/synthetic_network.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The shipped patterns, with one more comment line each when `marked`.
bool writePatterns(const QString &to, bool marked)
{
    const QDir shipped(TOLVANE_PATTERN_DIR);
    QDir().mkpath(to);
    for (const QString &name : shipped.entryList(QDir::Files)) {
        QFile from(shipped.filePath(name));
        QFile copy(to + "/" + name);
        if (!from.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = from.readAll();
        if (marked && name != "reserved_identifiers.txt")
            text += "\n-- other patterns\n";
        copy.write(text);
    }
    return true;
}

double median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? double(samples[n / 2]) : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int reaction_count = argc > 1 ? std::atoi(argv[1]) : 100;
    const int species_count = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())
        || !writePatterns("patterns", false) || !writePatterns("other_patterns", true))
        return 2;

    SyntheticNetwork bench = syntheticNetwork(reaction_count, species_count);
    SyntheticNetwork other = bench;
    other.request.name = "Other";

    enum Beside { Alone, Again, SameText, OtherText };
    std::vector<qint64> times[4];
    bool created = true;
    for (int i = 0; i < repeats && created; ++i)
        for (const Beside beside : {Alone, Again, SameText, OtherText}) {
            const std::string output = "out_" + std::to_string(i) + "_" + std::to_string(beside);
            if (beside == Again)
                created = created
                          && createSystem(other.model, other.request, {output, "patterns"})
                                 .written;
            if (beside == SameText || beside == OtherText)
                created = created
                          && createSystem(bench.model, bench.request,
                                          {output, beside == SameText ? "patterns"
                                                                      : "other_patterns"})
                                 .written;
            sync();
            QElapsedTimer timer;
            timer.start();
            created = created && createSystem(other.model, other.request, {output, "patterns"})
                                     .written;
            times[beside].push_back(timer.elapsed());
        }

    const double alone = median(times[Alone]), again = median(times[Again]),
                 same = median(times[SameText]), other_text = median(times[OtherText]);
    const auto ratio = [](double t, double baseline) { return baseline > 0 ? t / baseline : 0.0; };
    std::printf("%9d %9.0f %9.0f %12.0f %6.2f %13.0f %6.2f%s\n", reaction_count, alone, again,
                same, ratio(same, again), other_text, ratio(other_text, alone),
                created ? "" : "  FAILED");
    return created ? 0 : 1;
}
