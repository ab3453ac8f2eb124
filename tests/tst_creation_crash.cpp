// A creation killed at any moment leaves each file of the design whole: its
// earlier version or its new one; and once the folder is repaired, the tree
// is wholly one version. A child process creates the 1,000-reaction system
// over an earlier good tree of the same system and is killed with SIGKILL
// at random moments, then at random moments inside the renames that publish
// it; two children create into one folder at once. The two versions come
// from two pattern folders and two simulation times, so that they differ in
// every file. Two more versions, of two sizes of the network, differ in the
// files they write: creations of those into one folder, one of them slowed
// down before its publish, leave the tree wholly one of them.

#include "generate/publish_journal.h"

#include <QtTest>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

namespace {

using Tree = QHash<QString, QByteArray>;

const int kReactionCount = 1000;
const int kKills = 20;
// Kills inside the renames miss when the publish ends first; this many
// tries are far more than 20 landings take.
const int kPublishKillTries = 100;
const int kConcurrentRounds = 3;
// The two networks whose designs are different sets of files.
const int kSmallCount = 150;
const int kLargeCount = 300;
const int kOtherFilesRounds = 6;
// The slowed publish waits this many times a whole creation of the larger
// network, long enough for another creation to run whole meanwhile, and
// well within the time a creation waits for the folder.
const int kPauseRuns = 3;
const qint64 kLongestPauseMs = 8000;
const int kChildTimeoutMs = 120000;
constexpr std::chrono::microseconds kPollInterval{100};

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

// What a creation leaves while it works: its temporaries, the second names
// of earlier files, and the journal of its publish.
bool isLeftover(const QString &relative)
{
    const QString name = QFileInfo(relative).fileName();
    return name.startsWith(".tolvane-");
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

// A memory file system where there is one: what is tested is a kill, not a
// power loss, and on a disk mounted with "discard" replacing thousands of
// files takes tens of seconds.
QString scratchTemplate()
{
    const QFileInfo shm("/dev/shm");
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + "/tolvane-crash-XXXXXX";
}

bool beingPublished(const QString &folder)
{
    return publish_journal::beingPublished(QFile::encodeName(folder).toStdString());
}

// Waits, up to `limit_ms`, for `folder` to be (or to stop being) published.
bool waitForPublishing(const QString &folder, bool publishing, qint64 limit_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (beingPublished(folder) != publishing) {
        if (timer.elapsed() > limit_ms)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

} // namespace

class TestCreationCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedCreationLeavesEachFileWhole();
    void killInsidePublishIsRepaired();
    void concurrentCreationsNeverMix_data();
    void concurrentCreationsNeverMix();
    void creationsOfOtherFilesNeverMix_data();
    void creationsOfOtherFilesNeverMix();

private:
    enum class Version { First, Second, Mixed };

    // Starts the child creating the first or the second version into `output`.
    void start(QProcess &child, const QString &output, bool second);
    bool createFully(const QString &output, bool second);
    bool finishedWell(QProcess &child);
    // Each file of `tree` whole, of either version, and none missing; the
    // leftovers of a creation are counted aside.
    void checkFilesWhole(const Tree &tree, const QString &context, int *leftovers,
                         int *second_files);
    // Which version the whole tree is, leftovers counting against it.
    Version versionOf(const Tree &tree) const;
    void repair(const QString &folder);
    // Starts the child creating the network of `reaction_count` reactions
    // into `output`, slowed down before its publish by `pause_ms` when that
    // is not 0.
    void startSized(QProcess &child, const QString &output, int reaction_count,
                    qint64 pause_ms);
    bool createSizedFully(const QString &output, int reaction_count);

    QTemporaryDir scratch{scratchTemplate()};
    QString first_patterns;
    QString second_patterns;
    Tree first;
    Tree second;
    QString design;
    qint64 full_run_ms = 0;
    qint64 publish_ms = 0;
    Tree small_tree;
    Tree large_tree;
    qint64 large_run_ms = 0;
};

void TestCreationCrash::start(QProcess &child, const QString &output, bool second_version)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(TOLVANE_CREATION_CHILD,
                {output, second_version ? second_patterns : first_patterns,
                 QString::number(kReactionCount), second_version ? "2000" : "1000"});
    QVERIFY(child.waitForStarted());
}

void TestCreationCrash::startSized(QProcess &child, const QString &output, int reaction_count,
                                   qint64 pause_ms)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{output, first_patterns, QString::number(reaction_count), "1000"};
    if (pause_ms > 0)
        arguments << QString::number(pause_ms);
    child.start(TOLVANE_CREATION_CHILD, arguments);
    QVERIFY(child.waitForStarted());
}

