#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

// tolvane-cli's analyses on the shipped toggle switch: what they refuse, what
// Ctrl+C leaves, and the steady states the CSV holds.
namespace {

const QString kToggle = QStringLiteral(TOLVANE_EXAMPLES "/toggle_switch.json");

struct Run
{
    int status = -1;
    QString out, err;
};

Run run(const QString &folder, const QStringList &arguments)
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.start(TOLVANE_CLI, arguments);
    Run result;
    if (!cli.waitForFinished(120000))
        return result;
    result.status = cli.exitCode();
    result.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(cli.readAllStandardError());
    return result;
}

// Whether the process has its own handler for SIGINT yet (bit 1 of the
// kernel's mask of caught signals).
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

} // namespace

class TestAnalysisCli : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void interruptLeavesNothing_data();
    void interruptLeavesNothing();
    void toggleSteadyStates();
    void ensembleFiles();
    void pictures_data();
    void pictures();
    void steadyStateFromTheRunsEnd();
};

void TestAnalysisCli::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    const QStringList ensemble{"ensemble", kToggle, "--csv", "out.csv"};
    const QStringList scan{"scan", kToggle, "--csv", "out.csv"};
    QTest::newRow("no runs") << ensemble + QStringList{"--runs", "0"} << 2
                             << "--runs takes a whole number from 1";
    QTest::newRow("volume 0") << ensemble + QStringList{"--runs", "3", "--volume", "0"} << 1
                              << "The volume must be a positive number, not 0.";
    QTest::newRow("unknown species")
        << ensemble + QStringList{"--runs", "3", "--species", "Nowhere"} << 1
        << "no species Nowhere to read out";
    QTest::newRow("distribution past the end")
        << ensemble + QStringList{"--runs", "3", "--distribution", "d.csv", "--at", "1e6"} << 1
        << "lies past the simulation time";
    QTest::newRow("histogram without a time")
        << ensemble + QStringList{"--runs", "3", "--histogram", "h.png"} << 2
        << "each of them needs --at";
    QTest::newRow("grid outside the range")
        << scan + QStringList{"--vary", "MakeLacI:Kr=0.01:1e9:5:log"} << 1
        << "The grid of MakeLacI:Kr leaves its range";
    QTest::newRow("log grid through 0")
        << scan + QStringList{"--vary", "MakeLacI:Kr=0:1:5:log"} << 1 << "must lie above 0";
    QTest::newRow("unknown constant") << scan + QStringList{"--vary", "MakeLacI:Kq=0:1:5"} << 1
                                      << "no constant MakeLacI:Kq";
    QTest::newRow("three axes")
        << scan + QStringList{"--vary", "MakeLacI:Kr=0.1:1:2", "--vary", "MakeTetR:Kr=0.1:1:2",
                              "--vary", "MakeLacI:ktr=0.1:1:2"}
        << 1 << "one or two settings, not 3";
    QTest::newRow("bad readout") << scan + QStringList{"--vary", "MakeLacI:Kr=0.1:1:2",
                                                       "--readout", "median"}
                                 << 2 << "--readout takes";
    QTest::newRow("no steady state starts")
        << QStringList{"steady-state", kToggle, "--starts", "-1"} << 2 << "--starts takes";
}

// Each refused with its reason, and nothing written.
void TestAnalysisCli::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const Run result = run(folder.path(), arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestAnalysisCli::interruptLeavesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("ensemble") << QStringList{"ensemble", kToggle, "--runs", "40000",
                                             "--volume", "10000", "--csv", "out.csv"};
    QTest::newRow("scan") << QStringList{"scan", kToggle, "--vary", "MakeLacI:Kr=0.01:1:1000:log",
                                         "--vary", "MakeTetR:Kr=0.01:1:1000:log",
                                         "--readout", "steady", "--csv", "out.csv"};
}

