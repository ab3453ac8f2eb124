#include "analyse/stochastic.h"
#include "simulate/simulation.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <cmath>
#include <random>

using analyse::StochasticMethod;

namespace {

double logUniform(std::mt19937_64 &random, double low, double high)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return std::exp(std::log(low) + u(random) * (std::log(high) - std::log(low)));
}

// Made at the constant rate ktr (1 + a), lost at kdp: a birth-death process.
kinetics::Network birthDeath(double production, double loss, double start, double sim_time)
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.basal = 0.0;
    k.ktr = production;
    k.kdp = loss;
    return fixture::System()
        .species("P", start)
        .oneStepGene("g", {}, {}, "P", k)
        .times(sim_time / 4, sim_time)
        .network();
}

struct Moments
{
    double mean = 0.0, variance = 0.0;
};

// The count's mean and sample variance over the runs at the last sample.
Moments countsAtEnd(const analyse::StochasticSimulator &simulator, int runs, double volume)
{
    std::vector<double> counts;
    for (int r = 0; r < runs; ++r) {
        const analyse::StochasticRun run = simulator.run(std::uint64_t(r));
        counts.push_back(std::round(run.values.back() * volume));
    }
    Moments m;
    for (double x : counts)
        m.mean += x;
    m.mean /= runs;
    for (double x : counts)
        m.variance += (x - m.mean) * (x - m.mean);
    m.variance /= runs - 1;
    return m;
}

} // namespace

class TestAnalyseStochastic : public QObject
{
    Q_OBJECT

private slots:
    void birthDeathIsPoisson_data();
    void birthDeathIsPoisson();
    void bindingFollowsTheDeterministicRunAtLargeVolume();
    void drivenSpeciesSwitchAsInThePreview();
    void seedsRepeat();
    void badOptionsRefused();
    void summaryStatistics();
};

void TestAnalyseStochastic::birthDeathIsPoisson_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("direct") << int(StochasticMethod::Direct);
    QTest::newRow("tau-leap") << int(StochasticMethod::TauLeap);
}

// Constant production k and first-order loss d in volume V: the stationary
// count is Poisson, its mean and variance both kV/d. Over N runs the mean's
// standard error is sqrt(kV/d / N) and the variance's sqrt((kV/d + 2 (kV/d)^2)/N);
// each must fall within five of them (tau-leaping's variance within five and
// 5 %, its bias at epsilon 0.03). Runs start at the mean's count and last
// 15/d, past any memory of the start.
void TestAnalyseStochastic::birthDeathIsPoisson()
{
    QFETCH(int, method);
    std::mt19937_64 random(7);
    const int runs = 2000;
    for (int sample = 0; sample < 6; ++sample) {
        const double d = logUniform(random, 1e-3, 10.0);
        const double volume = logUniform(random, 1e-2, 1e2);
        const double lambda = logUniform(random, 5.0, 400.0);
        const double k = lambda * d / volume;
        analyse::StochasticOptions options;
        options.volume = volume;
        options.seed = 100 + std::uint64_t(sample);
        options.method = StochasticMethod(method);
        const kinetics::Network network = birthDeath(k, d, k / d, 15.0 / d);
        QVERIFY(analyse::optionsProblem(network, options).isEmpty());
        const analyse::StochasticSimulator simulator(network, options);
        const Moments m = countsAtEnd(simulator, runs, volume);
        const double mean_error = std::sqrt(lambda / runs);
        const double variance_error = std::sqrt((lambda + 2.0 * lambda * lambda) / runs);
        const double bias = options.method == StochasticMethod::TauLeap ? 0.05 * lambda : 0.0;
        QVERIFY2(std::abs(m.mean - lambda) <= 5.0 * mean_error,
                 qPrintable(QStringLiteral("mean %1, expected %2 +- %3")
                                .arg(m.mean).arg(lambda).arg(5 * mean_error)));
        QVERIFY2(std::abs(m.variance - lambda) <= 5.0 * variance_error + bias,
                 qPrintable(QStringLiteral("variance %1, expected %2 +- %3")
                                .arg(m.variance).arg(lambda).arg(5 * variance_error + bias)));
    }
}

// A + B -> C, C lost: at a volume of 10^5 molecules per unit the ensemble's
// mean follows the deterministic run to a percent by the direct method, and
// to 3 % by tau-leaping, whose explicit steps at epsilon 0.03 lag the fast
// start by about 2 %.
void TestAnalyseStochastic::bindingFollowsTheDeterministicRunAtLargeVolume()
{
    const kinetics::Network network = fixture::System()
                                          .species("A", 1.0)
                                          .species("B", 0.7)
                                          .species("C", 0.0)
                                          .complex("bind", {"A", "B"}, "C", 2.0, 0.3)
                                          .times(1.0, 10.0)
                                          .network();
    const simulate::Outcome deterministic = simulate::run(network);
    QVERIFY(deterministic.finished());
    analyse::StochasticOptions options;
    options.volume = 1e5;
    options.seed = 5;
    for (StochasticMethod method : {StochasticMethod::Direct, StochasticMethod::TauLeap}) {
        options.method = method;
        const analyse::StochasticSimulator simulator(network, options);
        QCOMPARE(simulator.times(), deterministic.table.times);
        const int runs = 20;
        std::vector<double> mean(simulator.times().size() * network.states.size(), 0.0);
        for (int r = 0; r < runs; ++r) {
            const analyse::StochasticRun run = simulator.run(std::uint64_t(r));
            for (std::size_t i = 0; i < mean.size(); ++i)
                mean[i] += run.values[i] / runs;
        }
        for (std::size_t row = 0; row < simulator.times().size(); ++row)
            for (const char *name : {"A", "B", "C"}) {
                const std::size_t s = *network.stateIndex(name);
                const double expected = deterministic.table.at(row, *deterministic.table.column(name));
                const double got = mean[row * network.states.size() + s];
                const double share = method == StochasticMethod::Direct ? 0.01 : 0.03;
                QVERIFY2(std::abs(got - expected) <= share * std::max(expected, 0.05),
                         qPrintable(QStringLiteral("%5: %1 at %2: %3, expected %4")
                                        .arg(name).arg(simulator.times()[row]).arg(got).arg(expected).arg(analyse::methodName(method))));
            }
    }
}

