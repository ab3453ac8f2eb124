// Saves and opens model files of a small and a ten times larger model in one
// run, and prints the time of each, the peak memory, and how the larger
// model's times compare with the smaller's: a format that scales keeps the
// ratio near 10.
// Usage: bench_model_file [SPECIES_COUNT] (the small model has a tenth of
// it; reactions are half as many as species).

#include "bench/bench_support.h"
#include "io/model_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const int kRepeats = 5;
const qint64 kOpenGoalMs = 500;

Model grownModel(int species_count)
{
    Model model;
    auto name = [species_count](int i) { return speciesName(i % species_count).toStdString(); };
    for (int i = 0; i < species_count; ++i)
        model.addSpecies(name(i), 0.1 * double(i % 997));
    const int reaction_count = species_count / 2;
    for (int i = 0; i < reaction_count; ++i) {
        const string reaction = "R" + std::to_string(i);
        if (i % 4 == 3)
            model.addReaction({reaction, ComplexationType, {name(i), name(i + 5)}, {}, {},
                               name(i + 6), {}});
        else
            model.addReaction({reaction, SynthesisType, {name(i), name(i * 7 + 1)},
                               {name(i * 13 + 2)}, {name(i + 4)}, name(i + 3),
                               {0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1}});
    }
    model.rememberSystem({"Sys", {"R0", "R1", "R2", "R3"}, {name(0)}, 1000, 0.1});
    return model;
}

struct Figures
{
    int species = 0;
    int reactions = 0;
    qint64 bytes = 0;
    double save_ms = 0;
    double open_ms = 0;
    long peak_kib = 0;
};

// The best of a few runs of `operation`, in milliseconds.
template<typename Operation>
double bestMs(Operation operation)
{
    double best = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        operation();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

Figures measure(int species_count, const QString &path)
{
    const Model model = grownModel(species_count);
    Figures figures;
    figures.species = int(model.speciesStore().size());
    figures.reactions = int(model.reactionStore().size());
    figures.save_ms = bestMs([&] {
        if (!model_file::save(model, path).isEmpty())
            std::exit(1);
    });
    figures.bytes = QFileInfo(path).size();
    figures.open_ms = bestMs([&] {
        if (!model_file::read(path).model)
            std::exit(1);
    });
    figures.peak_kib = peakKiB();
    return figures;
}

void print(const Figures &f)
{
    std::printf("%6d species %5d reactions: file %7.2f MB, save %8.1f ms, open %8.1f ms, "
                "peak memory so far %6ld KiB\n",
                f.species, f.reactions, double(f.bytes) / 1e6, f.save_ms, f.open_ms,
                f.peak_kib);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int large = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // The small model first, so that the peak memory it prints is its own.
    const Figures small = measure(large / 10, dir.filePath("small.json"));
    print(small);
    const Figures big = measure(large, dir.filePath("large.json"));
    print(big);
    std::printf("10x the model: save x%.1f, open x%.1f, file x%.1f; opening the larger model "
                "took %.0f ms (goal under %lld ms)\n",
                big.save_ms / small.save_ms, big.open_ms / small.open_ms,
                double(big.bytes) / double(small.bytes), big.open_ms,
                static_cast<long long>(kOpenGoalMs));
    return big.open_ms < double(kOpenGoalMs) ? 0 : 2;
}
