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

QTEST_GUILESS_MAIN(TestSpiceAgreement)
#include "tst_spice_agreement.moc"
