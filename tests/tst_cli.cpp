#include "support/scratch_dir.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace {

// The model of the committed example system (tests/data/example_system),
// which the window's road writes in tst_system_creation: a synthesis R1
// (activator LacI, repressor TetR, microRNA Mir1, protein Gfp), a
// complexation R2 binding Gfp and Cro into GfpCro, and the system S driving
// LacI. `extra_system` is appended to its systems.
QByteArray exampleModel(const QByteArray &extra_system = {})
{
    QByteArray species;
    for (const char *name : {"LacI", "TetR", "Gfp", "Cro", "GfpCro", "Mir1"}) {
        const QByteArray initial = name == QByteArray("Gfp")      ? "2.5"
                                   : name == QByteArray("GfpCro") ? "10"
                                                                  : "1";
        species += QByteArray(species.isEmpty() ? "" : ", ") + R"({"name": ")" + name
                   + R"(", "initial_value": )" + initial + "}";
    }
    return R"({"format": "tolvane-model", "version": 1, "species": [)" + species + R"(],
        "reactions": [
          {"name": "R1", "kind": "synthesis", "activators": ["LacI"], "repressors": ["TetR"],
           "microRNAs": ["Mir1"], "product": "Gfp",
           "constants": {"Ka": 0.2, "Kr": 0.07, "na": 2, "nr": -3, "ktr": 0.37, "ktl": 0.55,
                         "dmRNA": 0.23, "dP": 0.19}},
          {"name": "R2", "kind": "complexation", "bound": ["Gfp", "Cro"], "product": "GfpCro",
           "constants": {"kp1": 1, "kdc": 0.01}}],
        "systems": [{"name": "S", "reactions": ["R1", "R2"], "driven": ["LacI"],
                     "simulation_time": 1000, "step_time": 0.1})"
           + extra_system + "]}";
}

// A second system whose name is also a species': refused for the collision.
const QByteArray kCollidingSystem = R"(, {"name": "Gfp", "reactions": ["R1"], "driven": [],
                                         "simulation_time": 100, "step_time": 0.5})";

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : "<missing " + path.toUtf8() + ">";
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// A gene G making Gfp under a held activator LuxR = 1, with the dialog's
// default constants; system Held simulates it, system Stray drives a species
// outside it.
const QByteArray kHeldActivatorModel = R"({"format": "tolvane-model", "version": 1,
    "species": [{"name": "LuxR", "initial_value": 1}, {"name": "Gfp", "initial_value": 0},
                {"name": "LacI", "initial_value": 0}],
    "reactions": [{"name": "G", "kind": "synthesis", "activators": ["LuxR"], "repressors": [],
                   "microRNAs": [], "product": "Gfp",
                   "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1,
                                 "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1}}],
    "systems": [{"name": "Held", "reactions": ["G"], "driven": [],
                 "simulation_time": 300, "step_time": 0.5},
                {"name": "Stray", "reactions": ["G"], "driven": ["LacI"],
                 "simulation_time": 300, "step_time": 0.5}]})";

// A chain of a hundred genes, each activated by the last one's protein, the
// first by the driven LuxR, over 10,000 s at 0.1 s: many seconds of work.
QByteArray longModel()
{
    constexpr int kGenes = 100;
    QByteArray species = R"({"name": "LuxR", "initial_value": 0})";
    QByteArray reactions, names;
    for (int i = 0; i < kGenes; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray activator = i == 0 ? "LuxR" : "P" + QByteArray::number(i - 1);
        species += R"(, {"name": "P)" + n + R"(", "initial_value": 0})";
        reactions += QByteArray(i == 0 ? "" : ", ") + R"({"name": "G)" + n
                     + R"(", "kind": "synthesis", "activators": [")" + activator
                     + R"("], "repressors": [], "microRNAs": [], "product": "P)" + n
                     + R"(", "constants": {"Ka": 0.2, "Kr": 0.02, "na": 2, "nr": -2, "ktr": 0.1,
                       "ktl": 0.1, "dmRNA": 0.1, "dP": 0.1}})";
        names += QByteArray(i == 0 ? "" : ", ") + "\"G" + n + "\"";
    }
    return R"({"format": "tolvane-model", "version": 1, "species": [)" + species
           + R"(], "reactions": [)" + reactions + R"(], "systems": [{"name": "Chain",
           "reactions": [)" + names + R"(], "driven": ["LuxR"], "simulation_time": 10000,
           "step_time": 0.1}]})";
}

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The size of the largest file a process may write, and the signal that
// would otherwise kill it ignored, so its writes fail as on a full disk.
constexpr rlim_t kFileSizeLimit = 2048;

// Whether the process has its own handler for SIGINT yet: the kernel's mask
// of caught signals, bit 1 for signal 2.
bool catchesInterrupt(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1u << (SIGINT - 1))) != 0;
    return false;
}

