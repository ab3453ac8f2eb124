// Generates one system through the window's request road and prints how long
// it took, the peak memory of the process, the files and bytes written, and
// how long cp takes to copy the same tree, the floor for writing it.
// Usage: bench_system REACTION_COUNT [SPECIES_COUNT]

#include "bench/bench_support.h"
#include "model/manager.h"
#include "support/fake_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int reaction_count = argc > 1 ? std::atoi(argv[1]) : 100;
    const int species_count = argc > 2 ? std::atoi(argv[2]) : 3000;
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()) || !copyPatterns("pattern_files"))
        return 2;

    FakeWindow window;
    Manager manager(&window);
    for (int i = 0; i < species_count; ++i)
        emit window.addSpeciesRequestFromUi(speciesName(i).toStdString(), 1.0f);
    // Half syntheses (two activators, a repressor, a microRNA), half
    // complexations of two or three species, spread over the species.
    QStringList reactions;
    for (int i = 0; i < reaction_count; ++i) {
        const auto pick = [&](int salt) { return speciesName((i * 37 + salt * 911) % species_count); };
        const QString name = QStringLiteral("R%1").arg(i);
        if (i % 2 == 0)
            emit window.addReactionRequestFromUi(name, SynthesisType, {pick(1), pick(2)}, pick(3),
                                                 {pick(4)}, {0.2f, 0.02f, 2, -2, 0.1f, 0.1f,
                                                             0.1f, 0.1f},
                                                 {pick(5)});
        else
            emit window.addReactionRequestFromUi(name, ComplexationType,
                                                 i % 4 == 1 ? QStringList{pick(1), pick(2)}
                                                            : QStringList{pick(1), pick(2),
                                                                          pick(6)},
                                                 pick(3), {}, {}, {});
        reactions << name;
    }
    // The two activators of R0.
    const QStringList variable{speciesName(911 % species_count),
                               speciesName(2 * 911 % species_count)};

    window.answers.clear();
    QElapsedTimer timer;
    timer.start();
    emit window.createSystemRequestFromUi("Bench", reactions, variable, {0.1, 1000});
    const qint64 generate_ms = timer.elapsed();
    const bool created = !window.answers.isEmpty() && window.answers.last().result;

    qint64 files = 0, bytes = 0;
    QDirIterator it("generated_files", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }

    timer.restart();
    const int copied = QProcess::execute("cp", {"-r", "generated_files", "copy_of_generated"});
    const qint64 copy_ms = timer.elapsed();

    std::printf("reactions %d species %d: %s in %lld ms, peak memory %ld KiB, %lld files, "
                "%lld bytes; cp -r of the tree %lld ms\n",
                reaction_count, species_count, created ? "generated" : "FAILED",
                static_cast<long long>(generate_ms), peakKiB(), static_cast<long long>(files),
                static_cast<long long>(bytes), static_cast<long long>(copy_ms));
    return created && copied == 0 ? 0 : 1;
}
