// A creation killed at any moment leaves each file of the design whole: its
// earlier version or its new one. A child process creates the 1,000-reaction
// system over an earlier good tree of the same system and is killed with
// SIGKILL at random moments; the two versions come from two pattern folders
// and two simulation times, so that they differ in every file.

#include <QtTest>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

using Tree = QHash<QString, QByteArray>;

const int kReactionCount = 1000;
const int kKills = 20;

// The files under `root`, relative to it, with their contents; hidden files
// included, so that a temporary shows.
Tree readTree(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            tree.insert(path.mid(root.size() + 1), file.readAll());
    }
    return tree;
}

bool isTemporary(const QString &relative)
{
    const QString name = QFileInfo(relative).fileName();
    return name.startsWith(".tolvane-") && (name.endsWith(".tmp") || name.endsWith(".old"));
}

// The shipped patterns, each with one more line when `marked`: every file
// the creation writes then differs from the other version.
bool writePatterns(const QString &folder, bool marked)
{
    const QDir shipped(TOLVANE_PATTERN_DIR);
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : shipped.entryList(QDir::Files)) {
        QFile from(shipped.filePath(name));
        QFile to(folder + "/" + name);
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = from.readAll();
        if (marked)
            text += "\n-- second version\n";
        to.write(text);
    }
    return true;
}

} // namespace

class TestCreationCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedCreationLeavesEachFileWhole();

private:
    // Starts the child creating the first or the second version into `output`.
    void start(QProcess &child, const QString &output, bool second);
    bool createFully(const QString &output, bool second);

    QString first_patterns;
    QString second_patterns;
};

void TestCreationCrash::start(QProcess &child, const QString &output, bool second)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(TOLVANE_CREATION_CHILD,
                {output, second ? second_patterns : first_patterns,
                 QString::number(kReactionCount), second ? "2000" : "1000"});
    QVERIFY(child.waitForStarted());
}

bool TestCreationCrash::createFully(const QString &output, bool second)
{
    QProcess child;
    start(child, output, second);
    return child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit
           && child.exitCode() == 0;
}

// A memory file system where there is one: what is tested is a kill, not a
// power loss, and on a disk mounted with "discard" replacing thousands of
// files takes tens of seconds.
QString scratchTemplate()
{
    const QFileInfo shm("/dev/shm");
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + "/tolvane-crash-XXXXXX";
}

void TestCreationCrash::killedCreationLeavesEachFileWhole()
{
    QTemporaryDir scratch(scratchTemplate());
    QVERIFY(scratch.isValid());
    first_patterns = scratch.filePath("first_patterns");
    second_patterns = scratch.filePath("second_patterns");
    QVERIFY(writePatterns(first_patterns, false));
    QVERIFY(writePatterns(second_patterns, true));

    // The two versions, each written whole in a folder of its own.
    const QString design = scratch.filePath("design");
    QVERIFY(createFully(design, false));
    const Tree first = readTree(design);
    const QString reference = scratch.filePath("reference");
    QVERIFY(createFully(reference, true));
    const Tree second = readTree(reference);
    QCOMPARE(first.size(), second.size());
    QVERIFY(first.size() > 5000);
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        QVERIFY2(second.contains(it.key()), qPrintable(it.key()));
        QVERIFY2(second.value(it.key()) != it.value(), qPrintable(it.key()));
    }
    // One creation over the earlier tree bounds the moments of the kills.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(createFully(design, true));
    const qint64 full_run_ms = timer.elapsed();

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int while_writing = 0, while_renaming = 0, finished = 0;
    for (int round = 0; round < kKills; ++round) {
        // Turn by turn, the other version is written over what is there.
        const bool writes_second = round % 2 == 1;
        QProcess child;
        start(child, design, writes_second);
        if (child.waitForFinished(int(random.bounded(quint32(full_run_ms))))) {
            ++finished;
        } else {
            child.kill();
            QVERIFY(child.waitForFinished());
        }

        const Tree now = readTree(design);
        int first_files = 0, second_files = 0, temporaries = 0;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (isTemporary(it.key())) {
                ++temporaries;
                continue;
            }
            QVERIFY2(first.contains(it.key()),
                     qPrintable(QString("round %1 (seed %2): unexpected file %3")
                                    .arg(round).arg(seed).arg(it.key())));
            const bool is_second = it.value() == second.value(it.key());
            QVERIFY2(is_second || it.value() == first.value(it.key()),
                     qPrintable(QString("round %1 (seed %2): %3 is neither version")
                                    .arg(round).arg(seed).arg(it.key())));
            ++(is_second ? second_files : first_files);
        }
        QCOMPARE(now.size() - temporaries, first.size());
        if (temporaries > 0)
            ++while_writing;
        if (first_files > 0 && second_files > 0)
            ++while_renaming;
    }
    qInfo("%d kills (seed %u, moments within %lld ms): %d while writing, %d of them while "
          "renaming; %d creations finished first",
          kKills, seed, static_cast<long long>(full_run_ms), while_writing, while_renaming,
          finished);

    // The next creation finishes the work and clears what the kills left.
    QVERIFY(createFully(design, true));
    QVERIFY(readTree(design) == second);
}

QTEST_GUILESS_MAIN(TestCreationCrash)
#include "tst_creation_crash.moc"
