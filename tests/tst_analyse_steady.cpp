#include "analyse/oscillation.h"
#include "analyse/steady_state.h"
#include "io/sbml_import.h"
#include "kinetics/model_network.h"
#include "model/constants.h"
#include "model/system_request.h"
#include "simulate/simulation.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <cmath>
#include <random>

using analyse::Stability;

namespace {

// A dialog value drawn over the constant's whole range: log-uniform where the
// range is positive, uniform where it reaches 0; every fifth draw at an end.
double drawn(const constants::Constant &c, std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double pick = u(random);
    if (pick < 0.1)
        return c.minimum > 0.0 || !c.divisor ? c.minimum : c.maximum;
    if (pick < 0.2)
        return c.maximum;
    if (c.minimum > 0.0)
        return std::exp(std::log(c.minimum) + u(random) * (std::log(c.maximum) - std::log(c.minimum)));
    double v = c.minimum + u(random) * (c.maximum - c.minimum);
    return v == 0.0 && c.divisor ? c.maximum : v;
}

std::vector<double> drawnDialog(const std::vector<constants::Constant> &table,
                                std::mt19937_64 &random)
{
    std::vector<double> values;
    for (const constants::Constant &c : table)
        values.push_back(drawn(c, random));
    return values;
}

double logUniform(std::mt19937_64 &random, double low, double high)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    return std::exp(std::log(low) + u(random) * (std::log(high) - std::log(low)));
}

// The Hill share of the activator, from its textbook form.
double activation(double level, double threshold, double n)
{
    return std::pow(level, n) / (std::pow(threshold, n) + std::pow(level, n));
}

// Within `share` of each other, or both below what the search tells from 0.
bool close(double a, double b, double share, double scale = 1.0)
{
    return std::abs(a - b) <= share * std::max(std::abs(a), std::abs(b)) + 1e-14 * scale;
}

QString publishedFile(const char *name)
{
    return QStringLiteral(TOLVANE_TEST_DATA_DIR "/sbml/published/") + QLatin1String(name);
}

} // namespace

class TestAnalyseSteady : public QObject
{
    Q_OBJECT

private slots:
    void oneGeneClosedForm();
    void bindingClosedForm();
    void toggleSwitchThreeStates();
    void repressilatorUnstableFocusAndPeriod();
    void noSteadyStateSaysSo();
    void slowApproachComesToRest_data();
    void slowApproachComesToRest();
    void oscillationOfSine();
};

// A gene activated by a held species: m = ktr (a + share) / kdm and
// P = ktl m / kdp, with constants drawn over their whole ranges.
void TestAnalyseSteady::oneGeneClosedForm()
{
    std::mt19937_64 random(38);
    for (int sample = 0; sample < 200; ++sample) {
        const auto k = kinetics::SynthesisConstants::fromDialog(
            drawnDialog(constants::synthesis(), random));
        const double level = logUniform(random, 1e-3, 1e3);
        const kinetics::Network network = fixture::System()
                                              .species("A", level)
                                              .species("P", 0.0)
                                              .gene("g", {"A"}, {}, "P", {}, k)
                                              .network();
        const analyse::SteadyOutcome found = analyse::findSteadyStates(network, {});
        const double made = k.ktr * (k.basal + activation(level, k.Kxa, k.na));
        if ((k.kdm == 0.0 && made > 1e-3) || (k.kdp == 0.0 && k.kdm > 0.0 && made * k.ktl > 1e-3)) {
            // Made and never lost: it grows without end. (Made at a rate
            // below the search's tolerance, it is at rest as far as it can tell.)
            QCOMPARE(found.status, analyse::SteadyOutcome::Status::NotFound);
            QVERIFY(found.states.empty());
            continue;
        }
        if (k.kdm == 0.0 || k.kdp == 0.0)
            continue; // nothing made, nothing lost: every level is at rest
        QVERIFY2(found.status == analyse::SteadyOutcome::Status::Found,
                 qPrintable(found.message));
        QCOMPARE(found.states.size(), std::size_t(1));
        const double m = k.ktr * (k.basal + activation(level, k.Kxa, k.na)) / k.kdm;
        const double p = k.ktl * m / k.kdp;
        const auto &y = found.states.front().values;
        const std::size_t pi = *network.stateIndex("P"), mi = *network.stateIndex("mRNA_P");
        QVERIFY2(close(y[mi], m, 1e-6, level), qPrintable(QStringLiteral("sample %1: m %2, expected %3")
                                                      .arg(sample).arg(y[mi]).arg(m)));
        QVERIFY2(close(y[pi], p, 1e-6, level), qPrintable(QStringLiteral("sample %1: P %2, expected %3")
                                                      .arg(sample).arg(y[pi]).arg(p)));
        // Two first-order losses: eigenvalues -kdm and -kdp.
        QCOMPARE(found.states.front().stability, Stability::Stable);
    }
}

