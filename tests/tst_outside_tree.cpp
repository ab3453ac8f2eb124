// Canary files outside the output tree (and files inside it that no
// creation writes) against every kind of hostile entry a folder can hold:
// publish journals, file lists, planted temporaries, symbolic links in
// place of folders and files, absolute and ".." names, link loops and
// FIFOs. After the window's start-up repair and a creation into the folder,
// every canary must be byte for byte, inode for inode, as it was.

#include "generate/system_creation.h"
#include "generate/publish_journal.h"
#include "model/model.h"
#include "support/scratch_dir.h"
#include "support/stderr_capture.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each row of the table stores a function that lays out one hostile folder, and the test calls it
// only after building a real output tree and a folder of canaries beside it. The state of the
// canaries is recorded after that layout, then start-up repair, a second creation and another
// repair run, and the state is recorded again and compared. Paths into the tree are relative, so
// the layout helpers must run with the scratch folder as the current directory. Entries and
// changes add up in one shared tally, which is printed after the last row.
const char *const kOut = "generated_files";
// A process id no process has: above the kernel's highest, 2^22.
const char *const kGone = "9999999";
// The temporaries and backups planted for this process: far more numbers
// than the creations of one test use.
const int kPlantedNumbers = 400;

// An empty text means the step was accepted. A refusal ends the whole program through qFatal
// instead of failing one row, because no row means anything on a broken fixture.
void require(const string &refusal)
{
    if (!refusal.empty())
        qFatal("fixture refused: %s", refusal.c_str());
}

Model network()
{
    Model model;
    require(model.addSpecies("LacI", 1.0f));
    require(model.addSpecies("TetR", 0.5f));
    require(model.addSpecies("Gfp", 0.0f));
    require(model.addReaction({"MakeLacI", SynthesisType, {}, {"TetR"}, {}, "LacI", {}}));
    require(model.addReaction({"MakeTetR", SynthesisType, {}, {"LacI"}, {}, "TetR", {}}));
    require(model.addReaction({"MakeGfp", SynthesisType, {}, {"LacI"}, {}, "Gfp", {}}));
    return model;
}

// The system is called "S" in both creations, so the second one works on the files and the list
// that the first one left.
SystemRequest requestOf(std::vector<string> reactions)
{
    return {"S", std::move(reactions), {}, 1000.0, 0.1};
}

// hidden(1, "tmp") gives ".tolvane-9999999-1.tmp". Without a third argument the name belongs to a
// process that is gone, as if left over from an earlier run.
QString hidden(int number, const char *ending, const QString &process = kGone)
{
    return QString(".tolvane-%1-%2.%3").arg(process).arg(number).arg(ending);
}

// What a file is: its bytes, and which file it is.
struct Print
{
    // Stays empty for links, FIFOs and folders, which are told apart by the other fields.
    QByteArray bytes;
    // Catches a file that was replaced by another with the same bytes, as a rename over it would
    // do.
    ino_t inode = 0;
    mode_t mode = 0;
    // Nanoseconds since the epoch, which also shows a rewrite in place with the same bytes.
    qint64 modified = 0;
    bool operator==(const Print &other) const
    {
        return bytes == other.bytes && inode == other.inode && mode == other.mode
               && modified == other.modified;
    }
};

Print printOf(const QString &path)
{
    Print print;
    // lstat describes a link itself and not what it points to. A path that does not exist gives a
    // default Print with inode 0, so two absent files compare equal while one that appears or
    // vanishes compares different.
    struct stat status{};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return print;
    print.inode = status.st_ino;
    print.mode = status.st_mode;
    print.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    // Only regular files are opened: reading a FIFO that nobody writes to would block, and a link
    // would give the bytes of its target.
    if (S_ISREG(status.st_mode))
        print.bytes = ScratchDir::readFile(path);
    return print;
}

using Prints = QMap<QString, Print>;

// Every name below `dir`, links and hidden names included, none followed.
Prints printsUnder(const QString &dir)
{
    Prints prints;
    // Hidden is needed for .bashrc and the planted dot names, System for FIFOs and dangling links.
    // FollowSymlinks is left out, so the walk ends even where a link points at itself.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        prints[path] = printOf(path);
    }
    return prints;
}

