// Grows the model through the window's request road and prints how long each
// step took and how much memory the process peaked at; then, against one
// copy of the grown model measured in the same run, how many models' worth
// of memory the model and its undo history of every step hold.
// Usage: bench_manager SPECIES_COUNT (reactions are half as many).

#include "bench/bench_support.h"
#include "app/manager.h"
#include "support/dialog_requests.h"
#include "support/fake_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <malloc.h>

namespace {

// The heap in use, freed blocks apart (glibc's count).
long heapKiB()
{
    return long(mallinfo2().uordblks / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int species_count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int reaction_count = species_count / 2;

    FakeWindow window;
    Manager manager(window.contract());
    QElapsedTimer timer;
    const long empty_kib = heapKiB();

    timer.start();
    for (int i = 0; i < species_count; ++i)
        emit window.contract().addSpeciesRequestFromUi(speciesName(i).toStdString(), 1.0f);
    const qint64 add_species_ms = timer.elapsed();

    timer.restart();
    for (int i = 0; i < reaction_count; ++i) {
        const QStringList activators{speciesName(i), speciesName((i * 7 + 1) % species_count)};
        const QStringList repressors{speciesName((i * 13 + 2) % species_count)};
        emit window.contract().addReactionRequestFromUi(
            reactionRequest(QStringLiteral("R%1").arg(i), SynthesisType, activators,
                            speciesName(i + 3), repressors,
                            {0.2f, 0.02f, 2, -2, 0.1f, 0.1f, 0.1f, 0.1f}, {speciesName(i + 4)}));
    }
    const qint64 add_reactions_ms = timer.elapsed();

    timer.restart();
    int found = 0;
    for (int i = 0; i < species_count; ++i)
        found += manager.findSpecies(speciesName(i).toStdString()) != nullptr;
    for (int i = 0; i < reaction_count; ++i)
        found += manager.findReaction(QStringLiteral("E_R%1").arg(i).toStdString()) != nullptr;
    const qint64 lookup_ms = timer.elapsed();

    window.answers.clear();
    const long grown_kib = heapKiB();
    const auto copy = std::make_unique<Model>(manager.model());
    const long one_model_kib = std::max(1L, heapKiB() - grown_kib);
    std::printf("species %d reactions %d: add species %lld ms, add reactions %lld ms, "
                "%d look-ups %lld ms, peak memory %ld KiB, model and history %ld KiB "
                "= %.1f models of %ld KiB\n",
                species_count, reaction_count, static_cast<long long>(add_species_ms),
                static_cast<long long>(add_reactions_ms), found,
                static_cast<long long>(lookup_ms), peakKiB(), grown_kib - empty_kib,
                double(grown_kib - empty_kib) / double(one_model_kib), one_model_kib);
    return found == species_count + reaction_count ? 0 : 1;
}
