// The output folder's lock, the publish journal and its repair, and the one
// summary of a full disk. Trees are laid out by hand, as a publish killed at
// a given rename would leave them, so the answer is known without the code.

#include "generate/file_transaction.h"
#include "generate/folder_lock.h"
#include "generate/publish_journal.h"
#include "support/scratch_dir.h"
#include "support/stderr_capture.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sys/file.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using Files = QMap<QString, QByteArray>;

// Every file under `root`, hidden ones included, with its contents.
Files treeOf(const QString &root)
{
    // The map sorts by path, so two trees compare equal whatever order the files were listed in.
    // Folders have no entry of their own, so a comparison says nothing about an empty folder left
    // behind.
    Files files;
    for (const QString &name : ScratchDir::filesUnder(root))
        files[name] = ScratchDir::readFile(root + "/" + name);
    return files;
}

// Writes the files relative to `root`, creating parent folders first. A key such as
// "Reactions/B.vhd" therefore needs no separate setup, and hidden temporaries are laid down the
// same way as ordinary files.
void lay(const QString &root, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QDir().mkpath(QFileInfo(root + "/" + it.key()).path());
        ScratchDir::writeFile(root + "/" + it.key(), it.value());
    }
}

// A process id no process has: above the kernel's highest, 2^22.
const char *const kGone = "9999999";

// Builds the name of a temporary or backup left by a process that is gone: hidden("1", "tmp")
// gives ".tolvane-9999999-1.tmp". It returns the bare name only; a caller whose target lies in a
// subfolder puts the folder in front.
QString hidden(const QString &number, const QString &ending)
{
    return QString(".tolvane-%1-%2.%3").arg(kGone, number, ending);
}

// Holds the lock on a folder the way another process would: flock on a
// descriptor of its own.
class OtherHolder
{
public:
    // An flock belongs to the open file description, not to the process, so this descriptor
    // conflicts with any other descriptor locking the same folder, even inside this one test
    // program. The folder must exist already, as nothing here creates it.
    explicit OtherHolder(const QString &folder)
        : fd(open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY))
    {
        // LOCK_NB makes a refused lock return at once, so `held` is the answer at the moment of
        // construction. It is not reset by release().
        held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherHolder() { release(); }
    void release()
    {
        // Closing the only descriptor of this open drops the lock. Setting `fd` to -1 afterwards
        // lets the destructor call release() again without closing a number that may since have
        // been given to another file.
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    bool held = false;

private:
    int fd;
};

// A small memory file system, so that a creation meets a full disk.
class SmallDisk
{
public:
    // Mounting needs privileges that an ordinary user lacks. A refusal is kept in `mounted`
    // instead of failing, so that the test can skip itself.
    SmallDisk(const QString &where, int kib) : path(where)
    {
        QDir().mkpath(where);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        mounted = mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0,
                        options.constData())
                  == 0;
    }
    // Unmounts only what was mounted here. An instance has to be declared after the ScratchDir
    // that contains its mount point, so that it is destroyed first and the folder is an ordinary
    // one again when the scratch folder goes.
    ~SmallDisk()
    {
        if (mounted)
            umount(QFile::encodeName(path).constData());
    }
    bool mounted = false;

private:
    QString path;
};

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot with the suffix _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row and reads its columns with QFETCH.
class TestFileTransaction : public QObject
{
    Q_OBJECT

private slots:
    void repairOfInterruptedPublish_data();
    void repairOfInterruptedPublish();
    void unusableJournalIsRefused_data();
    void unusableJournalIsRefused();
    void removalsPublishWithTheFiles_data();
    void removalsPublishWithTheFiles();
    void publishWaitsForTheLock();
    void lockHeldTooLongIsBusy();
    void lockedFolderStaysLockedUntilPublished();
    void stagedFileTakesAnotherName_data();
    void stagedFileTakesAnotherName();
    void stagedTextComparedWithTarget_data();
    void stagedTextComparedWithTarget();
    void fullDiskIsSummarisedOnce();
};