// Whether the process's main thread waits in openat(), as on a FIFO no one
// reads: the kernel's account of the call it is in.
bool waitsInOpen(qint64 pid)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    return call.readAll().split(' ').value(0) == QByteArray::number(SYS_openat);
}

void limitFileSize()
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// The command-line generator, run as a separate process in a scratch
// working directory with an environment that has no display and no Qt
// platform: it must need neither.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void generateWritesTheWindowsTree_data();
    void generateWritesTheWindowsTree();
    void refusedSystemDoesNotStopTheOthers();
    void generateRepairsItsOutputFirst();
    void checkWritesNothing_data();
    void checkWritesNothing();
    void simulateWritesSamples();
    void simulateDrawsThePlot();
    void simulateTakesADrive_data();
    void simulateTakesADrive();
    void simulateRefusesWhatCannotRun();
    void oneSystemByDefault_data();
    void oneSystemByDefault();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void fullDeviceIsTold();
    void failedModelWriteKeepsTheOldFile();
    void interruptLeavesNothing();
    void interruptAfterTheRunLeavesNothing_data();
    void interruptAfterTheRunLeavesNothing();
    void progressOnlyOnATerminal();
    void helpListsEveryCommand();
    void everyCommandIsDocumented_data();
    void everyCommandIsDocumented();
    void exportWritesEveryFormat_data();
    void exportWritesEveryFormat();
    void usageAndUnreadableFiles_data();
    void usageAndUnreadableFiles();
    void exportSbml_data();
    void exportSbml();
    void importSbml_data();
    void importSbml();

private:
    QProcessEnvironment environment() const;
    Run run(const QStringList &arguments,
            const std::function<void()> &in_child = nullptr) const;

    std::unique_ptr<QTemporaryDir> work;
};

void TestCli::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    writeFile(work->filePath("model.json"), exampleModel());
    writeFile(work->filePath("two.json"), exampleModel(kCollidingSystem));
    writeFile(work->filePath("held.json"), kHeldActivatorModel);
}

QProcessEnvironment TestCli::environment() const
{
    QProcessEnvironment clean;
    clean.insert("PATH", "/usr/bin:/bin");
    clean.insert("HOME", work->path());
    return clean;
}

Run TestCli::run(const QStringList &arguments, const std::function<void()> &in_child) const
{
    QProcess cli;
    cli.setProcessEnvironment(environment());
    cli.setWorkingDirectory(work->path());
    if (in_child)
        cli.setChildProcessModifier(in_child);
    cli.start(TOLVANE_CLI, arguments);
    if (!cli.waitForFinished(30000) || cli.exitStatus() != QProcess::NormalExit)
        return {};
    return {cli.exitCode(), QString::fromLocal8Bit(cli.readAllStandardOutput()),
            QString::fromLocal8Bit(cli.readAllStandardError())};
}

void TestCli::generateWritesTheWindowsTree_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");

    QTest::newRow("folders given") << QStringList{"--out", "design/out", "--patterns",
                                                  TOLVANE_PATTERN_DIR}
                                   << "design/out";
    QTest::newRow("defaults of the working directory") << QStringList{} << "generated_files";
    QTest::newRow("system named") << QStringList{"--system", "S", "-p", TOLVANE_PATTERN_DIR,
                                                 "-o", "x"}
                                  << "x";
}

void TestCli::generateWritesTheWindowsTree()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    // The defaults read the patterns beside the model, as the window does.
    QDir(work->path()).mkdir("pattern_files");
    const QDir shipped(TOLVANE_PATTERN_DIR);
    for (const QString &name : shipped.entryList(QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), work->filePath("pattern_files/" + name)));

    const Run result = run(QStringList{"generate", "model.json"} + options);

    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, "system S written to " + output + "\n");
    QCOMPARE(result.status, 0);
    const QString expected_dir = TOLVANE_TEST_DATA_DIR "/example_system";
    const QString written_dir = work->filePath(output);
    const QStringList expected = ScratchDir::filesUnder(expected_dir);
    QCOMPARE(expected.size(), 19);
    QCOMPARE(ScratchDir::filesUnder(written_dir), expected);
    for (const QString &file : expected)
        QVERIFY2(contentOf(written_dir + "/" + file) == contentOf(expected_dir + "/" + file),
                 qPrintable(file));
}

void TestCli::refusedSystemDoesNotStopTheOthers()
{
    const Run result = run({"generate", "two.json", "--out", "out", "--patterns",
                            TOLVANE_PATTERN_DIR});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString("system S written to out\n"));
    QCOMPARE(result.err, QString("system Gfp: Names collide in the generated code: \"Gfp\" "
                                 "names the nature of species Gfp and the test bench "
                                 "architecture of system Gfp\n"));
    QVERIFY(QFile::exists(work->filePath("out/S.vhd")));
    QVERIFY(!QFile::exists(work->filePath("out/Gfp.vhd")));
}

