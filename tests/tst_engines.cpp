#include "engines/engine.h"
#include "engines/registry.h"
#include "engines/runner.h"
#include "support/network_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A gene made in one step, without regulators, from nothing: P' = ktr*(basal+1) - kdp*P.
kinetics::Network oneStepGene(double step_time, double sim_time)
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.basal = 0.5;
    k.ktr = 0.4;
    k.kdp = 0.02;
    fixture::System s;
    s.species("P").oneStepGene("G", {}, {}, "P", k).times(step_time, sim_time);
    return s.network();
}

double closedForm(double t)
{
    return 0.4 * 1.5 / 0.02 * (1.0 - std::exp(-0.02 * t));
}

// The preview solves to 1e-8; ngspice to its own tolerances. One stochastic
// run at its default 10^4 molecules per unit strays from the mean by
// 1/sqrt(count): 1.3 % at 1 s, where the count is smallest, so 10 % is
// seven and more standard deviations at every sample.
double toleranceOf(const QString &engine)
{
    if (engine == "stochastic")
        return 0.1;
    return engine == "preview" ? 1e-6 : 1e-3;
}

void compareWithClosedForm(const engines::Result &result, const engines::Schedule &schedule,
                           double tolerance)
{
    QVERIFY2(result.finished(), qPrintable(result.message));
    const simulate::ResultTable &table = result.table;
    const auto rows = std::size_t(std::llround(schedule.end_time / schedule.step_time)) + 1;
    QCOMPARE(table.rowCount(), rows);
    const auto column = table.column("P");
    QVERIFY(column);
    for (std::size_t row = 0; row < rows; ++row) {
        const double t = double(row) * schedule.step_time;
        QVERIFY(std::abs(table.times[row] - t) <= 1e-9 * schedule.end_time);
        const double expected = closedForm(t);
        const double measured = table.at(row, *column);
        QVERIFY2(std::abs(measured - expected) <= tolerance * expected + 1e-9,
                 qPrintable(QString("t=%1: %2, not %3").arg(t).arg(measured).arg(expected)));
    }
}

} // namespace

class TestEngines : public QObject
{
    Q_OBJECT

private slots:
    void everyEngineIsListed();
    void everyEngineFollowsTheSchedule_data();
    void everyEngineFollowsTheSchedule();
    void scheduledDriveRunsToTheScheduleEnd();
    void settingsOutsideTheirRangeAreRefused_data();
    void settingsOutsideTheirRangeAreRefused();
    void settingsReachTheEngine();
    void runnerRunsAnyEngine_data();
    void runnerRunsAnyEngine();
    void runnerCancelsAnyEngine_data();
    void runnerCancelsAnyEngine();
};

void TestEngines::everyEngineIsListed()
{
    std::set<std::string> names;
    for (const engines::Engine &engine : engines::all()) {
        names.insert(engine.name);
        QVERIFY(engines::find(engine.name) == &engine);
        QVERIFY(std::string(engine.description).size() > 0);
        std::set<std::string> keys;
        for (const engines::Setting &setting : engine.settings) {
            QVERIFY2(keys.insert(setting.key).second, setting.key.c_str());
            QVERIFY(setting.minimum < setting.maximum);
            QVERIFY(setting.default_value >= setting.minimum);
            QVERIFY(setting.default_value <= setting.maximum);
            QVERIFY(std::string(setting.description).size() > 0);
        }
    }
    QCOMPARE(names, (std::set<std::string>{"preview", "ngspice", "stochastic"}));
    QCOMPARE(engines::all().size(), names.size());
    QVERIFY(!engines::find("euler"));
}

void TestEngines::everyEngineFollowsTheSchedule_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("step_time");
    QTest::addColumn<double>("end_time");
    for (const char *engine : {"preview", "ngspice", "stochastic"}) {
        QTest::addRow("%s, the network's times", engine) << QString(engine) << 1.0 << 400.0;
        QTest::addRow("%s, other times", engine) << QString(engine) << 2.5 << 50.0;
    }
}

// The network asks for every second up to 400 s; a schedule given replaces it.
void TestEngines::everyEngineFollowsTheSchedule()
{
    QFETCH(QString, engine);
    QFETCH(double, step_time);
    QFETCH(double, end_time);
    const engines::Schedule schedule{step_time, end_time};

    const engines::Result result = engines::run(*engines::find(engine.toStdString()),
                                                oneStepGene(1.0, 400.0), "Gene", schedule);

    compareWithClosedForm(result, schedule, toleranceOf(engine));
}