void TestFileTransaction::repairOfInterruptedPublish_data()
{
    // `journal` is the text of the journal, empty for none; `before` and `after` are whole trees
    // around the repair; `marked` tells whether the folder counts as being published beforehand.
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<Files>("before");
    QTest::addColumn<Files>("after");
    QTest::addColumn<bool>("marked");

    const QByteArray header = "tolvane publish journal 1\n";
    // Each line holds three fields separated by tabs: temporary, backup and target, with "-" where
    // there is none. The first two are bare names that lie beside the target, so the temporary for
    // Reactions/B.vhd is found in Reactions. C has no backup because it did not exist before.
    const QByteArray lines = hidden("1", "tmp").toUtf8() + "\t" + hidden("1", "old").toUtf8()
                             + "\tA.vhd\n" + hidden("2", "tmp").toUtf8() + "\t"
                             + hidden("2", "old").toUtf8() + "\tReactions/B.vhd\n"
                             + hidden("3", "tmp").toUtf8() + "\t-\tReactions/C.vhd\n";
    // Killed after the first rename: A is new, B old, C not there yet.
    const Files killed_at_one{{"A.vhd", "new A"},
                              {hidden("1", "old"), "old A"},
                              {"Reactions/B.vhd", "old B"},
                              {"Reactions/" + hidden("2", "old"), "old B"},
                              {"Reactions/" + hidden("2", "tmp"), "new B"},
                              {"Reactions/" + hidden("3", "tmp"), "new C"}};
    // The expected trees hold no hidden names, so a repair in either direction must also clear
    // away temporaries, backups and the journal itself.
    const Files all_new{{"A.vhd", "new A"}, {"Reactions/B.vhd", "new B"},
                        {"Reactions/C.vhd", "new C"}};
    const Files all_old{{"A.vhd", "old A"}, {"Reactions/B.vhd", "old B"}};

    // Going forward from the first rename, A is left as it is, B and C get their temporaries'
    // text, and the backups of A and B go.
    QTest::newRow("finished") << header + "forward\n" + lines << killed_at_one << all_new << true;
    // Going back from the same point, A gets "old A" from its backup, B still has its old text,
    // and the temporaries of B and C go. C never comes into being.
    QTest::newRow("undone") << header + "reverse\n" + lines << killed_at_one << all_old << true;
    // Killed after every rename: the backups only are left.
    Files renamed = all_new;
    // With every temporary already renamed away, going forward only has to drop the two backups. A
    // repair must not take an absent temporary for an error.
    renamed[hidden("1", "old")] = "old A";
    renamed["Reactions/" + hidden("2", "old")] = "old B";
    QTest::newRow("finished, all renamed") << header + "forward\n" + lines << renamed << all_new
                                           << true;
    // Undone with the new file C in place: it goes.
    QTest::newRow("undone, all renamed") << header + "reverse\n" + lines << renamed << all_old
                                         << true;
    // A new file E and a removed file D (no temporary, its backup kept).
    const QByteArray with_removal = hidden("5", "tmp").toUtf8() + "\t-\tE.vhd\n-\t"
                                    + hidden("6", "old").toUtf8() + "\tD.vhd\n";
    // The two states around the removal differ in both entries: first E waits in its temporary and
    // D is in place, then E is in place and D exists only as its backup. Each is repaired in both
    // directions, which makes the four rows below.
    const Files before_removal{{hidden("5", "tmp"), "new E"}, {"D.vhd", "old D"}};
    const Files after_removal{{"E.vhd", "new E"}, {hidden("6", "old"), "old D"}};
    QTest::newRow("removal finished before it was done")
        << header + "forward\n" + with_removal << before_removal << Files{{"E.vhd", "new E"}}
        << true;
    QTest::newRow("removal finished after it was done")
        << header + "forward\n" + with_removal << after_removal << Files{{"E.vhd", "new E"}}
        << true;
    QTest::newRow("removal undone before it was done")
        << header + "reverse\n" + with_removal << before_removal << Files{{"D.vhd", "old D"}}
        << true;
    // The hardest of the four: E.vhd is already in place and must be deleted, while D.vhd has to
    // come back from its backup.
    QTest::newRow("removal undone after it was done")
        << header + "reverse\n" + with_removal << after_removal << Files{{"D.vhd", "old D"}}
        << true;
    // No journal: a creation killed while writing; its temporaries go.
    QTest::newRow("killed while writing") << QByteArray() << killed_at_one
                                          << Files{{"A.vhd", "new A"},
                                                   {"Reactions/B.vhd", "old B"}}
                                          << false;
}

