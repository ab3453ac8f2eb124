#include "io/model_file.h"
#include "kinetics/model_network.h"
#include "model/system_request.h"
#include "simulate/simulation.h"
#include "spice/ngspice_run.h"
#include "support/network_fixture.h"
#include "support/random_system.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

Q_DECLARE_METATYPE(kinetics::Network)

namespace {

// Every sample of every column: the two engines within this share of each
// other, differences of concentrations below the floor counting as absolute.
constexpr double kGoal = 1e-3;
constexpr double kFloor = 1e-6;

double difference(double a, double b)
{
    return std::abs(a - b) / std::max({std::abs(a), std::abs(b), kFloor});
}

kinetics::Network systemOfFile(const QString &path, const std::string &system)
{
    const model_file::Reading reading = model_file::read(path);
    if (!reading.model)
        qFatal("%s", qPrintable(reading.error));
    const SystemRequest *request = reading.model->findSystem(system);
    if (!request)
        qFatal("no system %s", system.c_str());
    kinetics::BuildResult built = kinetics::networkOf(*reading.model, *request);
    if (!built.ok())
        qFatal("%s", qPrintable(built.error));
    return built.network;
}

kinetics::SynthesisConstants slowGene()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.ktr = 2.0;
    k.kdm = 0.5;
    k.ktl = 1.5;
    k.kdp = 0.3;
    return k;
}

// 1/(1+(K/S)^n), S = max(level, 0) + 1e-18, in long double: the textbook
// share, whose power may overflow to infinity where the limit is still right.
double textbookShare(double level, double K, double n)
{
    const long double S = std::max<long double>(level, 0.0L) + 1.0e-18L;
    return double(1.0L / (1.0L + std::pow((long double)K / S, (long double)n)));
}

} // namespace

class TestSpiceAgreement : public QObject
{
    Q_OBJECT

private slots:
    // First: ngspice reads its start-up files once, when the process first runs it.
    void folderStartupFileIsRefused();
    void sameTrajectories_data();
    void sameTrajectories();
    void refusedCircuitIsReported_data();
    void refusedCircuitIsReported();
    void cancelledRunHasNoResult();
    void extremeSharesFollowTheClosedForm_data();
    void extremeSharesFollowTheClosedForm();
    void fastBindingFollowsTheClosedForm_data();
    void fastBindingFollowsTheClosedForm();
    void firstSampleIsTheStart();
    void largestDifferenceIsRelativeAboveTheFloor_data();
    void largestDifferenceIsRelativeAboveTheFloor();
};

// A .spiceinit in the working folder could run any command through ngspice's
// shell: nothing is run, and the refusal says why; from another folder the
// same system runs.
void TestSpiceAgreement::folderStartupFileIsRefused()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString marker = folder.filePath("ran");
    QFile startup(folder.filePath(".spiceinit"));
    QVERIFY(startup.open(QIODevice::WriteOnly));
    startup.write(("shell touch " + marker + "\n").toUtf8());
    startup.close();
    const kinetics::Network network =
        fixture::System().species("X", 1.0).species("Y", 1.0).species("C")
            .complex("b", {"X", "Y"}, "C").times(0.1, 1).network();
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    const spice::Outcome refused = spice::run(network, "Binding");
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(!refused.finished());
    QVERIFY2(refused.message.contains("system Binding") && refused.message.contains(".spiceinit"),
             qPrintable(refused.message));
    QVERIFY(!QFileInfo::exists(marker));

    const spice::Outcome ran = spice::run(network, "Binding");
    QVERIFY2(ran.finished(), qPrintable(ran.message));
    QVERIFY(!QFileInfo::exists(marker));
}