// A pulse at 30 s of a network that stops at 20 s: a run to 40 s sees it,
// from its own times, in the preview and in ngspice.
void TestEngines::scheduledDriveRunsToTheScheduleEnd()
{
    drive_schedule::Levels pulse{0.5, 3.0, false, drive_schedule::Form::Pulse, 30.0, 5.0};
    const kinetics::Network network = fixture::System()
                                          .species("U")
                                          .species("P")
                                          .oneStepGene("g", {"U"}, {}, "P")
                                          .drive({"U"}, {pulse})
                                          .times(1.0, 20.0)
                                          .network();
    for (const char *engine : {"preview", "ngspice"}) {
        const engines::Result result =
            engines::run(*engines::find(engine), network, "Gene", {1.0, 40.0});
        QVERIFY2(result.status == engines::Result::Status::Finished, qPrintable(result.message));
        const simulate::ResultTable &table = result.table;
        const auto u = std::size_t(
            std::find(table.columns.begin(), table.columns.end(), "U") - table.columns.begin());
        for (const auto &[time, level] : {std::pair{10.0, 0.5}, std::pair{29.0, 0.5},
                                          std::pair{31.0, 3.0}, std::pair{34.0, 3.0},
                                          std::pair{36.0, 0.5}, std::pair{40.0, 0.5}})
            QVERIFY2(std::abs(table.at(std::size_t(time), u) - level) < 1e-6,
                     qPrintable(QString("%1 at %2 s: %3").arg(engine).arg(time).arg(
                         table.at(std::size_t(time), u))));
    }
}

void TestEngines::settingsOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::newRow("unknown key") << "step_size" << 1.0;
    QTest::newRow("below") << "relative_tolerance" << 1e-15;
    QTest::newRow("above") << "relative_tolerance" << 0.5;
    QTest::newRow("not a number") << "max_steps_per_sample" << std::nan("");
}

void TestEngines::settingsOutsideTheirRangeAreRefused()
{
    QFETCH(QString, key);
    QFETCH(double, value);

    const engines::Result result =
        engines::run(*engines::find("preview"), oneStepGene(1.0, 10.0), "Gene", {1.0, 10.0},
                     {{key.toStdString(), value}});

    QCOMPARE(result.status, engines::Result::Status::Failed);
    QVERIFY2(result.message.contains(key), qPrintable(result.message));
    QCOMPARE(result.table.rowCount(), std::size_t(0));
}

// One internal step cannot cover a sample from a standing start.
void TestEngines::settingsReachTheEngine()
{
    const engines::Engine &preview = *engines::find("preview");
    QCOMPARE(engines::settingValue(preview, {}, "max_steps_per_sample"), 100000.0);

    const engines::Result result = engines::run(preview, oneStepGene(1.0, 10.0), "Gene",
                                                {1.0, 10.0}, {{"max_steps_per_sample", 1.0}});

    QCOMPARE(result.status, engines::Result::Status::Failed);
}

void TestEngines::runnerRunsAnyEngine_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("preview") << "preview";
    QTest::newRow("ngspice") << "ngspice";
    QTest::newRow("stochastic") << "stochastic";
}

void TestEngines::runnerRunsAnyEngine()
{
    QFETCH(QString, engine);
    engines::Runner runner;
    QSignalSpy finished(&runner, &engines::Runner::finished);
    QSignalSpy progress(&runner, &engines::Runner::progressChanged);

    QVERIFY(runner.start(*engines::find(engine.toStdString()), oneStepGene(1.0, 400.0), "Gene"));
    QVERIFY(runner.isRunning());
    QVERIFY(!runner.start(*engines::find("preview"), oneStepGene(1.0, 400.0), "Gene"));
    QVERIFY(finished.wait(60000));

    QVERIFY(!runner.isRunning());
    // ngspice reports only on longer runs.
    if (engine == "preview")
        QVERIFY(!progress.isEmpty());
    for (const QList<QVariant> &shown : progress)
        QVERIFY(shown.at(0).toInt() >= 0 && shown.at(0).toInt() <= 100);
    compareWithClosedForm(runner.takeResult(), {1.0, 400.0}, toleranceOf(engine));
}

void TestEngines::runnerCancelsAnyEngine_data()
{
    runnerRunsAnyEngine_data();
}

void TestEngines::runnerCancelsAnyEngine()
{
    QFETCH(QString, engine);
#if defined(__SANITIZE_ADDRESS__)
    // As in tst_spice_agreement: under AddressSanitizer's allocator ngspice
    // reads a long sample clock for minutes before the run starts, and the
    // cancel waits for the run to start.
    if (engine == "ngspice")
        QSKIP("ngspice reads this circuit too slowly in the sanitizer build");
#endif
    engines::Runner runner;
    QSignalSpy finished(&runner, &engines::Runner::finished);

    QVERIFY(runner.start(*engines::find(engine.toStdString()), oneStepGene(0.01, 2000.0), "Gene"));
    runner.cancel();
    QVERIFY(finished.wait(60000));

    const engines::Result result = runner.takeResult();
    QCOMPARE(result.status, engines::Result::Status::Cancelled);
    QCOMPARE(result.table.rowCount(), std::size_t(0));
}

QTEST_MAIN(TestEngines)
#include "tst_engines.moc"