void TestFileTransaction::repairOfInterruptedPublish()
{
    QFETCH(QByteArray, journal);
    QFETCH(Files, before);
    QFETCH(Files, after);
    QFETCH(bool, marked);
    ScratchDir scratch;
    const QString folder = "generated_files";
    lay(folder, before);
    // An empty column means no journal file at all, which is a different case from a journal
    // without text.
    if (!journal.isEmpty())
        ScratchDir::writeFile(folder + "/.tolvane-publishing", journal);
    QCOMPARE(publish_journal::beingPublished(folder.toStdString()), marked);

    // The capture starts only here, so that the line count below covers the repair and nothing
    // before it.
    StderrCapture errors;
    repairOutputFolder(folder.toStdString());

    QCOMPARE(treeOf(folder), after);
    QCOMPARE(publish_journal::beingPublished(folder.toStdString()), false);
    // A repair led by a journal reports itself in exactly one line, forward or reverse; clearing
    // leftovers without a journal is silent.
    QCOMPARE(QString::fromStdString(errors.text()).count('\n'), marked ? 1 : 0);
}

void TestFileTransaction::unusableJournalIsRefused_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QString>("why");

    // The start is valid, so the rows built on it are refused for their last line alone. Each
    // expects the part of the message that tells its reason from the others.
    const QByteArray start = "tolvane publish journal 1\nforward\n";
    const QByteArray temporary = hidden("1", "tmp").toUtf8();
    QTest::newRow("outside the folder") << start + temporary + "\t-\t../A.vhd\n"
                                        << "does not name files inside the folder";
    QTest::newRow("absolute path") << start + temporary + "\t-\t/tmp/A.vhd\n"
                                   << "does not name files inside the folder";
    // The first field must be one of the hidden temporary names. An ordinary name there would let
    // a repair rename a user's file onto another.
    QTest::newRow("not a temporary") << start + "A.vhd\t-\tB.vhd\n"
                                     << "does not name files inside the folder";
    // With neither a temporary nor a backup, the line describes a removal that could not be
    // undone.
    QTest::newRow("removal without its backup") << start + "-\t-\tA.vhd\n"
                                                << "does not name files inside the folder";
    QTest::newRow("a file no creation writes") << start + "-\t" + hidden("2", "old").toUtf8()
                                                      + "\tnotes.txt\n"
                                               << "names notes.txt, which no system creation writes";
    QTest::newRow("a hidden file") << start + temporary + "\t-\t.profile\n"
                                   << "names .profile, which no system creation writes";
    QTest::newRow("other header") << QByteArray("something else\nforward\n")
                                  << "are not those of a publish journal";
    // Without the final newline the last name may be only part of one, here "A.v" for A.vhd, so
    // the whole journal is refused and not just its last line.
    QTest::newRow("cut short") << start + temporary + "\t-\tA.v"
                               << "does not end with a whole line";
}

// Nothing is renamed or removed, the reason names the folder and the way
// out, and a publish into that folder is refused with the same reason.
void TestFileTransaction::unusableJournalIsRefused()
{
    QFETCH(QByteArray, journal);
    QFETCH(QString, why);
    ScratchDir scratch;
    const QString folder = "generated_files";
    // The journal is part of the tree, so the comparisons below also prove that a refused journal
    // stays where it is, along with the temporary it names.
    const Files before{{".tolvane-publishing", journal},
                       {hidden("1", "tmp"), "new A"},
                       {"A.vhd", "old A"}};
    lay(folder, before);

    StderrCapture errors;
    repairOutputFolder(folder.toStdString());
    QCOMPARE(treeOf(folder), before);
    QVERIFY2(QString::fromStdString(errors.text()).contains(why), errors.text().c_str());
    QVERIFY(QString::fromStdString(errors.text())
                .contains("remove generated_files/.tolvane-publishing"));

    FileTransaction files(folder.toStdString());
    // Staging still succeeds, since it leaves the target alone; the journal is only met by
    // publish().
    QVERIFY(files.stage("A.vhd", "newest A"));
    QVERIFY(!files.publish());
    QCOMPARE(files.reasons().size(), size_t(1));
    QVERIFY(QString::fromStdString(files.reasons().front()).contains(why));
    // The tree is compared while `files` still exists, so the failed publish itself must have
    // cleared away the temporary holding "newest A".
    QCOMPARE(treeOf(folder), before);
}