// A publish killed after its journal was written: generate finishes it
// before anything else, even when the model file then cannot be read.
void TestCli::generateRepairsItsOutputFirst()
{
    // A process id above the kernel's highest, 2^22: one that is gone.
    const QByteArray temporary = ".tolvane-9999999-1.tmp";
    QVERIFY(QDir(work->path()).mkpath("out"));
    writeFile(work->filePath("out/A.vhd"), "old A\n");
    writeFile(work->filePath("out/" + temporary), "new A\n");
    writeFile(work->filePath("out/.tolvane-publishing"),
              "tolvane publish journal 1\nforward\n" + temporary + "\t-\tA.vhd\n");

    const Run result = run({"generate", "missing.json", "--out", "out"});

    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.startsWith("The interrupted publish of 1 file in out was finished\n"),
             qPrintable(result.err));
    QCOMPARE(contentOf(work->filePath("out/A.vhd")), QByteArray("new A\n"));
    QCOMPARE(QDir(work->filePath("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"A.vhd"});
}

void TestCli::checkWritesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("every system usable") << "model.json" << 0
        << "system S can be generated\nmodel.json: 6 species, 2 reactions, 1 systems checked\n"
        << "";
    QTest::newRow("one system refused") << "two.json" << 1
        << "system S can be generated\ntwo.json: 6 species, 2 reactions, 2 systems checked\n"
        << "system Gfp: Names collide in the generated code: \"Gfp\" names the nature of "
           "species Gfp and the test bench architecture of system Gfp\n";
}

void TestCli::checkWritesNothing()
{
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QStringList before = QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Run result = run({"check", file});

    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
    QCOMPARE(QDir(work->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Long after the start the protein sits at ktl*mRNA/kdp with
// mRNA = ktr*(a + 1/(1 + (Ka/A)^na))/kdm = 0.1*(0.01 + 1/1.04)/0.1.
void TestCli::simulateWritesSamples()
{
    const Run result = run({"simulate", "held.json", "--system", "Held", "--csv", "out.csv"});

    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QString("system Held: 601 samples written to out.csv\n"));
    QCOMPARE(result.status, 0);
    const QList<QByteArray> lines = contentOf(work->filePath("out.csv")).trimmed().split('\n');
    QCOMPARE(lines.size(), 602);
    QCOMPARE(lines.first(), QByteArray("time,LuxR,Gfp"));
    const QList<QByteArray> first = lines.at(1).split(',');
    QCOMPARE(first, (QList<QByteArray>{"0", "1", "0"}));
    const QList<QByteArray> last = lines.last().split(',');
    QCOMPARE(last.size(), 3);
    QCOMPARE(last.at(0).toDouble(), 300.0);
    const double expected = 0.1 * (0.01 + 1.0 / 1.04) / 0.1;
    QVERIFY2(std::abs(last.at(2).toDouble() - expected) < 1e-5 * expected, last.at(2).constData());
}

// With no display, no platform and no runtime folder set, as on a server:
// nothing on the error stream.
void TestCli::simulateDrawsThePlot()
{
    const Run result = run({"simulate", "held.json", "--system", "Held", "--png", "plot.png"});

    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QString("system Held: plot written to plot.png\n"));
    QCOMPARE(result.status, 0);
    QVERIFY(contentOf(work->filePath("plot.png")).startsWith("\x89PNG"));
}

void TestCli::simulateTakesADrive_data()
{
    QTest::addColumn<QString>("drive");
    // The driven LacI's column at 0, 99.9, 100, 200, 350.4, 350.5 and 1000 s.
    QTest::addColumn<QList<double>>("levels");
    QTest::newRow("pulse") << "LacI=pulse,start=100,width=250.5,low=0.5,high=3"
                           << QList<double>{0.5, 0.5, 3, 3, 3, 0.5, 0.5};
    QTest::newRow("ramp down") << "LacI=ramp,start=100,width=400,low=1,high=5,starts_high=true"
                               << QList<double>{5, 5, 5, 4, 2.496, 2.495, 1};
    QTest::newRow("square wave") << "LacI=square,start=0,period=200,duty=0.75,high=2"
                                 << QList<double>{2, 2, 2, 2, 0, 0, 0};
}

// A --drive changes the run's drive alone: the samples follow it as its
// definition gives, and the model file is not touched.
void TestCli::simulateTakesADrive()
{
    QFETCH(QString, drive);
    QFETCH(QList<double>, levels);
    const QByteArray before = contentOf(work->filePath("model.json"));
    const Run result = run({"simulate", "model.json", "--csv", "o.csv", "--drive", drive});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const QList<QByteArray> lines = contentOf(work->filePath("o.csv")).trimmed().split('\n');
    const int column = int(lines.first().split(',').indexOf("LacI"));
    QVERIFY(column > 0);
    const QList<double> times{0, 99.9, 100, 200, 350.4, 350.5, 1000};
    for (qsizetype i = 0; i < times.size(); ++i) {
        const QList<QByteArray> row = lines.at(int(std::lround(times[i] * 10.0)) + 1).split(',');
        QCOMPARE(row.at(0).toDouble(), times[i]);
        QVERIFY2(std::abs(row.at(column).toDouble() - levels[i]) < 1e-9,
                 qPrintable(QString("at %1 s: %2").arg(times[i]).arg(row.at(column).constData())));
    }
    QCOMPARE(contentOf(work->filePath("model.json")), before);
}

void TestCli::simulateRefusesWhatCannotRun()
{
    const Run result = run({"simulate", "held.json", "--system", "Stray", "--csv", "out.csv"});

    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             QString("system Stray: Variable species that no chosen reaction names: \"LacI\"\n"));
    QVERIFY(!QFile::exists(work->filePath("out.csv")));
}

void TestCli::oneSystemByDefault_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("written");

    QTest::newRow("simulate the only system")
        << QStringList{"simulate", "model.json", "--csv", "o.csv"} << 0
        << "system S: 10001 samples written to o.csv\n" << "" << "o.csv";
    QTest::newRow("export the only system")
        << QStringList{"export-sbml", "model.json", "-o", "o.xml"} << 0
        << "system S written to o.xml\n" << "" << "o.xml";
    QTest::newRow("simulate, two to choose from")
        << QStringList{"simulate", "two.json", "--csv", "o.csv"} << 2 << ""
        << "two.json holds 2 systems; name one with --system: S, Gfp\n" << "";
    QTest::newRow("export, two to choose from")
        << QStringList{"export-sbml", "two.json", "-o", "o.xml"} << 2 << ""
        << "two.json holds 2 systems; name one with --system: S, Gfp\n" << "";
    QTest::newRow("simulate, none to choose from")
        << QStringList{"simulate", "none.json", "--csv", "o.csv"} << 2 << ""
        << "none.json holds no system\n" << "";
    QTest::newRow("simulate, unknown name")
        << QStringList{"simulate", "two.json", "-s", "T", "--csv", "o.csv"} << 2 << ""
        << "two.json holds no system named \"T\"; it holds: S, Gfp\n" << "";
    QTest::newRow("export, unknown name")
        << QStringList{"export-sbml", "two.json", "-s", "T", "-o", "o.xml"} << 2 << ""
        << "two.json holds no system named \"T\"; it holds: S, Gfp\n" << "";
}

