#include "analyse/scan.h"
#include "analyse/sensitivity.h"
#include "analyse/settings.h"
#include "model/constants.h"
#include "kinetics/sampling.h"
#include "simulate/simulation.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {

double logUniform(std::mt19937_64 &random, double low, double high)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return std::exp(std::log(low) + u(random) * (std::log(high) - std::log(low)));
}

// A dialog value of the constant, log-uniform over its range (from a
// millionth of its top where the range reaches 0).
double drawn(const constants::Constant &c, std::mt19937_64 &random)
{
    const double low = c.minimum > 0.0 ? c.minimum : 1e-6 * std::abs(c.maximum);
    if (c.maximum <= 0.0) // a negated constant: its range lies below 0
        return -logUniform(random, std::max(-c.maximum, 1e-6 * -c.minimum), -c.minimum);
    return logUniform(random, low, c.maximum);
}

simulate::ResultTable preview(const kinetics::Network &network)
{
    simulate::Options options;
    options.relative_tolerance = 1e-11;
    const simulate::Outcome run = simulate::run(network, options);
    if (!run.finished())
        qFatal("preview failed: %s", qPrintable(run.message));
    return run.table;
}

// The one-gene circuit's steady protein level, P = ktl ktr (a + share)/(kdm kdp).
double oneGeneSteady(const kinetics::SynthesisConstants &k, double level, double Ka)
{
    const double share = std::pow(level, k.na) / (std::pow(Ka, k.na) + std::pow(level, k.na));
    return k.ktl * k.ktr * (k.basal + share) / (k.kdm * k.kdp);
}

} // namespace

class TestAnalyseSensitivity : public QObject
{
    Q_OBJECT

private slots:
    void againstFiniteDifferences();
    void scanOverKaAgainstClosedForm();
    void badScansRefused();
    void tooLargeRefused();
};

// A driven activator, a gene and a binding of its product; each constant's
// sensitivity at every sample against central differences of two preview
// runs at p(1 +- 1e-3), constants drawn over their ranges.
void TestAnalyseSensitivity::againstFiniteDifferences()
{
    std::mt19937_64 random(4);
    for (int sample = 0; sample < 12; ++sample) {
        std::vector<double> dialog;
        for (const constants::Constant &c : constants::synthesis())
            dialog.push_back(drawn(c, random));
        auto k = kinetics::SynthesisConstants::fromDialog(dialog);
        // Rates that let the run settle within its 200 s, so that the
        // differences are not drowned by growth without end.
        k.kdm = logUniform(random, 0.01, 1.0);
        k.kdp = logUniform(random, 0.01, 1.0);
        k.ktr = logUniform(random, 0.01, 1.0);
        k.ktl = logUniform(random, 0.01, 1.0);
        const kinetics::Network network =
            fixture::System()
                .species("A", 0.0)
                .species("P", 0.1)
                .species("Q", 0.5)
                .species("C", 0.0)
                .gene("g", {"A"}, {}, "P", {}, k)
                .complex("bind", {"P", "Q"}, "C", logUniform(random, 0.01, 10.0),
                         logUniform(random, 0.01, 1.0), logUniform(random, 0.01, 1.0))
                .drive({"A"}, {{0.0, logUniform(random, 0.01, 10.0), false}})
                .times(5.0, 200.0)
                .network();
        const analyse::SensitivityOutcome s = analyse::sensitivities(network, {});
        QVERIFY2(s.status == analyse::SensitivityOutcome::Status::Finished, qPrintable(s.message));
        QVERIFY(s.constants.size() >= 8);
        for (std::size_t j = 0; j < s.constants.size(); ++j) {
            const analyse::Setting &setting = s.constants[j];
            const double p = analyse::currentValue(network, setting);
            const double h = 1e-3 * (p != 0.0 ? std::abs(p) : 1.0);
            const simulate::ResultTable up = preview(analyse::withSetting(network, setting, p + h));
            const simulate::ResultTable down = preview(analyse::withSetting(network, setting, p - h));
            QCOMPARE(up.times, s.times);
            for (std::size_t state = 0; state < network.states.size(); ++state) {
                const auto column = up.column(network.states[state].name);
                QVERIFY(column);
                std::vector<double> fd;
                double largest = 0.0, level = 0.0;
                for (std::size_t t = 0; t < s.times.size(); ++t) {
                    fd.push_back((up.at(t, *column) - down.at(t, *column)) / (2.0 * h));
                    largest = std::max(largest, std::abs(fd.back()));
                    level = std::max(level, std::abs(up.at(t, *column)));
                }
                // The differences' own error: h^2 of the change, and the two
                // runs' errors (some 1e-11 of the level, or of the network's
                // concentration scale where the level is far below it) over 2h.
                const double slack = 2e-3 * largest + 1e-9 * level / h
                                     + 1e-10 * kinetics::concentrationScale(network) / h;
                for (std::size_t t = 0; t < s.times.size(); ++t)
                    QVERIFY2(std::abs(s.at(t, state, j) - fd[t]) <= slack,
                             qPrintable(QStringLiteral("sample %1: d%2/d%3 at %4: %5, "
                                                       "differences %6")
                                            .arg(sample)
                                            .arg(QString::fromStdString(network.states[state].name),
                                                 QString::fromStdString(setting.label()))
                                            .arg(s.times[t])
                                            .arg(s.at(t, state, j))
                                            .arg(fd[t])));
            }
        }
    }
}

