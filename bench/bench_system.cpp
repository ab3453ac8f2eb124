// Creates one system of the synthetic network through the core's entry
// point and, side by side in the same run, copies the same tree with cp -r,
// the floor for writing it. Each is timed REPEATS times into a fresh folder;
// the medians, their ratio and the peak memory of the process are printed
// on one line.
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

    std::vector<qint64> create_ms, copy_ms;
    bool created = true;
    for (int i = 0; i < repeats && created; ++i) {
        const QString output = QStringLiteral("generated_%1").arg(i);
        // A creation flushes the whole file system once: what the earlier
        // copies left unwritten is not its cost.
        sync();
        QElapsedTimer timer;
        timer.start();
        created = createSystem(network.model, network.request,
                               {output.toStdString(), "pattern_files"})
                      .written;
        create_ms.push_back(timer.elapsed());

        timer.restart();
        created = created
                  && QProcess::execute("cp", {"-r", output, QStringLiteral("copy_%1").arg(i)})
                         == 0;
        copy_ms.push_back(timer.elapsed());
    }

    qint64 files = 0, bytes = 0;
    QDirIterator it("generated_0", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }

    const double tolvane = median(create_ms), copy = median(copy_ms);
    std::printf("%9d %9.0f %9.0f %6.2f %12.1f %7lld %10lld%s\n", reaction_count, tolvane, copy,
                copy > 0 ? tolvane / copy : 0.0, double(peakKiB()) / 1024.0,
                static_cast<long long>(files), static_cast<long long>(bytes),
                created ? "" : "  FAILED");
    return created ? 0 : 1;
}