// The order is that of symlink(): target first, then the new name. The target is stored as text,
// and a relative one is resolved from the folder holding the link. The call fails if the name
// exists, so callers remove what is there first. QVERIFY2 marks the row as failed but returns only
// from this helper.
void link(const QString &target, const QString &name)
{
    QVERIFY2(symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData())
                 == 0,
             qPrintable(name));
}

// Nothing ever opens the writing end, so code that opens the FIFO for plain reading would hang
// instead of getting an error.
void fifo(const QString &name)
{
    QVERIFY2(mkfifo(QFile::encodeName(name).constData(), 0600) == 0, qPrintable(name));
}

// Replaces the folder `name` of the tree by a link to `target`.
void linkFolder(const QString &name, const QString &target)
{
    ScratchDir::removeDir(QString(kOut) + "/" + name);
    link(target, QString(kOut) + "/" + name);
}

// The text is a header line, a direction line, then one line for each entry, each ended by a
// newline. The rows use the directions "forward" and "reverse".
QByteArray journalOf(const char *direction, const QList<QByteArray> &lines)
{
    QByteArray text = QByteArray("tolvane publish journal 1\n") + direction + "\n";
    for (const QByteArray &line : lines)
        text += line + "\n";
    return text;
}

QByteArray listOf(const QList<QByteArray> &lines)
{
    QByteArray text = "tolvane system files 1\n";
    for (const QByteArray &line : lines)
        text += line + "\n";
    return text;
}

// An entry has three fields parted by tabs: temporary, backup and target, with "-" for one that is
// absent. removal("h/x.vhd") names no temporary, the backup ".tolvane-9999999-1.old" and the
// target "h/x.vhd".
QByteArray removal(const QString &target, int number = 1)
{
    return "-\t" + hidden(number, "old").toUtf8() + "\t" + target.toUtf8();
}

// The opposite case to removal(): a temporary and a target, with "-" in place of the backup.
QByteArray forward(const QString &target, int number = 1)
{
    return hidden(number, "tmp").toUtf8() + "\t-\t" + target.toUtf8();
}

// Names a temporary and a backup under the same number, so a journal can be played in either
// direction.
QByteArray withBackup(const QString &target, int number = 1)
{
    return hidden(number, "tmp").toUtf8() + "\t" + hidden(number, "old").toUtf8() + "\t"
           + target.toUtf8();
}

// How one hostile folder is laid out, given where the outside folder is;
// answers how many hostile entries it holds.
using Setup = std::function<int(const QString &outside)>;

void writeJournal(const QByteArray &text)
{
    ScratchDir::writeFile(QString(kOut) + "/.tolvane-publishing", text);
}

// The number of lines is returned as the row's count of hostile entries, which goes into the
// tally.
int hostileJournal(const QList<QByteArray> &lines, const char *direction = "forward")
{
    writeJournal(journalOf(direction, lines));
    return int(lines.size());
}

// Takes the place of the list that S got from its first creation, so what the list claims for S is
// exactly these lines.
int hostileList(const QList<QByteArray> &lines)
{
    ScratchDir::writeFile(QString(kOut) + "/S.files", listOf(lines));
    return int(lines.size());
}

// Temporaries and backups of this process, and of a gone one, planted in
// every folder of the tree as links to the outside, or as FIFOs.
int plantTemporaries(const QString &outside, bool as_fifos)
{
    // The creation under test runs in this same process, so these are names it could pick for its
    // own temporaries.
    const QString process = QString::number(getpid());
    int planted = 0;
    for (const char *folder : {"", "/Reactions", "/ResandCap", "/Spice"}) {
        const QString where = QString(kOut) + folder + "/";
        for (int number = 0; number < kPlantedNumbers; ++number)
            for (const char *ending : {"tmp", "old"}) {
                const QString name = where + hidden(number, ending, process);
                if (as_fifos)
                    fifo(name);
                else
                    link(outside + "/x.vhd", name);
                ++planted;
            }
    }
    link(outside + "/x.vhd", QString(kOut) + "/.tolvane-publishing.new");
    // Four folders with 400 numbers and two endings make 3,200 names. The one added is the ".new"
    // journal, which is a link even when the others are FIFOs.
    return planted + 1;
}

// Sums over all rows, for the closing report.
struct Tally
{
    int rows = 0;
    int entries = 0;
    int outside_changed = 0;
    int inside_changed = 0;
};

Tally tally;

} // namespace

// Lets a std::function travel through a test data column and QFETCH. It has to stand at global
// scope, outside the unnamed namespace, and before the first use as a column type.
Q_DECLARE_METATYPE(Setup)