void TestSpiceAgreement::sameTrajectories_data()
{
    using fixture::System;
    QTest::addColumn<kinetics::Network>("network");
    QTest::newRow("example") << systemOfFile(TOLVANE_PATTERN_DIR "/../examples/quorum_receiver.json",
                                             "Receiver");
    QTest::newRow("every shape") << systemOfFile(TOLVANE_TEST_DATA_DIR "/sbml/every_shape.json",
                                                 "Everything");
    QTest::newRow("activated gene")
        << System().species("A", 0.8).species("P").gene("g", {"A"}, {}, "P").times(0.5, 40).network();
    QTest::newRow("repressed gene")
        << System().species("R", 0.2).species("P").gene("g", {}, {"R"}, "P").times(0.5, 40).network();
    QTest::newRow("activated and repressed, driven")
        << System().species("A").species("R", 0.3).species("P")
               .gene("g", {"A"}, {"R"}, "P", {}, slowGene()).drive({"A", "R"}).times(0.25, 40)
               .network();
    QTest::newRow("two activators, two repressors")
        << System().species("A1", 0.3).species("A2", 0.4).species("R1", 0.1).species("R2", 0.2)
               .species("P").gene("g", {"A1", "A2"}, {"R1", "R2"}, "P", {}, slowGene())
               .times(0.5, 30).network();
    QTest::newRow("gene with microRNAs")
        << System().species("A", 1.0).species("M1", 0.5).species("M2", 0.2).species("P")
               .gene("g", {"A"}, {}, "P", {"M1", "M2"}).times(0.5, 40).network();
    QTest::newRow("self-activating gene")
        << System().species("P", 0.3).gene("g", {"P"}, {}, "P", {}, slowGene()).times(0.5, 40)
               .network();
    QTest::newRow("two genes of one product")
        << System().species("A", 1.0).species("R", 0.5).species("P")
               .gene("g1", {"A"}, {}, "P").gene("g2", {}, {"R"}, "P").times(0.5, 40).network();
    QTest::newRow("binding of two")
        << System().species("X", 2.0).species("Y", 1.0).species("C").complex("b", {"X", "Y"}, "C")
               .times(0.1, 10).network();
    QTest::newRow("binding of three, driven partner")
        << System().species("X", 1.0).species("Y").species("Z", 0.5).species("C")
               .complex("b", {"X", "Y", "Z"}, "C", 3.0, 0.2).drive({"Y"}).times(0.1, 20).network();
    QTest::newRow("gene and binding of its product")
        << System().species("A", 1.0).species("P").species("Q", 1.0).species("C")
               .gene("g", {"A"}, {}, "P", {}, slowGene()).complex("b", {"P", "Q"}, "C", 2.0, 0.1)
               .times(0.5, 40).network();
    QTest::newRow("held activator, driven product")
        << System().species("A", 0.7).species("P").species("Q")
               .gene("g", {"A"}, {}, "P").gene("h", {"P"}, {}, "Q").drive({"P"}).times(0.5, 40)
               .network();
    QTest::newRow("constitutive gene")
        << System().species("P").gene("g", {}, {}, "P", {}, slowGene()).times(0.5, 40).network();
    kinetics::SynthesisConstants leaky = slowGene();
    leaky.basal = 0.3;
    QTest::newRow("one-step gene, leaky")
        << System().species("A", 0.4).species("R", 0.2).species("P")
               .oneStepGene("g", {"A"}, {"R"}, "P", leaky).times(0.5, 40).network();
    QTest::newRow("reversible binding")
        << System().species("X", 2.0).species("Y", 1.0).species("C", 0.2)
               .complex("b", {"X", "Y"}, "C", 1.5, 0.05, 0.8).times(0.1, 10).network();
    QTest::newRow("driven levels")
        << System().species("A").species("R").species("P")
               .gene("g", {"A"}, {"R"}, "P", {}, slowGene())
               .drive({"A", "R"}, {{0.3, 2.5, true}, {0.1, 0.9, false}}).times(0.25, 40)
               .network();
    QTest::newRow("every new form") << systemOfFile(TOLVANE_TEST_DATA_DIR "/sbml/new_forms.json",
                                                    "Forms");
    for (unsigned seed = 1; seed <= 4; ++seed) {
        random_system::RandomSystem made = random_system::make(seed);
        made.request.simulation_time = 20.0;
        made.request.step_time = 0.5;
        kinetics::BuildResult built = kinetics::networkOf(made.model, made.request);
        if (!built.ok())
            qFatal("%s", qPrintable(built.error));
        QTest::addRow("random model %u", seed) << built.network;
    }
}