// What the test does before publishing, one value per row. The value travels through the data
// table as an int and is cast back in the test, so the enum needs no registration with Qt's type
// system.
enum class RemovalCase { OldFileGoes, StagedAfter, StagedBefore, Folder, Missing, FailedPublish };

void TestFileTransaction::removalsPublishWithTheFiles_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("published");
    QTest::addColumn<Files>("after");
    const Files old_a{{"A.vhd", "old A"}};
    QTest::newRow("an old file goes")
        << int(RemovalCase::OldFileGoes) << true << Files{{"A.vhd", "new A"}};
    // This row and the next expect the same tree: when a path is both staged and removed, the
    // staged text wins, whichever call came first.
    QTest::newRow("staged after its removal: written")
        << int(RemovalCase::StagedAfter) << true
        << Files{{"A.vhd", "old A"}, {"B.vhd", "new B"}, {"Reactions/R.vhd", "R"}};
    QTest::newRow("staged before its removal: written")
        << int(RemovalCase::StagedBefore) << true
        << Files{{"A.vhd", "old A"}, {"B.vhd", "new B"}, {"Reactions/R.vhd", "R"}};
    QTest::newRow("a folder is left alone")
        << int(RemovalCase::Folder) << true
        << Files{{"A.vhd", "old A"}, {"B.vhd", "old B"}, {"Reactions/R.vhd", "R"}};
    QTest::newRow("a missing file is nothing")
        << int(RemovalCase::Missing) << true
        << Files{{"A.vhd", "new A"}, {"B.vhd", "old B"}, {"Reactions/R.vhd", "R"}};
    // Publishing is all or nothing: one file that could not be staged holds back the removal of
    // B.vhd too, although nothing stood in the way of that removal.
    QTest::newRow("a failed publish keeps it")
        << int(RemovalCase::FailedPublish) << false
        << Files{{"A.vhd", "old A"}, {"B.vhd", "old B"}, {"Reactions/R.vhd", "R"}};
}

void TestFileTransaction::removalsPublishWithTheFiles()
{
    QFETCH(int, which);
    QFETCH(bool, published);
    QFETCH(Files, after);
    ScratchDir scratch;
    StderrCapture errors;
    const QString folder = "generated_files";
    lay(folder, {{"A.vhd", "old A"}, {"B.vhd", "old B"}, {"Reactions/R.vhd", "R"}});
    FileTransaction files(folder.toStdString());
    switch (RemovalCase(which)) {
    case RemovalCase::OldFileGoes:
        QVERIFY(files.stage("A.vhd", "new A"));
        files.remove("B.vhd");
        files.remove("Reactions/R.vhd");
        break;
    case RemovalCase::StagedAfter:
        files.remove("B.vhd");
        QVERIFY(files.stage("B.vhd", "new B"));
        break;
    case RemovalCase::StagedBefore:
        QVERIFY(files.stage("B.vhd", "new B"));
        files.remove("B.vhd");
        break;
    case RemovalCase::Folder:
        files.remove("Reactions");
        break;
    case RemovalCase::Missing:
        QVERIFY(files.stage("A.vhd", "new A"));
        files.remove("C.vhd");
        break;
    case RemovalCase::FailedPublish:
        files.remove("B.vhd");
        // The folder Missing does not exist and stage() does not create it, so staging fails. That
        // failure is what must make the publish below return false.
        QVERIFY(!files.stage("Missing/X.vhd", "X"));
        break;
    }
    QCOMPARE(files.publish(), published);
    QCOMPARE(treeOf(folder), after);
}

// Another holder releases the lock after a while: the publish waits for it,
// then publishes.
void TestFileTransaction::publishWaitsForTheLock()
{
    ScratchDir scratch;
    OtherHolder other("generated_files");
    QVERIFY(other.held);
    FileTransaction files("generated_files");
    QVERIFY(files.stage("A.vhd", "A"));
    const int hold_ms = 300;
    std::thread releaser([&other, hold_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
        other.release();
    });
    QElapsedTimer timer;
    timer.start();
    const bool published = files.publish();
    // The result and the time are stored and the thread is joined before anything is checked. A
    // failing QVERIFY returns from the function, and destroying a std::thread that is still
    // joinable would end the whole program.
    const qint64 waited = timer.elapsed();
    releaser.join();
    QVERIFY(published);
    QVERIFY2(waited >= hold_ms, qPrintable(QString::number(waited)));
    QCOMPARE(treeOf("generated_files"), (Files{{"A.vhd", "A"}}));
}