void TestCli::oneSystemByDefault()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, written);
    writeFile(work->filePath("none.json"),
              R"({"format": "tolvane-model", "version": 1, "species": [], "reactions": [],
                  "systems": []})");

    const Run result = run(arguments);

    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
    QStringList files{"held.json", "model.json", "none.json", "two.json"};
    if (!written.isEmpty())
        files << written;
    files.sort();
    QCOMPARE(QDir(work->path()).entryList(QDir::Files, QDir::Name), files);
}

// Under a file-size limit every write fails part way, as on a full disk.
void TestCli::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("CSV") << QStringList{"simulate", "held.json", "-s", "Held", "--csv"}
                         << "out.csv";
    QTest::newRow("PNG") << QStringList{"simulate", "held.json", "-s", "Held", "--png"}
                         << "out.png";
    QTest::newRow("SBML") << QStringList{"export-sbml", "held.json", "-s", "Held", "-o"}
                          << "out.xml";
    QTest::newRow("diagram SVG") << QStringList{"diagram", "model.json", "-o"} << "out.svg";
    QTest::newRow("diagram PNG") << QStringList{"diagram", "model.json", "-o"} << "out.png";
    // The chain's netlist, as one gene's is smaller than the limit.
    QTest::newRow("netlist") << QStringList{"spice", "long.json", "-s", "Chain", "--netlist"}
                             << "out.cir";
    QTest::newRow("ngspice CSV") << QStringList{"spice", "held.json", "-s", "Held", "--csv"}
                                 << "out.csv";
    QTest::newRow("ngspice PNG") << QStringList{"spice", "held.json", "-s", "Held", "--png"}
                                 << "out.png";
}

void TestCli::failedWriteKeepsTheOldFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const QByteArray old = "the old file";
    writeFile(work->filePath(file), old);
    writeFile(work->filePath("long.json"), longModel());
    const QStringList before = QDir(work->path()).entryList(QDir::Files);

    const Run result = run(arguments << file, limitFileSize);

    QCOMPARE(result.status, 1);
    // The system's own reason for a write past the limit.
    QCOMPARE(result.err.section('\n', -2), "Cannot write " + file + ": "
                                               + QString::fromLocal8Bit(std::strerror(EFBIG))
                                               + "\n");
    QVERIFY2(!result.out.contains(" written"), qPrintable(result.out));
    QCOMPARE(contentOf(work->filePath(file)), old);
    QCOMPARE(QDir(work->path()).entryList(QDir::Files | QDir::Hidden), before);
}