// ngspice, given the circuit the writer makes, and the preview follow the
// same trajectories: every species and messenger at every sample.
void TestSpiceAgreement::sameTrajectories()
{
    QFETCH(kinetics::Network, network);
    const simulate::Outcome preview = simulate::run(network);
    QVERIFY2(preview.finished(), qPrintable(preview.message));
    const spice::Outcome spiced = spice::run(network, "S");
    QVERIFY2(spiced.finished(), qPrintable(spiced.message));
    const simulate::ResultTable &a = preview.table;
    const simulate::ResultTable &b = spiced.table;
    QCOMPARE(b.columns, a.columns);
    QCOMPARE(b.rowCount(), a.rowCount());
    double worst = 0.0;
    for (std::size_t row = 0; row < a.rowCount(); ++row) {
        QCOMPARE(b.times[row], a.times[row]);
        for (std::size_t c = 0; c < a.columns.size(); ++c) {
            const double d = difference(a.at(row, c), b.at(row, c));
            worst = std::max(worst, d);
            QVERIFY2(d <= kGoal, qPrintable(QStringLiteral("%1 at %2 s: ngspice %3, preview %4")
                                                .arg(QString::fromStdString(a.columns[c]))
                                                .arg(a.times[row])
                                                .arg(b.at(row, c), 0, 'g', 12)
                                                .arg(a.at(row, c), 0, 'g', 12)));
        }
    }
    qInfo("worst difference %.3g over %zu samples", worst, a.rowCount());
}

void TestSpiceAgreement::refusedCircuitIsReported_data()
{
    QTest::addColumn<QString>("bad_line");
    QTest::addColumn<QString>("ngspice_says");
    QTest::newRow("unknown subcircuit") << "x_bad s_x r_missing" << "r_missing";
    QTest::newRow("unknown function") << "b_bad s_x 0 i=frob(v(s_x))" << "frob";
    QTest::newRow("device without a model") << "q_bad s_x s_x s_x nomodel" << "nomodel";
}

// A circuit ngspice refuses: its words and the system's name, and no table.
void TestSpiceAgreement::refusedCircuitIsReported()
{
    QFETCH(QString, bad_line);
    QFETCH(QString, ngspice_says);
    const kinetics::Network network =
        fixture::System().species("X", 1.0).species("Y", 1.0).species("C")
            .complex("b", {"X", "Y"}, "C").times(0.1, 1).network();
    spice_netlist::Netlist netlist = spice_netlist::write(network, "Broken");
    netlist.lines.insert(netlist.lines.end() - 1, bad_line.toStdString());
    const spice::Outcome outcome = spice::runNetlist(netlist, network, "Broken");
    QVERIFY(!outcome.finished());
    QVERIFY2(outcome.message.contains("system Broken"), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(ngspice_says, Qt::CaseInsensitive),
             qPrintable(outcome.message));
    QCOMPARE(outcome.table.rowCount(), std::size_t(0));

    // The engine is left able to run the next circuit.
    const spice::Outcome next = spice::run(network, "Fine");
    QVERIFY2(next.finished(), qPrintable(next.message));
}

// A run of a hundred thousand samples, cancelled from another thread while
// ngspice works on it.
void TestSpiceAgreement::cancelledRunHasNoResult()
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer's allocator, whose realloc always copies,
    // ngspice takes about 95 s to read the 100,001-corner sample clock of
    // this circuit before the run starts (0.2 s in the plain build), and the
    // cancel waits for the run to start: the test would only time out.
    QSKIP("ngspice reads this circuit too slowly in the sanitizer build");
