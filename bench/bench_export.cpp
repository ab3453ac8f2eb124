// The window's Export of a synthetic model with each back end: the longest
// gap of a 2 ms timer on the main thread while the export runs through the
// window's parts, against the same back end's writer run on the main thread
// in the same run, as the command line runs it (ratio = gap / writer).
// Usage: bench_export REACTION_COUNT [SPECIES_COUNT]

#include "app/linked_parts.h"
#include "backends/registry.h"
#include "io/model_file.h"
#include "model/narrow_string.h"
#include "support/synthetic_network.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTickMs = 2;

struct Gap
{
    double longest_ms = 0;
    double total_ms = 0;
    QString error;
};

Gap exportWatched(const LazyParts &parts, const QString &back_end, const QByteArray &text,
                  const QString &system, const QString &path)
{
    Gap gap;
    QElapsedTimer clock;
    qint64 last = 0;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        gap.longest_ms = std::max(gap.longest_ms, double(now - last) / 1e6);
        last = now;
    });
    QFutureWatcher<QString> watcher;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        gap.longest_ms = std::max(gap.longest_ms, double(now - last) / 1e6);
        gap.total_ms = double(now) / 1e6;
        gap.error = watcher.result();
        loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        ticker.start();
        watcher.setFuture(parts.exportModel(back_end, text, system, path, TOLVANE_PATTERN_DIR));
    });
    loop.exec();
    return gap;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int reactions = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int species = argc > 2 ? std::atoi(argv[2]) : reactions;
    SyntheticNetwork network = syntheticNetwork(reactions, species);
    if (const string refusal = network.model.rememberSystem(network.request); !refusal.empty()) {
        std::fprintf(stderr, "bench_export: %s\n", refusal.c_str());
        return 1;
    }
    const QByteArray text = model_file::text(network.model);
    const QString system = widen(network.request.name);
    const LinkedParts parts;
    QTemporaryDir folder;
    for (const backends::BackEnd &back_end : backends::all()) {
        const QString name = QLatin1String(back_end.name);
        const QString ours = folder.filePath(name + "-window" + back_end.extension);
        const QString theirs = folder.filePath(name + "-direct" + back_end.extension);
        QElapsedTimer timer;
        timer.start();
        const QString direct = back_end.write(
            {network.model, network.model.findSystem(network.request.name), TOLVANE_PATTERN_DIR},
            theirs);
        const double direct_ms = double(timer.nsecsElapsed()) / 1e6;
        const Gap gap = exportWatched(parts, name, text, system, ours);
        if (!direct.isEmpty() || !gap.error.isEmpty()) {
            std::fprintf(stderr, "bench_export: %s: %s\n", back_end.name,
                         qPrintable(direct.isEmpty() ? gap.error : direct));
            return 1;
        }
        std::printf("%9d %8d %-12s %10.0f %10.0f %10.0f %7.3f\n", reactions, species,
                    back_end.name, direct_ms, gap.total_ms, gap.longest_ms,
                    gap.longest_ms / direct_ms);
    }
    return 0;
}