void TestFileTransaction::lockHeldTooLongIsBusy()
{
    ScratchDir scratch;
    OtherHolder other("generated_files");
    QVERIFY(other.held);
    QElapsedTimer timer;
    timer.start();
    // The lock is refused for the whole 200 ms, so Busy may be reported only once that time is
    // used up, which the elapsed time confirms.
    const FolderLock waiting("generated_files", std::chrono::milliseconds(200));
    QCOMPARE(waiting.state(), FolderLock::State::Busy);
    QVERIFY(timer.elapsed() >= 200);
    other.release();
    // `waiting` is still alive here, so this also shows that a lock that ended as Busy holds
    // nothing. A wait of 0 ms is enough when the folder is free.
    const FolderLock after("generated_files", std::chrono::milliseconds(0));
    QCOMPARE(after.state(), FolderLock::State::Held);
    // A folder that cannot be opened is told apart from one that is locked, since waiting would
    // not help.
    const FolderLock missing("no_such_folder", std::chrono::milliseconds(0));
    QCOMPARE(missing.state(), FolderLock::State::Unavailable);
}

// What the transaction reads between locking the folder and publishing
// stays true: another holder cannot take the lock in between.
void TestFileTransaction::lockedFolderStaysLockedUntilPublished()
{
    ScratchDir scratch;
    FileTransaction files("generated_files");
    QVERIFY(files.stage("A.vhd", "A"));
    QVERIFY(files.lockFolder());
    // The holder is a temporary that dies at the end of the statement, so neither this attempt nor
    // the one after the publish leaves a lock behind.
    QVERIFY(!OtherHolder("generated_files").held);
    QVERIFY(files.publish());
    // The lock is given up by publish() and not by the destructor: `files` is still in scope.
    QVERIFY(OtherHolder("generated_files").held);
    QCOMPARE(treeOf("generated_files"), (Files{{"A.vhd", "A"}}));
}

void TestFileTransaction::stagedFileTakesAnotherName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<Files>("after");

    // Only this row is renamed. In the others renameStaged() returns false and must leave the
    // staged files as they were, so "new R" is published over "earlier R" under its first name.
    QTest::newRow("in the same folder") << "Reactions/R.vhd" << "Reactions/R.S.vhd" << true
        << Files{{"Reactions/R.S.vhd", "new R"}, {"Reactions/R.vhd", "earlier R"},
                 {"B.vhd", "B"}};
    QTest::newRow("into another folder") << "Reactions/R.vhd" << "R.vhd" << false
        << Files{{"Reactions/R.vhd", "new R"}, {"B.vhd", "B"}};
    // Both names are staged here. Accepting the new name would lose the text of B.vhd, so the
    // rename is refused and both files are published unchanged.
    QTest::newRow("onto another staged file") << "Reactions/R.vhd" << "B.vhd" << false
        << Files{{"Reactions/R.vhd", "new R"}, {"B.vhd", "B"}};
    QTest::newRow("a file not staged") << "Reactions/Q.vhd" << "Reactions/Q.S.vhd" << false
        << Files{{"Reactions/R.vhd", "new R"}, {"B.vhd", "B"}};
}

// The text staged under one name is published under the other, and the
// file of the first name keeps its earlier text.
void TestFileTransaction::stagedFileTakesAnotherName()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, renamed);
    QFETCH(Files, after);
    ScratchDir scratch;
    lay("out", {{"Reactions/R.vhd", "earlier R"}});
    FileTransaction files("out");
    QVERIFY(files.stage("Reactions/R.vhd", "new R"));
    QVERIFY(files.stage("B.vhd", "B"));
    QCOMPARE(files.renameStaged(from.toStdString(), to.toStdString()), renamed);
    QVERIFY(files.publish());
    QCOMPARE(treeOf("out"), after);
}