// A + B <-> C with no loss: the totals A + C and B + C hold, and
// C = ((A0 + B0 + K) - sqrt((A0 + B0 + K)^2 - 4 A0 B0)) / 2 with K = km1/kp1.
void TestAnalyseSteady::bindingClosedForm()
{
    std::mt19937_64 random(12);
    const auto &table = constants::complexation();
    for (int sample = 0; sample < 200; ++sample) {
        std::vector<double> dialog = drawnDialog(table, random);
        auto k = kinetics::ComplexationConstants::fromDialog(dialog);
        k.kdc = 0.0;
        if (k.km1 <= 0.0)
            k.km1 = logUniform(random, 1e-3, 1e3);
        const double a0 = logUniform(random, 1e-2, 1e2), b0 = logUniform(random, 1e-2, 1e2);
        const kinetics::Network network = fixture::System()
                                              .species("A", a0)
                                              .species("B", b0)
                                              .species("C", 0.0)
                                              .complex("bind", {"A", "B"}, "C", k.kp1, 0.0, k.km1)
                                              .network();
        const analyse::SteadyOutcome found = analyse::findSteadyStates(network, {});
        QVERIFY2(found.status == analyse::SteadyOutcome::Status::Found,
                 qPrintable(found.message));
        QCOMPARE(found.conserved, std::size_t(2));
        const double K = k.km1 / k.kp1, s = a0 + b0 + K;
        // The smaller root, written so that it does not cancel.
        const double c = 2.0 * a0 * b0 / (s + std::sqrt(s * s - 4.0 * a0 * b0));
        const auto &y = found.states.front().values;
        QVERIFY2(close(y[2], c, 1e-6), qPrintable(QStringLiteral("sample %1: C %2, expected %3")
                                                     .arg(sample).arg(y[2]).arg(c)));
        QVERIFY(close(y[0], a0 - c, 1e-6) || std::abs(y[0] - (a0 - c)) < 1e-9 * a0);
        QVERIFY(close(y[1], b0 - c, 1e-6) || std::abs(y[1] - (b0 - c)) < 1e-9 * b0);
        QCOMPARE(found.states.front().stability, Stability::Stable);
        QCOMPARE(found.states.front().eigenvalues.size(), std::size_t(1));
    }
}