#endif
    const kinetics::Network network = fixture::System()
                                          .species("X", 1.0).species("Y", 1.0).species("C")
                                          .complex("b", {"X", "Y"}, "C").times(0.01, 1000)
                                          .network();
    std::atomic<bool> cancel{false};
    std::atomic<bool> started{false};
    spice::Options options;
    options.cancel = &cancel;
    options.progress = [&started](double) { started = true; };
    std::thread canceller([&] {
        while (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    const spice::Outcome outcome = spice::run(network, "S", options);
    canceller.join();
    QCOMPARE(int(outcome.status), int(spice::Outcome::Status::Cancelled));
    QCOMPARE(outcome.table.rowCount(), std::size_t(0));
    qInfo("cancelled after %lld ms", timer.elapsed());
}

// A one-step gene under one held regulator at the ends of the legal ranges
// (K up to 1e6, |n| up to 20, the regulator at 0 or near it): its product
// follows ktr*(a + w)/kdp*(1 - exp(-kdp*t)) with w the textbook share, in
// both engines, and ngspice finishes where a power of K/S would overflow.
void TestSpiceAgreement::extremeSharesFollowTheClosedForm_data()
{
    QTest::addColumn<bool>("activator");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("K");
    QTest::addColumn<double>("n"); // na, or nr for a repressor
    QTest::newRow("activator absent, K at its top") << true << 0.0 << 1e6 << 20.0;
    QTest::newRow("activator near zero, K at its top") << true << 1e-12 << 1e6 << 20.0;
    QTest::newRow("activator far above K") << true << 1e6 << 0.01 << 20.0;
    QTest::newRow("activator at K") << true << 1e6 << 1e6 << 20.0;
    QTest::newRow("activator, n zero") << true << 1e-12 << 1e6 << 0.0;
    QTest::newRow("activator, small K") << true << 1e-3 << 1e-9 << 7.5;
    QTest::newRow("repressor absent, K at its foot") << false << 0.0 << 0.01 << 20.0;
    QTest::newRow("repressor near zero, K at its top") << false << 1e-12 << 1e6 << 20.0;
    QTest::newRow("repressor far above K") << false << 1e6 << 0.01 << 20.0;
    QTest::newRow("repressor just above K") << false << 0.0105 << 0.01 << 20.0;
}

void TestSpiceAgreement::extremeSharesFollowTheClosedForm()
{
    QFETCH(bool, activator);
    QFETCH(double, level);
    QFETCH(double, K);
    QFETCH(double, n);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.ktr = 2.0;
    k.kdp = 0.8;
    k.basal = 0.0;
    (activator ? k.Kxa : k.Kxr) = K;
    (activator ? k.na : k.nr) = n;
    const fixture::Names regulators{"R"};
    const kinetics::Network network =
        fixture::System()
            .species("R", level)
            .species("P", 0.0)
            .oneStepGene("g", activator ? regulators : fixture::Names{},
                         activator ? fixture::Names{} : regulators, "P", k)
            .times(0.1, 5.0)
            .network();
    const double w = textbookShare(level, K, activator ? n : -n);
    const simulate::Outcome preview = simulate::run(network);
    QVERIFY2(preview.finished(), qPrintable(preview.message));
    const spice::Outcome spiced = spice::run(network, "S");
    QVERIFY2(spiced.finished(), qPrintable(spiced.message));
    for (const simulate::ResultTable *table : {&preview.table, &spiced.table}) {
        const std::size_t p = *table->column("P");
        for (std::size_t row = 0; row < table->rowCount(); ++row) {
            const double t = table->times[row];
            const double expected = k.ktr * w / k.kdp * -std::expm1(-k.kdp * t);
            QVERIFY2(difference(table->at(row, p), expected) <= kGoal,
                     qPrintable(QStringLiteral("%1 at %2 s: %3, closed form %4")
                                    .arg(table == &preview.table ? "preview" : "ngspice")
                                    .arg(t)
                                    .arg(table->at(row, p), 0, 'g', 12)
                                    .arg(expected, 0, 'g', 12)));
        }
    }
}

// X + Y -> C, irreversible, from X0 = 1e6 and Y0 = 5e5 (the top of the
// concentration range): with D = X0 - Y0, Y = D*Y0*e/(X0 - Y0*e), e =
// exp(-D*kp1*t), and X = Y + D, in both engines, within 1e-3 above the floor
// of 1e-6 of the concentration scale. The fluxes reach 5e11*kp1: at kp1 1e-5
// Y falls over seconds, at 1e9 (the range's top) within 1e-14 s.
void TestSpiceAgreement::fastBindingFollowsTheClosedForm_data()
{
    QTest::addColumn<double>("kp1");
    QTest::newRow("seconds") << 1e-5;
    QTest::newRow("at once") << 1e9;
}

void TestSpiceAgreement::fastBindingFollowsTheClosedForm()
{
    QFETCH(double, kp1);
    const double x0 = 1e6, y0 = 5e5, d = x0 - y0;
    const kinetics::Network network = fixture::System()
                                          .species("X", x0)
                                          .species("Y", y0)
                                          .species("C", 0.0)
                                          .complex("b", {"X", "Y"}, "C", kp1, 0.0)
                                          .times(0.1, 2.0)
                                          .network();
    const double floor = spice::differenceFloor(network);
    const simulate::Outcome preview = simulate::run(network);
    QVERIFY2(preview.finished(), qPrintable(preview.message));
    const spice::Outcome spiced = spice::run(network, "S");
    // ngspice's test of a settled Newton iteration at reltol 1e-7 is not met
    // on fluxes of 5e20 above its shortest step; reltol 1e-5 finishes, but
    // loosens every run.
    QEXPECT_FAIL("at once", "ngspice stops with \"Timestep too small\" at reltol 1e-7", Abort);
    QVERIFY2(spiced.finished(), qPrintable(spiced.message));
    for (const simulate::ResultTable *table : {&preview.table, &spiced.table}) {
        const std::size_t x = *table->column("X"), y = *table->column("Y");
        for (std::size_t row = 0; row < table->rowCount(); ++row) {
            const double t = table->times[row];
            const double e = std::exp(-d * kp1 * t);
            const double expected_y = d * y0 * e / (x0 - y0 * e);
            for (const auto &[column, expected] :
                 {std::pair{y, expected_y}, std::pair{x, expected_y + d}}) {
                const double got = table->at(row, column);
                const double off = std::abs(got - expected)
                                   / std::max({std::abs(got), std::abs(expected), floor});
                QVERIFY2(off <= kGoal,
                         qPrintable(QStringLiteral("%1, %2 at %3 s: %4, closed form %5")
                                        .arg(table == &preview.table ? "preview" : "ngspice")
                                        .arg(QString::fromStdString(table->columns[column]))
                                        .arg(t)
                                        .arg(got, 0, 'g', 12)
                                        .arg(expected, 0, 'g', 12)));
            }
        }
    }
}

// ngspice's first step after the start can be shorter than the sample
// matching window of a long run: the sample at 0 is still the start, not
// the point after that step.
void TestSpiceAgreement::firstSampleIsTheStart()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.ktr = 50.0;
    const kinetics::Network network = fixture::System()
                                          .species("A", 1.0)
                                          .species("P", 0.0)
                                          .gene("g", {"A"}, {}, "P", {}, k)
                                          .times(1.0, 2000.0)
                                          .network();
    const spice::Outcome spiced = spice::run(network, "S");
    QVERIFY2(spiced.finished(), qPrintable(spiced.message));
    const simulate::ResultTable &table = spiced.table;
    QCOMPARE(table.times.front(), 0.0);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        QCOMPARE(table.at(0, c), network.states[*network.stateIndex(table.columns[c])].initial);
}

// |a-b| / max(|a|, |b|, floor), worked by hand; the floor is a share of the
// system's concentration scale.
void TestSpiceAgreement::largestDifferenceIsRelativeAboveTheFloor_data()
{
    QTest::addColumn<double>("floor");
    QTest::addColumn<double>("relative");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("time");
    // x: 1 against 1.001 at 0 s, 2e-9 against 1e-9 at 1 s; y: 5 against 5.02 at 1 s.
    QTest::newRow("floor below the small values") << 1e-12 << 0.5 << "x" << 1.0;
    QTest::newRow("floor above them") << 1e-6 << 0.02 / 5.02 << "y" << 1.0;
    QTest::newRow("floor of a large scale") << 1e-2 << 0.02 / 5.02 << "y" << 1.0;
}

void TestSpiceAgreement::largestDifferenceIsRelativeAboveTheFloor()
{
    QFETCH(double, floor);
    QFETCH(double, relative);
    QFETCH(QString, column);
    QFETCH(double, time);
    simulate::ResultTable a, b;
    a.times = b.times = {0.0, 1.0};
    a.columns = {"x", "y"};
    b.columns = {"y", "x"};
    a.values = {1.0, 5.0, 2e-9, 5.0};
    b.values = {5.0, 1.001, 5.02, 1e-9};
    const auto found = spice::largestDifference(a, b, floor);
    QVERIFY(found);
    QVERIFY(std::abs(found->relative - relative) <= 1e-12 * relative);
    QCOMPARE(QString::fromStdString(found->column), column);
    QCOMPARE(found->time, time);
    // A scale of 1e6 puts the floor at 1.
    kinetics::Network network = fixture::System().species("A", 1e6).species("P").network();
    QCOMPARE(spice::differenceFloor(network), 1.0);
}

QTEST_GUILESS_MAIN(TestSpiceAgreement)
#include "tst_spice_agreement.moc"