// The steady protein of a gene activated by a held species, scanned over Ka
// on a logarithmic grid, against the closed form at each point.
void TestAnalyseSensitivity::scanOverKaAgainstClosedForm()
{
    const kinetics::SynthesisConstants k = fixture::geneConstants();
    const double level = 0.7;
    const kinetics::Network network = fixture::System()
                                          .species("A", level)
                                          .species("P", 0.0)
                                          .gene("g", {"A"}, {}, "P", {}, k)
                                          .network();
    QString error;
    analyse::Scan scan;
    const constants::Constant *ka = nullptr;
    for (const constants::Constant &c : constants::synthesis())
        if (std::string(c.generic) == constants::generic::kActivationThreshold)
            ka = &c;
    QVERIFY(ka);
    scan.axes.push_back({analyse::settingOf(network, std::string("g:") + ka->key, &error),
                         std::max(ka->minimum, 1e-3), ka->maximum, 25, true});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    scan.readout = analyse::Readout::Steady;
    scan.species = {*network.stateIndex("P")};
    QVERIFY2(analyse::scanProblem(scan).isEmpty(), qPrintable(analyse::scanProblem(scan)));
    QCOMPARE(scan.pointCount(), std::size_t(25));
    for (std::size_t i = 0; i < scan.pointCount(); ++i) {
        const double value = scan.pointValues(i).front();
        const double expected = oneGeneSteady(k, level, value);
        const double got = analyse::scanPoint(network, scan, i).front();
        QVERIFY2(std::abs(got - expected) <= 1e-7 * expected,
                 qPrintable(QStringLiteral("Ka %1: %2, expected %3").arg(value).arg(got).arg(expected)));
    }
}

void TestAnalyseSensitivity::badScansRefused()
{
    const kinetics::Network network = fixture::System()
                                          .species("A", 0.5)
                                          .species("P", 0.0)
                                          .gene("g", {"A"}, {}, "P")
                                          .network();
    QString error;
    QVERIFY(analyse::settingOf(network, "g:nonsense", &error).constant == nullptr);
    QVERIFY(error.contains(QStringLiteral("no constant")));
    analyse::settingOf(network, "init:Z", &error);
    QVERIFY(error.contains(QStringLiteral("no species Z")));
    analyse::settingOf(network, "drive:A", &error);
    QVERIFY(error.contains(QStringLiteral("not driven")));
    error.clear();
    const analyse::Setting ka = analyse::settingOf(network, "g:Ka", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    analyse::Scan scan;
    scan.species = {1};
    scan.axes.push_back({ka, 0.1, ka.constant->maximum * 10.0, 5, false});
    QVERIFY(analyse::scanProblem(scan).contains(QStringLiteral("range")));
    scan.axes.front() = {ka, 0.0, 1.0, 5, true};
    QVERIFY(analyse::scanProblem(scan).contains(QStringLiteral("above 0")));
    scan.axes.front() = {ka, 0.1, 1.0, 0, false};
    QVERIFY(analyse::scanProblem(scan).contains(QStringLiteral("two points")));
    scan.axes.front() = {ka, 0.1, 1.0, 3, false};
    scan.species.clear();
    QVERIFY(analyse::scanProblem(scan).contains(QStringLiteral("species")));
}

// Two genes sampled ten million times, each sample holding the levels and
// every constant's sensitivities: more than a table may hold, refused with
// the sizes before anything is allocated.
void TestAnalyseSensitivity::tooLargeRefused()
{
    const kinetics::Network network = fixture::System()
                                          .species("A", 1.0)
                                          .species("P", 0.0)
                                          .species("Q", 0.0)
                                          .gene("gp", {"A"}, {}, "P")
                                          .gene("gq", {}, {"P"}, "Q")
                                          .times(0.001, 10000.0)
                                          .network();
    const analyse::SensitivityOutcome found = analyse::sensitivities(network, {});
    QCOMPARE(found.status, analyse::SensitivityOutcome::Status::Failed);
    QVERIFY2(found.message.contains("more than a table may hold"), qPrintable(found.message));
    QVERIFY(found.values.empty());
}

QTEST_GUILESS_MAIN(TestAnalyseSensitivity)
#include "tst_analyse_sensitivity.moc"