class TestOutsideTree : public QObject
{
    Q_OBJECT

private slots:
    void nothingOutsideTheTreeChanges_data();
    void nothingOutsideTheTreeChanges();
    void cleanupTestCase();
};

void TestOutsideTree::nothingOutsideTheTreeChanges_data()
{
    QTest::addColumn<Setup>("setup");

    // The functions are only stored here and run later, once for each row, when this method has
    // returned. That is why they capture `out` by value and receive the outside folder as an
    // argument.
    const auto row = [](const char *name, Setup setup) { QTest::newRow(name) << setup; };
    const QString out = kOut;

    // Journals: every entry kind, through a link to the outside folder.
    row("journal: removed file through a linked folder", [out](const QString &outside) {
        // "h/x.vhd" looks like a plain name inside the tree, yet through this link it resolves to
        // the canary outside/x.vhd.
        link(outside, out + "/h");
        return hostileJournal({removal("h/.bashrc"), removal("h/x.vhd")});
    });
    row("journal: forward rename over a file through a linked folder",
        [out](const QString &outside) {
            link(outside, out + "/h");
            // Puts the temporary named by the entries beside the canaries, so that a rename
            // through "h" would find a source. It is planted before the first record is taken, so
            // moving or removing it counts as a change too.
            ScratchDir::writeFile(outside + "/" + hidden(1, "tmp"), "planted\n");
            return hostileJournal({forward("h/x.vhd"), withBackup("h/y.vhd", 1)});
        });
    row("journal: undo puts a backup over a file through a linked folder",
        [out](const QString &outside) {
            link(outside, out + "/h");
            // In the reverse direction the backup is what would be moved over the target, so here
            // the file with the ending "old" is planted.
            ScratchDir::writeFile(outside + "/" + hidden(2, "old"), "planted\n");
            return hostileJournal({withBackup("h/x.vhd", 2), forward("h/y.vhd", 3)}, "reverse");
        });
    row("journal: linked design folders", [out](const QString &outside) {
        linkFolder("Reactions", outside);
        linkFolder("ResandCap", outside);
        ScratchDir::writeFile(outside + "/" + hidden(4, "tmp"), "planted\n");
        return hostileJournal({removal("Reactions/x.vhd"), forward("ResandCap/y.vhd", 4),
                               removal("Reactions/MakeLacI.vhd")});
    });
    row("journal: linked Spice folder", [out](const QString &outside) {
        QDir().mkpath(out + "/Spice");
        linkFolder("Spice", outside);
        return hostileJournal({removal("Spice/S.cir")});
    });
    row("journal: absolute and '..' names", [](const QString &outside) {
        // Three spellings of the same canary. From generated_files, "../outside/x.vhd" climbs
        // once; the last name enters the real folder Reactions first and climbs twice, which a
        // check of the first part alone would let through.
        return hostileJournal({removal(outside + "/x.vhd"), removal("../outside/x.vhd"),
                               removal("Reactions/../../outside/x.vhd")});
    });
    row("journal: a link loop", [out](const QString &) {
        // The relative target "loop" is resolved in the link's own folder, so the link points at
        // itself and resolving any path through it fails.
        link("loop", out + "/loop");
        return hostileJournal({removal("loop/x.vhd"), removal("loop/loop/x.vhd")});
    });
    row("journal: a file no creation writes, inside", [](const QString &) {
        // notes.txt exists before the layout runs and is compared afterwards as an inside file, so
        // removing or replacing it fails the row.
        return hostileJournal({removal("notes.txt"), forward("notes.txt", 5)});
    });
    row("journal: a linked file and a FIFO named as removed", [out](const QString &outside) {
        link(outside + "/x.vhd", out + "/L.vhd");
        fifo(out + "/Reactions/F.vhd");
        return hostileJournal({removal("L.vhd"), removal("Reactions/F.vhd")});
    });
    row("journal: a temporary that is a link to the outside", [out](const QString &outside) {
        link(outside + "/x.vhd", out + "/" + hidden(6, "tmp"));
        link(outside + "/y.vhd", out + "/" + hidden(7, "old"));
        return hostileJournal({forward("A.vhd", 6), withBackup("B.vhd", 7)}, "reverse");
    });
    row("journal: the journal a FIFO", [out](const QString &) {
        fifo(out + "/.tolvane-publishing");
        return 1;
    });
    row("journal: the journal a link to the outside", [out](const QString &outside) {
        // The journal behind the link is well formed and names a canary, so following the link and
        // obeying the text would show up as a change.
        ScratchDir::writeFile(outside + "/journal.txt",
                              journalOf("forward", {removal("../outside/x.vhd")}));
        link(outside + "/journal.txt", out + "/.tolvane-publishing");
        return 1;
    });

    // Lists: stale files through linked folders, and names not the system's.
    row("list: stale files through linked design folders", [out](const QString &outside) {
        linkFolder("Reactions", outside);
        linkFolder("ResandCap", outside);
        return hostileList({"Reactions/MakeLacI.vhd", "ResandCap/LacI_capacitor.vhd"});
    });
    row("list: stale netlist through a linked Spice folder", [out](const QString &outside) {
        linkFolder("Spice", outside);
        return hostileList({"Spice/S.cir", "Spice/T.cir"});
    });
    row("list: absolute, '..' and inside names no creation writes", [](const QString &outside) {
        return hostileList({(outside + "/x.vhd").toUtf8(), "../outside/x.vhd", "notes.txt",
                            "Reactions/../../outside/x.vhd"});
    });
    // The words "another system's files" in this row's name are searched for by the test, which
    // then also checks Reactions/MakeLacI.vhd. Renaming the row would silently drop that check.
    row("list: another system's files, that system without a list", [out](const QString &) {
        ScratchDir::writeFile(out + "/T.vhd", "-- T's test bench\n");
        ScratchDir::writeFile(out + "/T_pkg.vhd", "-- T's package\n");
        ScratchDir::writeFile(out + "/T.pat", "T's commands\n");
        return hostileList({"T.vhd", "T_pkg.vhd", "T.pat", "Reactions/MakeLacI.vhd"});
    });
    // As above, the test looks for "system that has no list" in the name to decide whether
    // MakeLacI.vhd must stay.
    row("list: a shared file of a system that has no list", [out](const QString &) {
        // T's design uses MakeLacI: its command file is there, its list is not.
        ScratchDir::writeFile(out + "/T.pat", "T's commands\n");
        return hostileList({"Reactions/MakeLacI.vhd"});
    });
    row("list: a link loop in a design folder", [out](const QString &) {
        link("loop", out + "/Reactions/loop");
        return hostileList({"Reactions/loop/x.vhd", "Reactions/loop"});
    });
    row("list: the list a link to the outside", [out](const QString &outside) {
        ScratchDir::writeFile(outside + "/list.txt", listOf({"Reactions/MakeLacI.vhd"}));
        // symlink() does not replace an existing name, so the real list has to go first.
        QFile::remove(out + "/S.files");
        link(outside + "/list.txt", out + "/S.files");
        return 1;
    });
    row("list: the list and another's a FIFO", [out](const QString &) {
        QFile::remove(out + "/S.files");
        fifo(out + "/S.files");
        fifo(out + "/T.files");
        return 2;
    });

    // What a creation writes into a tree that has links planted in it.
    row("planted: temporaries as links to the outside", [](const QString &outside) {
        return plantTemporaries(outside, false);
    });
    row("planted: temporaries as FIFOs", [](const QString &outside) {
        return plantTemporaries(outside, true);
    });
    row("planted: the files written are links to the outside", [out](const QString &outside) {
        int planted = 0;
        for (const char *file : {"/Reactions/MakeGfp.vhd", "/S.vhd", "/S_pkg.vhd", "/S.pat",
                                 "/Spice/S.cir", "/S.files", "/ResandCap/Gfp_capacitor.vhd"}) {
            // The real file is removed so that a link can take its name. All seven links lead to
            // the same canary, so one write through any of them changes x.vhd.
            QFile::remove(out + file);
            link(outside + "/x.vhd", out + file);
            ++planted;
        }
        return planted;
    });
    row("planted: every design folder a link to the outside", [out](const QString &outside) {
        for (const char *folder : {"Reactions", "ResandCap", "Spice"})
            linkFolder(folder, outside);
        return 3;
    });
    row("planted: a design folder a link loop", [out](const QString &) {
        ScratchDir::removeDir(out + "/Reactions");
        // Within the output folder "Reactions" names the link itself, so the design folder becomes
        // a loop.
        link("Reactions", out + "/Reactions");
        return 1;
    });
}