// The model an import writes, under a limit smaller than it.
void TestCli::failedModelWriteKeepsTheOldFile()
{
    QCOMPARE(run({"export-sbml", "held.json", "-s", "Held", "-o", "in.xml"}).status, 0);
    const QByteArray old = "the old model";
    writeFile(work->filePath("out.json"), old);
    const QStringList before = QDir(work->path()).entryList(QDir::Files | QDir::Hidden);

    const Run result = run({"import-sbml", "in.xml", "-o", "out.json"}, [] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
    });

    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)) + "\n"),
             qPrintable(result.err));
    QVERIFY2(result.err.contains("out.json"), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QCOMPARE(contentOf(work->filePath("out.json")), old);
    QCOMPARE(QDir(work->path()).entryList(QDir::Files | QDir::Hidden), before);
}

// A device that takes no byte: its own reason, and no success told.
void TestCli::fullDeviceIsTold()
{
    struct stat device{};
    if (stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode))
        QSKIP("no /dev/full device here");
    const Run result = run({"simulate", "held.json", "-s", "Held", "--csv", "/dev/full"});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "Cannot write /dev/full: " + QString::fromLocal8Bit(std::strerror(ENOSPC))
                             + "\n");
    // Written into, never replaced by a file of its name.
    QVERIFY(stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode));
}

// Ctrl+C while the samples stream: a message, status 130, and neither the
// CSV nor its temporary left behind.
void TestCli::interruptLeavesNothing()
{
    writeFile(work->filePath("long.json"), longModel());
    QProcess cli;
    cli.setProcessEnvironment(environment());
    cli.setWorkingDirectory(work->path());
    cli.start(TOLVANE_CLI, {"simulate", "long.json", "--csv", "out.csv"});
    QVERIFY(cli.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesInterrupt(cli.processId()), 20000);
    QVERIFY(::kill(pid_t(cli.processId()), SIGINT) == 0);

    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()),
             QString("system Chain: interrupted; nothing written\n"));
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(work->path()).entryList({"out.csv*"}, QDir::Files), QStringList());
}

// Ctrl+C once the run is over, while the files are written out: one of them
// a FIFO, whose opening waits for the interrupt. Every other file keeps its
// earlier text, and no temporary is left.
void TestCli::interruptAfterTheRunLeavesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("ran"); // the line told once the run is over
    const QString simulated = "system Held: ngspice simulated";
    QTest::newRow("ngspice, the picture waits")
        << QStringList{"spice", "held.json", "-s", "Held", "--netlist", "old.cir", "--csv",
                       "old.csv", "--png", "fifo.png"}
        << simulated;
    QTest::newRow("ngspice, the CSV waits")
        << QStringList{"spice", "held.json", "-s", "Held", "--netlist", "old.cir", "--csv",
                       "fifo.csv", "--png", "old.png"}
        << simulated;
    QTest::newRow("preview, the picture waits")
        << QStringList{"simulate", "held.json", "-s", "Held", "--csv", "old.csv", "--png",
                       "fifo.png"}
        << QString();
}

void TestCli::interruptAfterTheRunLeavesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, ran);
    for (const QString &argument : arguments) {
        if (argument.startsWith("old."))
            writeFile(work->filePath(argument), "earlier " + argument.toUtf8());
        if (argument.startsWith("fifo."))
            QCOMPARE(mkfifo(QFile::encodeName(work->filePath(argument)).constData(), 0600), 0);
    }
    const QStringList before = QDir(work->path()).entryList(QDir::AllEntries | QDir::Hidden
                                                            | QDir::System | QDir::NoDotAndDotDot);
    QProcess cli;
    cli.setProcessEnvironment(environment());
    cli.setWorkingDirectory(work->path());
    cli.start(TOLVANE_CLI, arguments);
    QVERIFY(cli.waitForStarted());
    QByteArray told;
    if (!ran.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT((told += cli.readAllStandardOutput()).startsWith(ran.toUtf8()),
                                 20000);
    // Once the FIFO is being opened, the run is over.
    QTRY_VERIFY_WITH_TIMEOUT(catchesInterrupt(cli.processId()) && waitsInOpen(cli.processId()),
                             20000);
    QVERIFY(::kill(pid_t(cli.processId()), SIGINT) == 0);

    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()),
             QString("system Held: interrupted; nothing written\n"));
    told += cli.readAllStandardOutput();
    QVERIFY2(!told.contains(" written"), told.constData());
    for (const QString &argument : arguments)
        if (argument.startsWith("old."))
            QCOMPARE(contentOf(work->filePath(argument)), "earlier " + argument.toUtf8());
    QCOMPARE(QDir(work->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot),
             before);
}

// script(1) gives the command a terminal; the progress line is rewritten in
// place and wiped before the result. Without a terminal (every other test)
// the error stream stays empty.
void TestCli::progressOnlyOnATerminal()
{
    const QString command = QStringLiteral("'%1' simulate held.json -s Held --csv out.csv")
                                .arg(QStringLiteral(TOLVANE_CLI));
    QProcess script;
    script.setProcessEnvironment(environment());
    script.setWorkingDirectory(work->path());
    script.start("script", {"-qec", command, "/dev/null"});
    QVERIFY(script.waitForFinished(30000));
    QCOMPARE(script.exitCode(), 0);
    const QString shown = QString::fromLocal8Bit(script.readAllStandardOutput());
    QVERIFY2(shown.contains("\rsystem Held: simulating, 50%"), qPrintable(shown));
    QVERIFY2(shown.contains("\rsystem Held: simulating, 100%"), qPrintable(shown));
    QVERIFY2(shown.endsWith("\rsystem Held: 601 samples written to out.csv\r\n"),
             qPrintable(shown));
}