bool TestCreationCrash::createSizedFully(const QString &output, int reaction_count)
{
    QProcess child;
    startSized(child, output, reaction_count, 0);
    return finishedWell(child);
}

bool TestCreationCrash::finishedWell(QProcess &child)
{
    return child.waitForFinished(kChildTimeoutMs) && child.exitStatus() == QProcess::NormalExit
           && child.exitCode() == 0;
}

bool TestCreationCrash::createFully(const QString &output, bool second_version)
{
    QProcess child;
    start(child, output, second_version);
    return finishedWell(child);
}

void TestCreationCrash::checkFilesWhole(const Tree &tree, const QString &context,
                                        int *leftovers, int *second_files)
{
    *leftovers = 0;
    *second_files = 0;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (isLeftover(it.key())) {
            ++*leftovers;
            continue;
        }
        QVERIFY2(first.contains(it.key()),
                 qPrintable(context + ": unexpected file " + it.key()));
        const bool is_second = it.value() == second.value(it.key());
        QVERIFY2(is_second || it.value() == first.value(it.key()),
                 qPrintable(context + ": " + it.key() + " is neither version"));
        *second_files += is_second ? 1 : 0;
    }
    QCOMPARE(tree.size() - *leftovers, first.size());
}

TestCreationCrash::Version TestCreationCrash::versionOf(const Tree &tree) const
{
    if (tree == first)
        return Version::First;
    if (tree == second)
        return Version::Second;
    return Version::Mixed;
}

void TestCreationCrash::repair(const QString &folder)
{
    repairOutputFolder(QFile::encodeName(folder).toStdString());
}

void TestCreationCrash::initTestCase()
{
    QVERIFY(scratch.isValid());
    first_patterns = scratch.filePath("first_patterns");
    second_patterns = scratch.filePath("second_patterns");
    QVERIFY(writePatterns(first_patterns, false));
    QVERIFY(writePatterns(second_patterns, true));

    // The two versions, each written whole in a folder of its own.
    design = scratch.filePath("design");
    QVERIFY(createFully(design, false));
    first = readTree(design);
    const QString reference = scratch.filePath("reference");
    QVERIFY(createFully(reference, true));
    second = readTree(reference);
    QCOMPARE(first.size(), second.size());
    QVERIFY(first.size() > 5000);
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        QVERIFY2(second.contains(it.key()), qPrintable(it.key()));
        // The list of the files written is the same in both versions.
        if (!it.key().endsWith(".files"))
            QVERIFY2(second.value(it.key()) != it.value(), qPrintable(it.key()));
    }

    // One creation over the earlier tree bounds the moments of the kills,
    // and the time its journal exists those of the kills inside the renames.
    QElapsedTimer timer;
    timer.start();
    QProcess child;
    start(child, design, true);
    QVERIFY(waitForPublishing(design, true, kChildTimeoutMs));
    QElapsedTimer publishing;
    publishing.start();
    QVERIFY(waitForPublishing(design, false, kChildTimeoutMs));
    publish_ms = std::max<qint64>(1, publishing.elapsed());
    QVERIFY(finishedWell(child));
    full_run_ms = timer.elapsed();
    QVERIFY(readTree(design) == second);

    // The two sizes, each whole in a folder of its own.
    QProcess sized;
    startSized(sized, scratch.filePath("small"), kSmallCount, 0);
    QVERIFY(finishedWell(sized));
    small_tree = readTree(scratch.filePath("small"));
    timer.restart();
    startSized(sized, scratch.filePath("large"), kLargeCount, 0);
    QVERIFY(finishedWell(sized));
    large_run_ms = timer.elapsed();
    large_tree = readTree(scratch.filePath("large"));
    int only_small = 0;
    for (auto it = small_tree.cbegin(); it != small_tree.cend(); ++it)
        only_small += large_tree.contains(it.key()) ? 0 : 1;
    QVERIFY(only_small > 0);
    QVERIFY(large_tree.size() > small_tree.size());
    qInfo("a creation takes %lld ms, its publish %lld ms", static_cast<long long>(full_run_ms),
          static_cast<long long>(publish_ms));
}