// Two genes repressing each other with a strong enough repression are
// bistable: two stable states, one above the other, and the symmetric one
// between them unstable. Each state is checked against the equations it
// solves, u = c (a + 1/(1 + (v/K)^n)) and the same with u and v swapped, and
// the symmetric one against bisection of u = c (a + 1/(1 + (u/K)^n)).
void TestAnalyseSteady::toggleSwitchThreeStates()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.Kxr = 0.2;
    const kinetics::Network network = fixture::System()
                                          .species("U", 0.0)
                                          .species("V", 0.0)
                                          .gene("gU", {}, {"V"}, "U", {}, k)
                                          .gene("gV", {}, {"U"}, "V", {}, k)
                                          .network();
    const std::size_t u = *network.stateIndex("U"), v = *network.stateIndex("V");
    analyse::SteadyOptions options;
    for (const auto &[high, low] : {std::make_pair(u, v), std::make_pair(v, u)}) {
        std::vector<double> start(network.states.size(), 0.0);
        start[high] = 1.0;
        options.starts.push_back(start);
    }
    options.random_starts = 10;
    const analyse::SteadyOutcome found = analyse::findSteadyStates(network, options);
    QVERIFY2(found.status == analyse::SteadyOutcome::Status::Found, qPrintable(found.message));
    QCOMPARE(found.states.size(), std::size_t(3));
    const double c = k.ktr * k.ktl / (k.kdm * k.kdp);
    const auto repressed = [&](double x) {
        return c * (k.basal + 1.0 / (1.0 + std::pow(x / k.Kxr, k.nr)));
    };
    double lo = 0.0, hi = 10.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mid < repressed(mid) ? lo : hi) = mid;
    }
    int stable = 0, unstable = 0;
    for (const analyse::SteadyState &s : found.states) {
        QVERIFY(close(s.values[u], repressed(s.values[v]), 1e-7));
        QVERIFY(close(s.values[v], repressed(s.values[u]), 1e-7));
        if (s.stability == Stability::Stable) {
            ++stable;
            QVERIFY(!close(s.values[u], s.values[v], 0.5));
        } else {
            QCOMPARE(s.stability, Stability::Unstable);
            ++unstable;
            QVERIFY(close(s.values[u], lo, 1e-7));
            QVERIFY(close(s.values[v], lo, 1e-7));
            QVERIFY(s.eigenvalues.front().real() > 0.0);
        }
    }
    QCOMPARE(stable, 2);
    QCOMPARE(unstable, 1);
}

// Elowitz and Leibler's repressilator: its one fixed point is unstable through
// a complex pair, and the preview oscillates around it at the published
// model's period, 7,521 s (125.35 minutes).
void TestAnalyseSteady::repressilatorUnstableFocusAndPeriod()
{
    sbml_import::Import imported = sbml_import::read(publishedFile("BIOMD0000000012.xml"));
    QVERIFY2(imported.ok(), qPrintable(imported.error));
    SystemRequest request;
    request.name = "published";
    for (const Reaction &r : imported.model->reactionStore())
        request.reactions.push_back(r.name);
    request.simulation_time = 3000.0 * 60.0;
    request.step_time = 15.0;
    const kinetics::BuildResult built = kinetics::networkOf(*imported.model, request);
    QVERIFY2(built.ok(), qPrintable(built.error));
    const analyse::SteadyOutcome found = analyse::findSteadyStates(built.network, {});
    QVERIFY2(found.status == analyse::SteadyOutcome::Status::Found, qPrintable(found.message));
    QCOMPARE(found.states.size(), std::size_t(1));
    const analyse::SteadyState &state = found.states.front();
    QCOMPARE(state.stability, Stability::Oscillatory);
    QVERIFY(state.eigenvalues.front().real() > 0.0);
    QVERIFY(std::abs(state.eigenvalues.front().imag()) > 0.0);
    // The three proteins sit at one level: the circuit is symmetric.
    const double px = state.values[*built.network.stateIndex("PX")];
    for (const char *p : {"PY", "PZ"})
        QVERIFY(close(state.values[*built.network.stateIndex(p)], px, 1e-6));

    simulate::Options options;
    options.relative_tolerance = 1e-10;
    const simulate::Outcome run = simulate::run(built.network, options);
    QVERIFY2(run.finished(), qPrintable(run.message));
    const auto column = run.table.column("PX");
    QVERIFY(column);
    std::vector<double> trace;
    for (std::size_t i = 0; i < run.table.rowCount(); ++i)
        trace.push_back(run.table.at(i, *column));
    const auto oscillation = analyse::oscillationOf(run.table.times, trace, 1500.0 * 60.0);
    QVERIFY(oscillation);
    QVERIFY2(std::abs(oscillation->period - 7521.0) <= 0.001 * 7521.0,
             qPrintable(QString::number(oscillation->period)));
    // It swings around the fixed point, well beyond it on both sides.
    QVERIFY(oscillation->amplitude > 0.5 * px);
}