void TestCli::helpListsEveryCommand()
{
    const Run result = run({"--help"});

    QCOMPARE(result.status, 0);
    const QString usage = result.out.section('\n', 0, 0);
    QVERIFY2(usage.startsWith("Usage: ")
                 && usage.endsWith(" [options] generate|check|simulate|spice|export-sbml|import-sbml|diagram"
                                   "|export|steady-state|scan|ensemble|sensitivity MODEL.json"),
             qPrintable(usage));
    for (const char *command :
         {"generate", "check", "simulate", "spice", "export-sbml", "import-sbml", "diagram", "export"})
        QVERIFY2(result.out.contains(QString("\n  %1 ").arg(command)), command);
}

void TestCli::everyCommandIsDocumented_data()
{
    QTest::addColumn<QString>("command");
    // What follows the name on its usage line, as the README shows it.
    QTest::addColumn<QString>("synopsis");
    QTest::newRow("generate") << "generate" << "MODEL.json [--system NAME]... [--out DIR]";
    QTest::newRow("check") << "check" << "MODEL.json";
    QTest::newRow("simulate") << "simulate" << "MODEL.json [--system NAME] [--csv OUT.csv]";
    QTest::newRow("spice") << "spice" << "MODEL.json [--system NAME] [--netlist OUT.cir] [--run]";
    QTest::newRow("export-sbml") << "export-sbml" << "MODEL.json [--system NAME] -o OUT.xml";
    QTest::newRow("import-sbml") << "import-sbml" << "IN.xml -o MODEL.json [--partial]";
    QTest::newRow("diagram") << "diagram" << "MODEL.json [--system NAME] -o OUT.svg|OUT.png";
    QTest::newRow("export") << "export" << "FORMAT MODEL.json [--system NAME] -o OUT";
}

// Each command's own help, the usage lines of a usage error, the manual page
// and the README all name it.
void TestCli::everyCommandIsDocumented()
{
    QFETCH(QString, command);
    QFETCH(QString, synopsis);

    const Run help = run({command, "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(QString("Usage: tolvane-cli %1 %2").arg(command, synopsis)),
             qPrintable(help.out));
    QVERIFY2(help.out.count('\n') > 2, qPrintable(help.out));

    const Run usage = run({"make", "model.json"});
    QCOMPARE(usage.status, 2);
    const QString lines = usage.err.section('\n', 1);
    QVERIFY2(lines.contains(QRegularExpression(
                 QString("(\\||tolvane-cli )%1( |\\|)").arg(QRegularExpression::escape(command)))),
             qPrintable(lines));

    QFile manual(TOLVANE_MANUAL_PAGE);
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(manual.readAll());
    QVERIFY2(page.contains(QString(".TP\n.B %1\n").arg(QString(command).replace("-", "\\-"))),
             qPrintable(command));
    QFile readme(TOLVANE_README);
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QVERIFY2(QString::fromUtf8(readme.readAll()).contains("tolvane-cli " + command + " "),
             qPrintable(command));
}

void TestCli::exportWritesEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("path");
    // What the file written must hold, by its format's own rules.
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("within");
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QTest::newRow("design") << "vhdl-ams" << "design/S.vhd" << QByteArray() << QByteArray("entity");
    QTest::newRow("netlist") << "spice" << "s.cir" << QByteArray("*") << QByteArray("\n.tran ");
    QTest::newRow("sbml") << "sbml" << "s.xml" << QByteArray("<?xml")
                          << QByteArray("level=\"3\" version=\"2\"");
    QTest::newRow("samples") << "csv" << "s.csv" << QByteArray("time,") << QByteArray("\n1000,");
    QTest::newRow("equations") << "equations" << "s.txt" << QByteArray("d[")
                               << QByteArray("]/dt = ");
    QTest::newRow("plot") << "plot-png" << "s.png" << png << QByteArray("IEND");
    QTest::newRow("diagram svg") << "diagram-svg" << "d.svg" << QByteArray("<?xml")
                                 << QByteArray("<svg");
    QTest::newRow("diagram png") << "diagram-png" << "d.png" << png << QByteArray("IEND");
}