void TestCreationCrash::killedCreationLeavesEachFileWhole()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int while_writing = 0, while_renaming = 0, finished = 0, whole_after_repair = 0;
    Version current = Version::Second;
    for (int round = 0; round < kKills; ++round) {
        // The other version is written over what is there.
        const bool writes_second = current != Version::Second;
        QProcess child;
        start(child, design, writes_second);
        if (child.waitForFinished(int(random.bounded(quint32(full_run_ms))))) {
            ++finished;
        } else {
            child.kill();
            QVERIFY(child.waitForFinished());
        }

        const QString context = QString("round %1 (seed %2)").arg(round).arg(seed);
        int leftovers = 0, second_files = 0;
        checkFilesWhole(readTree(design), context, &leftovers, &second_files);
        if (leftovers > 0)
            ++while_writing;
        if (second_files > 0 && second_files < first.size())
            ++while_renaming;

        repair(design);
        current = versionOf(readTree(design));
        QVERIFY2(current != Version::Mixed, qPrintable(context + ": mixed after repair"));
        ++whole_after_repair;
    }
    qInfo("%d kills (seed %u, moments within %lld ms): %d while writing, %d of them while "
          "renaming; %d creations finished first; %d of %d trees wholly one version after "
          "repair",
          kKills, seed, static_cast<long long>(full_run_ms), while_writing, while_renaming,
          finished, whole_after_repair, kKills);

    // The next creation finishes the work and clears what the kills left.
    QVERIFY(createFully(design, true));
    QVERIFY(readTree(design) == second);
}

// Each child is stopped at a random moment after its journal appears; a
// stop that finds the journal still there is a kill inside the publish.
// Before the repair such a tree is often mixed; after it, wholly new.
void TestCreationCrash::killInsidePublishIsRepaired()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int landed = 0, mixed_before = 0, new_after = 0, tries = 0;
    bool writes_second = readTree(design) != second;
    for (; tries < kPublishKillTries && landed < kKills; ++tries) {
        QProcess child;
        start(child, design, writes_second);
        const bool publishing = waitForPublishing(design, true, kChildTimeoutMs);
        std::this_thread::sleep_for(
            std::chrono::microseconds(random.bounded(quint32(publish_ms * 1000))));
        ::kill(pid_t(child.processId()), SIGSTOP);
        const bool inside = publishing && beingPublished(design);
        child.kill();
        QVERIFY(child.waitForFinished());
        const QString context = QString("try %1 (seed %2)").arg(tries).arg(seed);
        if (!inside) {
            // The publish ended first: the creation may or may not be done.
            repair(design);
            const Version after = versionOf(readTree(design));
            QVERIFY2(after != Version::Mixed, qPrintable(context + ": mixed after repair"));
            writes_second = after != Version::Second;
            continue;
        }
        ++landed;
        int leftovers = 0, second_files = 0;
        checkFilesWhole(readTree(design), context, &leftovers, &second_files);
        if (second_files > 0 && second_files < first.size())
            ++mixed_before;

        repair(design);
        QVERIFY(!beingPublished(design));
        const Version after = versionOf(readTree(design));
        QVERIFY2(after == (writes_second ? Version::Second : Version::First),
                 qPrintable(context + ": not wholly the new version after repair"));
        ++new_after;
        writes_second = !writes_second;
    }
    qInfo("%d kills inside the publish (seed %u, %d tries, moments within %lld ms of its "
          "start): %d trees mixed before repair, %d of %d wholly new after it",
          landed, seed, tries, static_cast<long long>(publish_ms), mixed_before, new_after,
          landed);
    QCOMPARE(landed, kKills);
    QCOMPARE(new_after, kKills);
}

