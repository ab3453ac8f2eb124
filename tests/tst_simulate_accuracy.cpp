#include "kinetics/model_network.h"
#include "simulate/simulation.h"
#include "support/random_system.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The goal for every sample of every column of the preview.
constexpr double kGoal = 1e-3;
// Below this the difference of two concentrations counts as absolute.
constexpr double kFloor = 1e-6;
// The classical Runge-Kutta step of the reference. The random models' fastest
// rates reach a few hundred per second; at this step the reference agrees
// with itself at half the step to well below the goal (1e-3 does not).
constexpr double kReferenceStep = 2.5e-4;

double difference(double a, double b)
{
    return std::abs(a - b) / std::max({std::abs(a), std::abs(b), kFloor});
}

void rungeKuttaStep(const kinetics::Network &network, double h, std::vector<double> &y)
{
    const std::size_t n = y.size();
    std::vector<double> k1(n), k2(n), k3(n), k4(n), at(n);
    const auto stage = [&](const std::vector<double> &k, double share, std::vector<double> &out) {
        for (std::size_t i = 0; i < n; ++i)
            at[i] = y[i] + share * h * k[i];
        network.derivatives(at.data(), out.data());
    };
    network.derivatives(y.data(), k1.data());
    stage(k1, 0.5, k2);
    stage(k2, 0.5, k3);
    stage(k3, 1.0, k4);
    for (std::size_t i = 0; i < n; ++i)
        y[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
}

// Every state at every sample time, integrated with fixed Runge-Kutta steps
// between the samples and the drive's switches; at a switch the new level
// holds from that instant, as the test bench states it.
std::vector<std::vector<double>> reference(const kinetics::Network &network,
                                           const std::vector<double> &times)
{
    std::vector<double> y = network.initialState();
    const std::vector<double> switches = network.switchTimes();
    std::vector<double> stops = times;
    stops.insert(stops.end(), switches.begin(), switches.end());
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    std::vector<std::vector<double>> samples;
    double t = 0.0;
    for (double stop : stops) {
        const double span = stop - t;
        const int steps = int(std::ceil(span / kReferenceStep - 1e-9));
        for (int i = 0; i < steps; ++i)
            rungeKuttaStep(network, span / steps, y);
        t = stop;
        if (std::binary_search(switches.begin(), switches.end(), stop))
            network.applyDrive(stop, y.data());
        if (std::binary_search(times.begin(), times.end(), stop))
            samples.push_back(y);
    }
    return samples;
}

} // namespace

class TestSimulateAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void everySampleNearTheReference_data();
    void everySampleNearTheReference();
};

void TestSimulateAccuracy::everySampleNearTheReference_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 20; ++seed)
        QTest::addRow("model %u", seed) << seed;
}

// Random systems of every reaction form, with species that bind away to
// zero: every sample of every species and messenger, at the preview's own
// tolerances, within the goal of an integration by another method.
void TestSimulateAccuracy::everySampleNearTheReference()
{
    QFETCH(unsigned, seed);
    random_system::RandomSystem made = random_system::make(seed);
    made.request.simulation_time = 20.0;
    made.request.step_time = 0.5;
    const kinetics::BuildResult built = kinetics::networkOf(made.model, made.request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const simulate::Outcome outcome = simulate::run(built.network);
    QVERIFY2(outcome.finished(), qPrintable(outcome.message));
    const simulate::ResultTable &table = outcome.table;
    const auto expected = reference(built.network, table.times);
    QCOMPARE(expected.size(), table.rowCount());

    double worst = 0.0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::size_t state = *built.network.stateIndex(table.columns[c]);
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            const double d = difference(table.at(row, c), expected[row][state]);
            worst = std::max(worst, d);
            QVERIFY2(d <= kGoal, qPrintable(QStringLiteral("%1 at %2 s: %3, expected %4")
                                                .arg(QString::fromStdString(table.columns[c]))
                                                .arg(table.times[row])
                                                .arg(table.at(row, c), 0, 'g', 12)
                                                .arg(expected[row][state], 0, 'g', 12)));
        }
    }
    qInfo("worst difference %.3g", worst);
}

QTEST_GUILESS_MAIN(TestSimulateAccuracy)
#include "tst_simulate_accuracy.moc"