// Every format the list names writes a file of its kind; 1000 s at 0.1 s is
// 10,001 samples.
void TestCli::exportWritesEveryFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, path);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, within);
    const QString out = format == "vhdl-ams" ? QString("design") : path;

    const Run listed = run({"export", "--list"});
    QCOMPARE(listed.status, 0);
    QVERIFY2(listed.out.contains(QRegularExpression("(^|\n)" + format + " ")),
             qPrintable(listed.out));
    const Run result = run({"export", format, "model.json", "-o", out, "-p", TOLVANE_PATTERN_DIR});

    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    const QByteArray written = contentOf(work->filePath(path));
    QVERIFY2(written.startsWith(start), written.left(40).constData());
    QVERIFY2(written.contains(within), qPrintable(format));
    if (format == "csv")
        QCOMPARE(written.count('\n'), 10002);
    const Run refused = run({"export", format, "two.json", "-o", out, "-p", TOLVANE_PATTERN_DIR});
    QCOMPARE(refused.status, format.startsWith("diagram") ? 0 : 2);
    QCOMPARE(run({"export", "vhdl", "model.json", "-o", out}).status, 2);
}

void TestCli::usageAndUnreadableFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // The start of the one line on the standard output or error stream.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("version") << QStringList{"--version"} << 0 << "tolvane-cli 0.1" << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: " << "";
    QTest::newRow("nothing")
        << QStringList{} << 2 << ""
        << "Give a command, generate, check, simulate, spice, export-sbml, import-sbml, diagram, "
           "export, steady-state, scan, ensemble or sensitivity, and one model file.";
    QTest::newRow("unknown command") << QStringList{"make", "model.json"} << 2 << ""
                                     << "Give a command";
    QTest::newRow("two files") << QStringList{"check", "model.json", "two.json"} << 2 << ""
                               << "Give a command";
    QTest::newRow("unknown option") << QStringList{"check", "model.json", "--fast"} << 2 << ""
                                    << "Unknown option 'fast'.";
    QTest::newRow("option without value") << QStringList{"generate", "model.json", "--out"}
                                          << 2 << "" << "Missing value after '--out'.";
    QTest::newRow("check given an output") << QStringList{"check", "model.json", "--out", "d"}
                                           << 2 << "" << "check takes no --system";
    QTest::newRow("missing file") << QStringList{"generate", "absent.json"} << 2 << ""
                                  << "absent.json: cannot be read: No such file or directory";
    QTest::newRow("bad model file") << QStringList{"check", "bad.json"} << 2 << ""
                                    << "bad.json: systems[0].driven[0]: no species is named "
                                       "\"lacI\"; species[0] is spelled \"LacI\"";
    QTest::newRow("unknown system") << QStringList{"generate", "model.json", "--system", "T"}
                                    << 2 << "" << "model.json holds no system named \"T\"";
    QTest::newRow("simulate, unknown system")
        << QStringList{"simulate", "model.json", "--system", "T", "--csv", "o.csv"} << 2 << ""
        << "model.json holds no system named \"T\"";
    QTest::newRow("simulate two systems")
        << QStringList{"simulate", "two.json", "-s", "S", "-s", "Gfp", "--csv", "o.csv"} << 2
        << "" << "simulate takes at most one --system.";
    QTest::newRow("simulate with nothing to write")
        << QStringList{"simulate", "model.json", "--system", "S"} << 2 << ""
        << "simulate needs --csv or --png (or both).";
    QTest::newRow("simulate given an output folder")
        << QStringList{"simulate", "model.json", "-s", "S", "--csv", "o.csv", "--out", "d"} << 2
        << "" << "simulate takes no --out or --patterns.";
    QTest::newRow("generate given a CSV file")
        << QStringList{"generate", "model.json", "--csv", "o.csv"} << 2 << ""
        << "Only simulate and spice take --csv, --png or --drive.";
    QTest::newRow("generate given a drive")
        << QStringList{"generate", "model.json", "--drive", "LacI=step"} << 2 << ""
        << "Only simulate and spice take --csv, --png or --drive.";
    QTest::newRow("export-sbml given a drive")
        << QStringList{"export-sbml", "model.json", "-o", "o.xml", "--drive", "LacI=step"} << 2
        << "" << "Unknown option 'drive'.";
    QTest::newRow("drive of a species not driven")
        << QStringList{"simulate", "model.json", "--csv", "o.csv", "--drive", "Gfp=step"} << 2
        << "" << "System \"S\" does not drive \"Gfp\".";
    QTest::newRow("drive of no form")
        << QStringList{"simulate", "model.json", "--csv", "o.csv", "--drive", "LacI=sine"} << 2
        << "" << "\"sine\" is not a schedule form: counting, step, pulse, square, ramp.";
    QTest::newRow("drive with a time its form does not read")
        << QStringList{"simulate", "model.json", "--csv", "o.csv", "--drive",
                       "LacI=step,start=5,duty=0.5"}
        << 2 << "" << "A step schedule has no duty.";
    QTest::newRow("drive with a duty of 1")
        << QStringList{"simulate", "model.json", "--csv", "o.csv", "--drive",
                       "LacI=square,period=10,duty=1"}
        << 2 << "" << "The duty of driven species \"LacI\" is not below 1.";
    QTest::newRow("drive level out of range")
        << QStringList{"spice", "model.json", "--run", "--drive", "LacI=step,high=2e6"} << 2
        << ""
        << "The high level of driven species \"LacI\" = 2e6 is outside the range 0 to 1e6.";
    QTest::newRow("drive without its form")
        << QStringList{"simulate", "model.json", "--csv", "o.csv", "--drive", "LacI"} << 2 << ""
        << "--drive takes SPECIES=FORM[,low=L][,high=H][,starts_high=true|false][,start=T]"
           "[,width=W][,period=P][,duty=D], not \"LacI\".";
    QTest::newRow("spice with nothing to do")
        << QStringList{"spice", "model.json", "--system", "S"} << 2 << ""
        << "spice needs --netlist, --run, --csv or --png.";
    QTest::newRow("generate given a netlist")
        << QStringList{"generate", "model.json", "--netlist", "o.cir"} << 2 << ""
        << "Only spice takes --netlist or --run.";
}