// A one-step gene activated by a driven species: the driven level switches
// where the preview's does (held exactly, never counted), and at large volume
// the product's mean follows the preview to a percent through the switches.
void TestAnalyseStochastic::drivenSpeciesSwitchAsInThePreview()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.ktr = 0.5;
    k.kdp = 0.05;
    const kinetics::Network network = fixture::System()
                                          .species("D", 0.0)
                                          .species("P", 0.0)
                                          .oneStepGene("g", {"D"}, {}, "P", k)
                                          .drive({"D"}, {{0.05, 3.0, false}})
                                          .times(2.0, 400.0)
                                          .network();
    QVERIFY(!network.switchTimes().empty());
    const simulate::Outcome deterministic = simulate::run(network);
    QVERIFY(deterministic.finished());
    analyse::StochasticOptions options;
    options.volume = 1e4;
    const analyse::StochasticSimulator simulator(network, options);
    const int runs = 10;
    const std::size_t d = *network.stateIndex("D"), p = *network.stateIndex("P");
    const std::size_t n = network.states.size();
    std::vector<double> mean(simulator.times().size(), 0.0);
    for (int r = 0; r < runs; ++r) {
        const analyse::StochasticRun run = simulator.run(std::uint64_t(r));
        for (std::size_t row = 0; row < mean.size(); ++row) {
            QCOMPARE(run.values[row * n + d],
                     deterministic.table.at(row, *deterministic.table.column("D")));
            mean[row] += run.values[row * n + p] / runs;
        }
    }
    double top = 0.0;
    for (std::size_t row = 0; row < mean.size(); ++row)
        top = std::max(top, deterministic.table.at(row, *deterministic.table.column("P")));
    for (std::size_t row = 0; row < mean.size(); ++row) {
        const double expected = deterministic.table.at(row, *deterministic.table.column("P"));
        QVERIFY2(std::abs(mean[row] - expected) <= 0.01 * std::max(expected, 0.1 * top),
                 qPrintable(QStringLiteral("P at %1: %2, expected %3")
                                .arg(simulator.times()[row]).arg(mean[row]).arg(expected)));
    }
}

// The same seed and run number give the same run; another number, another run.
void TestAnalyseStochastic::seedsRepeat()
{
    const kinetics::Network network = birthDeath(2.0, 0.1, 0.0, 100.0);
    analyse::StochasticOptions options;
    options.seed = 42;
    options.volume = 3.0;
    const analyse::StochasticSimulator a(network, options), b(network, options);
    QCOMPARE(a.run(3).values, b.run(3).values);
    QVERIFY(a.run(3).values != a.run(4).values);
    options.seed = 43;
    const analyse::StochasticSimulator c(network, options);
    QVERIFY(a.run(3).values != c.run(3).values);
}

void TestAnalyseStochastic::badOptionsRefused()
{
    const kinetics::Network network = birthDeath(2.0, 0.1, 0.0, 100.0);
    for (double volume : {0.0, -1.0, std::nan("")}) {
        analyse::StochasticOptions options;
        options.volume = volume;
        QVERIFY(analyse::optionsProblem(network, options).contains(QStringLiteral("volume")));
    }
    analyse::StochasticOptions huge;
    huge.volume = 1e30;
    QVERIFY(!analyse::optionsProblem(network, huge).isEmpty());
}

// Mean, deviation and percentiles of a small hand-made ensemble.
void TestAnalyseStochastic::summaryStatistics()
{
    const std::vector<double> r1{1.0}, r2{2.0}, r3{3.0}, r4{10.0};
    const auto s = analyse::summarise({0.0}, 1, {&r1, &r2, &r3, &r4}, {0.0, 50.0, 100.0, 25.0});
    QCOMPARE(s.mean[0], 4.0);
    QCOMPARE(s.deviation[0], std::sqrt((9.0 + 4.0 + 1.0 + 36.0) / 3.0));
    QCOMPARE(s.bands[0], 1.0);
    QCOMPARE(s.bands[1], 2.5);
    QCOMPARE(s.bands[2], 10.0);
    QCOMPARE(s.bands[3], 1.75);
}

QTEST_GUILESS_MAIN(TestAnalyseStochastic)
#include "tst_analyse_stochastic.moc"