void TestFileTransaction::stagedTextComparedWithTarget_data()
{
    QTest::addColumn<QString>("target"); // laid out as "R.vhd"; "" for none
    QTest::addColumn<bool>("as_link");   // R.vhd a symbolic link to a file of that text
    QTest::addColumn<bool>("matches");

    // The staged text is "the text\n", 9 bytes. The next row has 9 bytes as well, so comparing
    // sizes is not enough; the two after it have 13 and 8 bytes and agree as far as the shorter
    // text goes, so comparing only the common part is not enough either.
    QTest::newRow("the same text") << "the text\n" << false << true;
    QTest::newRow("another text of the same size") << "the tex!\n" << false << false;
    QTest::newRow("the text and more") << "the text\nmore" << false << false;
    QTest::newRow("a prefix of the text") << "the text" << false << false;
    QTest::newRow("no file") << "" << false << false;
    // Read through the link, the bytes are equal, yet the answer is false: a link does not count
    // as a file that already has the staged text.
    QTest::newRow("a link to the same text") << "the text\n" << true << false;
}

void TestFileTransaction::stagedTextComparedWithTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, as_link);
    QFETCH(bool, matches);
    ScratchDir scratch;
    QDir().mkpath("out");
    const QByteArray text = target.toUtf8();
    if (as_link) {
        ScratchDir::writeFile("elsewhere.vhd", text);
        // The link's target is built from the scratch path, because a relative target would be
        // looked up from inside `out`, where the file is not.
        QVERIFY(QFile::link(scratch.path() + "/elsewhere.vhd", "out/R.vhd"));
    } else if (!target.isEmpty()) {
        ScratchDir::writeFile("out/R.vhd", text);
    }
    FileTransaction files("out");
    QVERIFY(files.stage("R.vhd", "the text\n"));
    QCOMPARE(files.matchesTarget("R.vhd"), matches);
    // A name that was never staged and has no file matches nothing, whatever the row.
    QVERIFY(!files.matchesTarget("Other.vhd"));
}

// 200 files of 5 KiB each on a disk of 64 KiB: the first few fit, every
// later one fails for want of space; one line names the first, one more
// gives the count of the others.
void TestFileTransaction::fullDiskIsSummarisedOnce()
{
    ScratchDir scratch;
    // Declared after `scratch`, so it is unmounted before the scratch folder is cleared.
    const SmallDisk disk(scratch.path() + "/small", 64);
    if (!disk.mounted)
        QSKIP("this user cannot mount a small file system");
    const int file_count = 200;
    const std::string text(5 * 1024, 'x');
    StderrCapture errors;
    bool all_staged = true;
    size_t failed = 0;
    {
        FileTransaction files("small");
        // stage() stands on the left of && so that it is called for every file. The other way
        // round, the first failure would stop the later calls and there would be nothing to
        // summarise.
        for (int i = 0; i < file_count; ++i)
            all_staged = files.stage("F" + std::to_string(i) + ".vhd", text) && all_staged;
        QVERIFY(!files.publish());
        failed = files.failedPaths().size();
        QCOMPARE(files.reasons().size(), size_t(2));
        // The first failure has a line to itself, so the count is one less than the number of
        // failed paths: with 192 failures the second reason speaks of 191 more files.
        QCOMPARE(QString::fromStdString(files.reasons().back()),
                 QString("%1 more files could not be written: %2")
                     .arg(failed - 1)
                     .arg(strerror(ENOSPC)));
    }
    QVERIFY(!all_staged);
    // A 5 KiB file takes two 4 KiB pages: at most 8 of them fit in 64 KiB.
    QVERIFY2(failed >= size_t(file_count - 8), qPrintable(QString::number(failed)));
    // Read after the block, so the output includes anything written while the transaction was
    // destroyed. Exactly two lines must remain, however many files failed.
    const QStringList lines = QString::fromStdString(errors.text()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("Impossible d"));
    QCOMPARE(lines[1], QString::fromStdString(
                           std::to_string(failed - 1) + " more files could not be written: "
                           + strerror(ENOSPC)));
    // The files that did fit are gone as well: a failed publish leaves neither targets nor
    // temporaries. The disk is still mounted here, so this lists the small disk and not the folder
    // beneath it.
    QCOMPARE(ScratchDir::filesUnder("small"), QStringList());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file, and it has to follow the class
// definition.
QTEST_GUILESS_MAIN(TestFileTransaction)
#include "tst_file_transaction.moc"