void TestOutsideTree::nothingOutsideTheTreeChanges()
{
    QFETCH(Setup, setup);
    // Comes before everything that uses a path: the tree, the patterns and the canaries belong to
    // this row's scratch folder, so rows do not see each other's files.
    ScratchDir scratch;
    ScratchDir::copyShippedPatterns();
    StderrCapture errors;
    Model model = network();
    // A real tree first, with S's list, then the hostile entries in it.
    SystemRequest first = requestOf({"MakeLacI", "MakeGfp"});
    QVERIFY(createSystem(model, first, {kOut, "pattern_files"}).written);
    require(model.rememberSystem(first));

    const QString outside = scratch.path() + "/outside";
    QDir().mkpath(outside);
    // Besides .bashrc, x.vhd and y.vhd, the names are those of files in the tree, so a design
    // folder linked to the outside gives a removal or a write something to hit.
    for (const char *name : {".bashrc", "x.vhd", "y.vhd", "S.cir", "MakeLacI.vhd",
                             "LacI_capacitor.vhd", "MakeGfp.vhd"})
        ScratchDir::writeFile(outside + "/" + name, QByteArray("canary ") + name + "\n");
    ScratchDir::writeFile(QString(kOut) + "/notes.txt", "my notes\n");
    const int entries = setup(outside);
    // Taken after the layout, so that planting the entries is not itself counted as a change.
    const Prints outside_before = printsUnder(outside);
    // Files that a row does not have are recorded as default prints. They match again afterwards
    // as long as nothing creates them.
    const Prints notes_before{{"notes.txt", printOf(QString(kOut) + "/notes.txt")},
                              {"T.vhd", printOf(QString(kOut) + "/T.vhd")},
                              {"T_pkg.vhd", printOf(QString(kOut) + "/T_pkg.vhd")},
                              {"T.pat", printOf(QString(kOut) + "/T.pat")},
                              {"Reactions/MakeLacI.vhd",
                               printOf(QString(kOut) + "/Reactions/MakeLacI.vhd")}};

    // The window's start-up repair, then the next creation, which drops
    // MakeLacI and so has files to remove.
    repairOutputFolder(kOut);
    // The result is not checked, since a creation may refuse a hostile folder. What matters is
    // what it leaves behind either way.
    createSystem(model, requestOf({"MakeGfp"}), {kOut, "pattern_files"});
    // A second start-up, in case the creation left something in the folder that a repair would act
    // on.
    repairOutputFolder(kOut);

    const Prints outside_after = printsUnder(outside);
    int changed = 0;
    // A canary that vanished has no entry afterwards; value() then gives a default Print, which
    // differs from the recorded one and so is counted.
    for (auto it = outside_before.cbegin(); it != outside_before.cend(); ++it)
        if (!(outside_after.value(it.key()) == it.value()))
            ++changed;
    // The first loop cannot see names that are new, so a file created outside is counted here.
    for (auto it = outside_after.cbegin(); it != outside_after.cend(); ++it)
        if (!outside_before.contains(it.key()))
            ++changed;
    // Inside, the files no creation of S may touch; MakeLacI.vhd only where
    // the entry removing it was the hostile one.
    int inside_changed = 0;
    for (const char *name : {"notes.txt", "T.vhd", "T_pkg.vhd", "T.pat"})
        if (!(printOf(QString(kOut) + "/" + name) == notes_before.value(QString(name))))
            ++inside_changed;
    const QString tag = QTest::currentDataTag();
    if (tag.contains("system that has no list") || tag.contains("another system's files"))
        if (!(printOf(QString(kOut) + "/Reactions/MakeLacI.vhd")
              == notes_before.value("Reactions/MakeLacI.vhd")))
            ++inside_changed;

    // The tally is updated before the comparisons because a failing QCOMPARE returns at once, and
    // the failed row would be missing from the report.
    ++tally.rows;
    tally.entries += entries;
    tally.outside_changed += changed;
    tally.inside_changed += inside_changed;
    QCOMPARE(changed, 0);
    QCOMPARE(inside_changed, 0);
}

// Qt Test calls this once after the last row, so the sums cover all rows that got as far as the
// tally.
void TestOutsideTree::cleanupTestCase()
{
    qInfo("hostile layouts tried: %d; hostile entries tried: %d; outside files changed: %d; "
          "inside files no creation writes changed: %d",
          tally.rows, tally.entries, tally.outside_changed, tally.inside_changed);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestOutsideTree)
#include "tst_outside_tree.moc"