void TestCli::usageAndUnreadableFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    writeFile(work->filePath("bad.json"),
              exampleModel().replace(R"("driven": ["LacI"])", R"("driven": ["lacI"])"));

    const Run result = run(arguments);

    QCOMPARE(result.status, status);
    QVERIFY2(out.isEmpty() ? result.out.isEmpty() : result.out.startsWith(out),
             qPrintable(result.out));
    QVERIFY2(err.isEmpty() ? result.err.isEmpty() : result.err.startsWith(err),
             qPrintable(result.err));
    QVERIFY(!QFile::exists(work->filePath("generated_files")));
    QVERIFY(!QFile::exists(work->filePath("o.csv")));
}

void TestCli::exportSbml_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // the start of the standard error stream
    QTest::addColumn<bool>("written");

    QTest::newRow("system written") << QStringList{"--system", "S", "-o", "s.xml"} << 0 << ""
                                    << true;
    QTest::newRow("unknown system") << QStringList{"--system", "T", "-o", "s.xml"} << 2
                                    << "model.json holds no system named \"T\"; it holds: S"
                                    << false;
    QTest::newRow("no output named") << QStringList{"--system", "S"} << 2
                                     << "export-sbml takes one model file" << false;
    QTest::newRow("two systems") << QStringList{"-s", "S", "-s", "S", "-o", "s.xml"} << 2
                                 << "export-sbml takes one model file" << false;
}

void TestCli::exportSbml()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(bool, written);

    const Run result = run(QStringList{"export-sbml", "model.json"} + arguments);

    QCOMPARE(result.status, status);
    QVERIFY2(err.isEmpty() ? result.err.isEmpty() : result.err.startsWith(err),
             qPrintable(result.err));
    QCOMPARE(QFile::exists(work->filePath("s.xml")), written);
    if (written)
        QVERIFY(contentOf(work->filePath("s.xml"))
                    .contains("<sbml xmlns=\"http://www.sbml.org/sbml/level3/version2/core\""));
}

void TestCli::importSbml_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // the start of the standard error stream
    QTest::addColumn<bool>("written");

    const QString foreign = QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/foreign.xml");
    QTest::newRow("own export") << QStringList{"s.xml", "-o", "back.json"} << 0 << "" << true;
    QTest::newRow("parts left out") << QStringList{foreign, "-o", "back.json"} << 1
                                    << "Reactions not imported:\n  stepwise: " << false;
    QTest::newRow("parts left out, accepted")
        << QStringList{foreign, "-o", "back.json", "--partial"} << 0
        << "Reactions not imported:\n  stepwise: " << true;
    // Nothing left out: the report of what was derived is shown, and the model written.
    QTest::newRow("derived only")
        << QStringList{QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/activated_gene.xml"), "-o",
                       "back.json"}
        << 0 << "Read in Tolvane's terms:\n  Species sink stands for nothing" << true;
    QTest::newRow("not SBML") << QStringList{"bad.xml", "-o", "back.json"} << 2
                              << "bad.xml: line " << false;
    QTest::newRow("no output named") << QStringList{"s.xml"} << 2
                                     << "import-sbml takes one SBML file and one -o." << false;
    QTest::newRow("missing file") << QStringList{"none.xml", "-o", "back.json"} << 2
                                  << "Could not read none.xml" << false;
}

void TestCli::importSbml()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(bool, written);
    QCOMPARE(run({"export-sbml", "model.json", "--system", "S", "-o", "s.xml"}).status, 0);
    writeFile(work->filePath("bad.xml"), "<sbml level=\"3\" version=\"2\">\n<model");

    const Run result = run(QStringList{"import-sbml"} + arguments);

    QCOMPARE(result.status, status);
    QVERIFY2(err.isEmpty() ? result.err.isEmpty() : result.err.startsWith(err),
             qPrintable(result.err));
    QCOMPARE(QFile::exists(work->filePath("back.json")), written);
    if (written && arguments.first() == "s.xml")
        QVERIFY(contentOf(work->filePath("back.json")).contains("\"name\": \"S\""));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