// A species made at a constant rate and never lost has no steady state: the
// search says so and reports none.
void TestAnalyseSteady::noSteadyStateSaysSo()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.kdp = 0.0;
    const kinetics::Network network =
        fixture::System().species("P", 0.0).oneStepGene("g", {}, {}, "P", k).network();
    analyse::SteadyOptions options;
    options.random_starts = 3;
    const analyse::SteadyOutcome found = analyse::findSteadyStates(network, options);
    QCOMPARE(found.status, analyse::SteadyOutcome::Status::NotFound);
    QVERIFY(found.states.empty());
    QVERIFY(found.message.contains(QStringLiteral("No steady state")));
}

void TestAnalyseSteady::slowApproachComesToRest_data()
{
    QTest::addColumn<double>("loss");
    QTest::newRow("C lost at 1e-6") << 1e-6;
    QTest::newRow("C lost at 1e-8") << 1e-8;
    QTest::newRow("C lost at 1e-10") << 1e-10;
}

// A and B made at the same rate k, never lost but bound into C, which is
// lost at `loss`: A - B keeps its start's value, so the Jacobian is singular
// there and Newton cannot solve it; only the integration reaches rest, after
// tens of 1/loss, far past the simulation time. At rest A B = k / kp1 with
// A - B = A0 - B0 and C = k / loss.
void TestAnalyseSteady::slowApproachComesToRest()
{
    QFETCH(double, loss);
    std::mt19937_64 random(39);
    for (int sample = 0; sample < 5; ++sample) {
        kinetics::SynthesisConstants made = fixture::geneConstants();
        made.basal = 0.0;
        made.kdp = 0.0;
        made.ktr = logUniform(random, 1e-3, 1e1);
        const double kp1 = logUniform(random, 1e-2, 1e2);
        const double a0 = logUniform(random, 1e-2, 1e1), b0 = logUniform(random, 1e-2, 1e1);
        const kinetics::Network network = fixture::System()
                                              .species("A", a0)
                                              .species("B", b0)
                                              .species("C", 0.0)
                                              .oneStepGene("ga", {}, {}, "A", made)
                                              .oneStepGene("gb", {}, {}, "B", made)
                                              .complex("bind", {"A", "B"}, "C", kp1, loss)
                                              .network();
        const analyse::SteadyOutcome found = analyse::findSteadyStates(network, {});
        QVERIFY2(found.status == analyse::SteadyOutcome::Status::Found, qPrintable(found.message));
        QCOMPARE(found.states.size(), std::size_t(1));
        const double delta = a0 - b0, product = made.ktr / kp1;
        const double a = (delta + std::sqrt(delta * delta + 4.0 * product)) / 2.0;
        const auto &y = found.states.front().values;
        QVERIFY2(close(y[*network.stateIndex("A")], a, 1e-6),
                 qPrintable(QStringLiteral("A %1, expected %2").arg(y[0]).arg(a)));
        QVERIFY(close(y[*network.stateIndex("B")], a - delta, 1e-6));
        QVERIFY(close(y[*network.stateIndex("C")], made.ktr / loss, 1e-6));
    }
}

// A sampled sine: period and amplitude as written; a decaying one is none.
void TestAnalyseSteady::oscillationOfSine()
{
    std::vector<double> t, y, damped;
    for (int i = 0; i <= 5000; ++i) {
        t.push_back(i * 0.1);
        y.push_back(3.0 + 2.0 * std::sin(2.0 * M_PI * t.back() / 37.0));
        damped.push_back(std::exp(-t.back() / 50.0) * std::sin(2.0 * M_PI * t.back() / 37.0));
    }
    const auto found = analyse::oscillationOf(t, y, 100.0);
    QVERIFY(found);
    QVERIFY(std::abs(found->period - 37.0) < 1e-4);
    QVERIFY(std::abs(found->amplitude - 2.0) < 1e-3);
    QVERIFY(!analyse::oscillationOf(t, damped, 0.0));
}

QTEST_GUILESS_MAIN(TestAnalyseSteady)
#include "tst_analyse_steady.moc"
