// Creates one system of the synthetic network through the core's entry
// point and, side by side in the same run, copies the same tree with cp -r,
// the floor for writing it, and again with cp -r followed by sync of the
// copied files and folders, the floor for writing it to disk (what a
// creation does), and with cp -r followed by a flush of the whole file
// system, as creation did before. Each is timed REPEATS times into a fresh folder of the
// working directory's file system; the medians, the ratios and the peak
// memory of the process are printed on one line.
// Usage: bench_system REACTION_COUNT [SPECIES_COUNT [REPEATS]]

#include "bench/bench_support.h"
#include "generate/system_creation.h"
#include "support/synthetic_network.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool copyPatterns(const QString &to)
{
    const QDir shipped(TOLVANE_PATTERN_DIR);
    QDir().mkpath(to);
    for (const QString &name : shipped.entryList(QDir::Files))
        if (!QFile::copy(shipped.filePath(name), to + "/" + name))
            return false;
    return true;
}

// The time `program arguments` takes; -1 when it fails.
qint64 timed(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    return QProcess::execute(program, arguments) == 0 ? timer.elapsed() : -1;
}

// cp -r, then an fsync of every copied file and folder (sync FILE...).
qint64 copyAndSync(const QString &from, const QString &to)
{
    const qint64 copy = timed("cp", {"-r", from, to});
    const qint64 flush =
        copy < 0 ? -1 : timed("find", {to, "-exec", "sync", "--", "{}", "+"});
    return flush < 0 ? -1 : copy + flush;
}

// cp -r, then a flush of the whole file system (sync -f, syncfs()), as
// creation did before: it waits for what every process has written.
qint64 copyAndSyncAll(const QString &from, const QString &to)
{
    const qint64 copy = timed("cp", {"-r", from, to});
    const qint64 flush = copy < 0 ? -1 : timed("sync", {"-f", to});
    return flush < 0 ? -1 : copy + flush;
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
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()) || !copyPatterns("pattern_files"))
        return 2;

    const SyntheticNetwork network = syntheticNetwork(reaction_count, species_count);

    std::vector<qint64> create_ms, copy_ms, copy_sync_ms, copy_sync_all_ms;
    bool created = true;
    for (int i = 0; i < repeats && created; ++i) {
        const QString output = QStringLiteral("generated_%1").arg(i);
        // Each starts with nothing of this run's earlier work waiting to be
        // written; what other processes write is part of what is measured.
        sync();
        QElapsedTimer timer;
        timer.start();
        created = createSystem(network.model, network.request,
                               {output.toStdString(), "pattern_files"})
                      .written;
        create_ms.push_back(timer.elapsed());

        copy_ms.push_back(timed("cp", {"-r", output, QStringLiteral("copy_%1").arg(i)}));
        sync();
        copy_sync_ms.push_back(copyAndSync(output, QStringLiteral("synced_%1").arg(i)));
        sync();
        copy_sync_all_ms.push_back(
            copyAndSyncAll(output, QStringLiteral("synced_all_%1").arg(i)));
        created = created && copy_ms.back() >= 0 && copy_sync_ms.back() >= 0
                  && copy_sync_all_ms.back() >= 0;
    }

    qint64 files = 0, bytes = 0;
    QDirIterator it("generated_0", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }

    const double tolvane = median(create_ms), copy = median(copy_ms),
                 copy_sync = median(copy_sync_ms), copy_sync_all = median(copy_sync_all_ms);
    const auto ratio = [tolvane](double baseline) { return baseline > 0 ? tolvane / baseline : 0.0; };
    std::printf("%9d %9.0f %9.0f %6.2f %10.0f %10.2f %12.0f %8.2f %9.1f %7lld %10lld%s\n",
                reaction_count, tolvane, copy, ratio(copy), copy_sync, ratio(copy_sync),
                copy_sync_all, ratio(copy_sync_all), double(peakKiB()) / 1024.0,
                static_cast<long long>(files), static_cast<long long>(bytes),
                created ? "" : "  FAILED");
    return created ? 0 : 1;
}