void TestCreationCrash::concurrentCreationsNeverMix_data()
{
    QTest::addColumn<bool>("second_waits_for_publish");
    QTest::newRow("started together") << false;
    // The reproducer: the second run starts while the first one renames.
    QTest::newRow("second started while the first publishes") << true;
}

// Both creations are written: the later publish waits for the earlier one,
// so the tree is wholly one version, the later one's when the order is known.
void TestCreationCrash::concurrentCreationsNeverMix()
{
    QFETCH(bool, second_waits_for_publish);
    for (int round = 0; round < kConcurrentRounds; ++round) {
        const bool a_writes_second = readTree(design) != second;
        QProcess a, b;
        start(a, design, a_writes_second);
        if (second_waits_for_publish)
            QVERIFY(waitForPublishing(design, true, kChildTimeoutMs));
        start(b, design, !a_writes_second);
        QVERIFY(finishedWell(a));
        QVERIFY(finishedWell(b));
        const Version now = versionOf(readTree(design));
        QVERIFY2(now != Version::Mixed, qPrintable(QString("round %1: mixed").arg(round)));
        if (second_waits_for_publish)
            QCOMPARE(now, a_writes_second ? Version::First : Version::Second);
    }
}

void TestCreationCrash::creationsOfOtherFilesNeverMix_data()
{
    QTest::addColumn<bool>("slowed");
    // The reproducer: the first creation has worked out what it publishes,
    // then waits while the second runs whole.
    QTest::newRow("the first one's publish slowed down") << true;
    QTest::newRow("started together") << false;
}

// The folder holds one size; a creation of that size and one of the other
// run at once. The tree left is wholly one of them, no file beside it; when
// the first is slowed down, the second publishes last.
void TestCreationCrash::creationsOfOtherFilesNeverMix()
{
    QFETCH(bool, slowed);
    const QString folder = scratch.filePath(slowed ? "sizes_slowed" : "sizes_together");
    QVERIFY(createSizedFully(folder, kSmallCount));
    const qint64 pause_ms =
        std::min(kLongestPauseMs, std::max<qint64>(500, kPauseRuns * large_run_ms));
    for (int round = 0; round < kOtherFilesRounds; ++round) {
        const bool holds_small = readTree(folder) == small_tree;
        QVERIFY(holds_small || readTree(folder) == large_tree);
        const int same = holds_small ? kSmallCount : kLargeCount;
        const int other = holds_small ? kLargeCount : kSmallCount;
        QProcess a, b;
        startSized(a, folder, same, slowed ? pause_ms : 0);
        if (slowed)
            QVERIFY(a.waitForReadyRead(kChildTimeoutMs));
        startSized(b, folder, other, 0);
        QVERIFY(finishedWell(a));
        QVERIFY(finishedWell(b));
        const Tree now = readTree(folder);
        const QString context = QString("round %1").arg(round);
        const bool whole = now == small_tree || now == large_tree;
        if (!whole) {
            int beside_small = 0, beside_large = 0;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                beside_small += small_tree.contains(it.key()) ? 0 : 1;
                beside_large += large_tree.contains(it.key()) ? 0 : 1;
            }
            QFAIL(qPrintable(context + QString(": not wholly one size (%1 files beside the "
                                               "smaller tree, %2 beside the larger)")
                                           .arg(beside_small)
                                           .arg(beside_large)));
        }
        if (slowed)
            QVERIFY2(now == (holds_small ? large_tree : small_tree),
                     qPrintable(context + ": the second creation did not publish last"));
    }
}

QTEST_GUILESS_MAIN(TestCreationCrash)
#include "tst_creation_crash.moc"