// Ctrl+C in the middle: status 130, the message, and no file.
void TestAnalysisCli::interruptLeavesNothing()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    QProcess cli;
    cli.setWorkingDirectory(folder.path());
    cli.start(TOLVANE_CLI, arguments);
    QVERIFY(cli.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesInterrupt(cli.processId()), 20000);
    QTest::qWait(200);
    QVERIFY(::kill(pid_t(cli.processId()), SIGINT) == 0);
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardError()),
             QString("system Toggle: interrupted; nothing written\n"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The toggle switch's two genes repress each other with equal constants: two
// stable states that mirror each other and an unstable one with both
// repressors at one level.
void TestAnalysisCli::toggleSteadyStates()
{
    QTemporaryDir folder;
    const Run result = run(folder.path(), {"steady-state", kToggle, "--starts", "30", "--csv",
                                           "states.csv"});
    QCOMPARE(result.status, 0);
    QFile csv(folder.filePath("states.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    const QList<QByteArray> header = lines[0].split(',');
    const int tetr = int(header.indexOf("TetR")), laci = int(header.indexOf("LacI"));
    QVERIFY(tetr > 0 && laci > 0);
    std::vector<std::pair<double, double>> stable;
    int unstable = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        const double t = cells[tetr].toDouble(), l = cells[laci].toDouble();
        if (cells[1] == "stable") {
            stable.push_back({t, l});
        } else {
            QCOMPARE(cells[1], QByteArray("unstable"));
            QVERIFY(std::abs(t - l) <= 1e-9 * t);
            QVERIFY(cells[2].toDouble() > 0.0);
            ++unstable;
        }
    }
    QCOMPARE(unstable, 1);
    QCOMPARE(stable.size(), std::size_t(2));
    QVERIFY(std::abs(stable[0].first - stable[1].second) <= 1e-9 * stable[0].first);
    QVERIFY(std::abs(stable[0].second - stable[1].first) <= 1e-9 * stable[0].second);
    QVERIFY(std::abs(stable[0].first - stable[0].second) > 1.0);
}

// The summary, the distribution and the picture, each in place; every
// distribution's counts add up to the runs.
void TestAnalysisCli::ensembleFiles()
{
    QTemporaryDir folder;
    const Run result = run(folder.path(), {"ensemble", kToggle, "--runs", "40", "--volume", "20",
                                           "--species", "LacI", "--csv", "bands.csv",
                                           "--distribution", "counts.csv", "--at", "100",
                                           "--png", "bands.png"});
    QCOMPARE(result.status, 0);
    QFile picture(folder.filePath("bands.png"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QVERIFY(picture.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    QFile bands(folder.filePath("bands.csv"));
    QVERIFY(bands.open(QIODevice::ReadOnly));
    QCOMPARE(bands.readLine().trimmed(),
             QByteArray("time,LacI_mean,LacI_sd,LacI_p5,LacI_p25,LacI_p50,LacI_p75,LacI_p95"));
    QFile counts(folder.filePath("counts.csv"));
    QVERIFY(counts.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = counts.readAll().trimmed().split('\n');
    QCOMPARE(lines.value(0), QByteArray("time,species,molecules,runs"));
    int runs = 0;
    for (int i = 1; i < lines.size(); ++i)
        runs += lines[i].split(',').value(3).toInt();
    QCOMPARE(runs, 40);
}

// From the end of the run, the drive held at its last level: one state, the
// one the run has settled into by its end (the simulate command's last row).
void TestAnalysisCli::steadyStateFromTheRunsEnd()
{
    QTemporaryDir folder;
    QCOMPARE(run(folder.path(), {"simulate", kToggle, "--csv", "run.csv"}).status, 0);
    const Run result =
        run(folder.path(), {"steady-state", kToggle, "--from-run", "--csv", "state.csv"});
    QCOMPARE(result.status, 0);
    const auto rows = [&](const char *name) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n')
                                              : QList<QByteArray>();
    };
    const QList<QByteArray> ran = rows("run.csv"), state = rows("state.csv");
    QCOMPARE(state.size(), 2);
    const QList<QByteArray> ran_header = ran.value(0).split(','), header = state[0].split(',');
    const QList<QByteArray> last = ran.last().split(','), found = state[1].split(',');
    QCOMPARE(found.value(1), QByteArray("stable"));
    for (const QByteArray &name : {QByteArray("LacI"), QByteArray("TetR")}) {
        const double expected = last.value(int(ran_header.indexOf(name))).toDouble();
        const double got = found.value(int(header.indexOf(name))).toDouble();
        QVERIFY2(std::abs(got - expected) <= 1e-3 * std::max(expected, 1e-2),
                 qPrintable(QStringLiteral("%1: %2, the run ends at %3")
                                .arg(QString::fromLatin1(name)).arg(got).arg(expected)));
    }
}

void TestAnalysisCli::pictures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("dose-response curve")
        << QStringList{"scan", kToggle, "--vary", "MakeLacI:Kr=0.01:1:5:log", "--readout", "final",
                       "--csv", "out.csv", "--png", "out.png"};
    QTest::newRow("heat map")
        << QStringList{"scan", kToggle, "--vary", "MakeLacI:Kr=0.01:1:3:log", "--vary",
                       "MakeTetR:Kr=0.01:1:4:log", "--readout", "final", "--csv", "out.csv",
                       "--png", "out.png"};
    QTest::newRow("histogram")
        << QStringList{"ensemble", kToggle, "--runs", "20", "--csv", "out.csv", "--at", "100",
                       "--histogram", "out.png"};
    QTest::newRow("sensitivities")
        << QStringList{"sensitivity", kToggle, "--species", "LacI", "--csv", "out.csv", "--png",
                       "out.png"};
}

// Each analysis's --png: a PNG of the picture's size beside its table.
void TestAnalysisCli::pictures()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir folder;
    const Run result = run(folder.path(), arguments);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY(QFileInfo::exists(folder.filePath("out.csv")));
    QFile picture(folder.filePath("out.png"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray head = picture.read(24);
    QVERIFY(head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    // The header's width and height, big-endian after "IHDR".
    const auto word = [&head](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16)
               | (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(word(16), quint32(900));
    QCOMPARE(word(20), quint32(600));
}

QTEST_GUILESS_MAIN(TestAnalysisCli)
#include "tst_analysis_cli.moc"
