/*
 * Runs small gene and binding networks through the simulator and compares the sampled
 * concentrations with solutions worked out by hand. A test describes its network with
 * fixture::System, simulated() or simulate::run turns it into a table of samples, sample() reads
 * one value out by time and column name, and near() compares it within the tolerances below. Times
 * that a test looks up must therefore lie on the sampling grid it set with times(step, end). The
 * later tests turn to what surrounds the solving: sample times, streaming to a sink, thinning for
 * plots, failure, cancelling and CSV output. No state passes from one test to another.
 */
#include "simulate/simulation.h"
#include "simulate/traces.h"
#include "support/network_fixture.h"
#include "support/scratch_dir.h"

#include <QtTest>

#include <cmath>

// Lets std::vector<double> serve as a test data column. It has to stand at global scope and ahead
// of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Tolerances of the comparisons with closed forms, relative and absolute, at
// the solver's own defaults (simulate::Options).
constexpr double kTolerance = 1e-6;
// Carries the comparison where the expected value is zero or nearly so, since the relative part
// then vanishes: against an expected 0, a measured 5e-11 passes and 2e-10 does not.
constexpr double kAbsoluteTolerance = 1e-10;

// Stops the whole test program when a run does not finish: a helper that returns a value cannot
// use QVERIFY, which returns without one. Tests that expect a failure, or want one reported for
// their row alone, call simulate::run themselves.
simulate::ResultTable simulated(const kinetics::Network &network)
{
    simulate::Outcome outcome = simulate::run(network);
    if (!outcome.finished())
        qFatal("simulation failed: %s", qPrintable(outcome.message));
    // The table is a member of a local object, so a plain return would copy it; the move hands
    // over its vectors.
    return std::move(outcome.table);
}

double sample(const simulate::ResultTable &table, double time, const std::string &column)
{
    // Times are matched exactly, with no nearest sample and no interpolation. With a step of 0.5,
    // time 2.0 is found and 2.1 ends the program. The column must exist, because the lookup's
    // result is dereferenced unchecked.
    for (std::size_t row = 0; row < table.rowCount(); ++row)
        if (table.times[row] == time)
            return table.at(row, *table.column(column));
    qFatal("no sample at %g", time);
}

// The allowed error scales with the expected value, so the order of the arguments matters. For an
// expected 10 the default margin is 1e-5 + 1e-10.
bool near(double measured, double expected, double tolerance = kTolerance)
{
    // A NaN on either side makes this comparison false, so it counts as a mismatch.
    const bool ok = std::abs(measured - expected)
                    <= tolerance * std::abs(expected) + kAbsoluteTolerance;
    // QVERIFY reports just the failed expression, so the two numbers are printed here.
    if (!ok)
        qWarning("measured %.10g, expected %.10g", measured, expected);
    return ok;
}

// The transcription equation with one group, written out here again.
double transcribed(const kinetics::SynthesisConstants &k, double activator)
{
    // The 1e-18 keeps the quotient finite without an activator: with Kxa 0.5 and na 2 the power is
    // about 2.5e35, the fraction about 4e-36, and the basal level alone is left. At activator =
    // Kxa the fraction is 1/2.
    return k.ktr * (k.basal + 1.0 / (1.0 + std::pow(k.Kxa / (activator + 1e-18), k.na)));
}

double repressed(const kinetics::SynthesisConstants &k, double repressor)
{
    // The negative exponent turns the curve round. With Kxr 0.5 and nr 2, a repressor at 0 gives a
    // fraction of practically 1, and a repressor at 1 gives 1/(1 + 0.5^-2) = 1/5.
    return k.ktr * (k.basal + 1.0 / (1.0 + std::pow(k.Kxr / (repressor + 1e-18), -k.nr)));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a partner of the same name ending in
// _data runs once for each row that partner adds. The column names there must match the QFETCH
// names and types here, which is checked at run time, not by the compiler.
class TestSimulate : public QObject
{
    Q_OBJECT

private slots:
    void steadyState_data();
    void steadyState();
    void decayAfterSwitchOff_data();
    void decayAfterSwitchOff();
    void complexation_data();
    void complexation();
    void threeSpeciesBindOneForOne();
    void abundantSpeciesBindAtOnce_data();
    void abundantSpeciesBindAtOnce();
    void constitutiveGene_data();
    void constitutiveGene();
    void messengerStartsAtItsOwnValue();
    void oneStepGene_data();
    void oneStepGene();
    void reversibleBindingEquilibrium_data();
    void reversibleBindingEquilibrium();
    void drivenLevels();
    void microRNALowersMessenger_data();
    void microRNALowersMessenger();
    void repressorOnlyGene_data();
    void repressorOnlyGene();
    void samplesOnGridAndSwitches_data();
    void samplesOnGridAndSwitches();
    void sampleTimesAreTheStepsDecimals_data();
    void sampleTimesAreTheStepsDecimals();
    void sinkGetsEverySample();
    void messengersKnowTheirProtein();
    void tracesKeepPeaks_data();
    void tracesKeepPeaks();
    void failureIsReported();
    void cancelStops();
    void csv();
};

void TestSimulate::steadyState_data()
{
    QTest::addColumn<double>("activator");
    QTest::addColumn<double>("Kxa");
    QTest::addColumn<double>("na");
    QTest::addColumn<double>("kdm");
    QTest::addColumn<double>("kdp");

    QTest::newRow("pattern defaults") << 1.0 << 0.5 << 2.0 << 0.1 << 0.1;
    QTest::newRow("half activated") << 0.2 << 0.2 << 2.0 << 0.3 << 0.15;
    QTest::newRow("steep and weak") << 0.1 << 0.4 << 4.0 << 0.2 << 0.5;
    QTest::newRow("activator absent: basal") << 0.0 << 0.5 << 2.0 << 0.1 << 0.1;
}

// At rest production equals loss, so the messenger settles at transcription/kdm and the protein at
// ktl*messenger/kdp. In the "half activated" row the activator equals Kxa, so transcription is
// ktr*(basal + 0.5).
void TestSimulate::steadyState()
{
    QFETCH(double, activator);
    QFETCH(double, Kxa);
    QFETCH(double, na);
    QFETCH(double, kdm);
    QFETCH(double, kdp);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.Kxa = Kxa;
    k.na = na;
    k.kdm = kdm;
    k.kdp = kdp;
    fixture::System s;
    // Slowest time constant 10 s; 600 s leave e^-60 of the start.
    s.species("A", activator).species("P").gene("G", {"A"}, {}, "P", {}, k).times(1, 600);
    const simulate::ResultTable table = simulated(s.network());
    const double mRNA = transcribed(k, activator) / kdm;
    QVERIFY(near(sample(table, 600, "mRNA_P"), mRNA));
    QVERIFY(near(sample(table, 600, "P"), k.ktl * mRNA / kdp));
    // No reaction makes or consumes the activator, so it has to end where it started.
    QCOMPARE(sample(table, 600, "A"), activator);
}

void TestSimulate::decayAfterSwitchOff_data()
{
    QTest::addColumn<double>("kdm");
    QTest::addColumn<double>("kdp");

    // The slowest rate here, 0.05, has a time constant of 20 s. The 500 s for which D2 is on leave
    // about e^-25 of the earlier state, far below the tolerance; a much slower rate would need a
    // longer run.
    QTest::newRow("messenger faster") << 0.5 << 0.05;
    QTest::newRow("protein faster") << 0.1 << 0.3;
    QTest::newRow("equal rates") << 0.2 << 0.2;
}

void TestSimulate::decayAfterSwitchOff()
{
    QFETCH(double, kdm);
    QFETCH(double, kdp);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.kdm = kdm;
    k.kdp = kdp;
    // D2 is on over [500, 1000) and off over [1000, 1500): after 500 s on,
    // the gene is at its active steady state when it is switched off.
    fixture::System s;
    // D1 has no effect on P. It is driven so that D2 comes second and gets the second pattern of
    // switches, on over [T/4, T/2) with T = 2000.
    s.species("D1").species("D2").species("Q").species("P")
        .gene("G1", {"D1"}, {}, "Q").gene("G2", {"D2"}, {}, "P", {}, k)
        .drive({"D1", "D2"}).times(1, 2000);
    const simulate::ResultTable table = simulated(s.network());

    const double m0 = transcribed(k, 1.0) / kdm;
    const double p0 = k.ktl * m0 / kdp;
    const double mb = transcribed(k, 0.0) / kdm;
    const double pb = k.ktl * mb / kdp;
    QCOMPARE(sample(table, 999, "D2"), 1.0);
    // The sample at the instant of a switch already shows the new level, while the messenger and
    // protein, checked below at tau 0, are still at their old steady state.
    QCOMPARE(sample(table, 1000, "D2"), 0.0);
    for (double tau : {0.0, 1.0, 5.0, 20.0, 60.0}) {
        // m' = ktr*a - kdm*m, P' = ktl*m - kdp*P from (m0, p0), solved by hand.
        const double m = mb + (m0 - mb) * std::exp(-kdm * tau);
        // With equal rates the general form is 0/0, so its limit, tau*exp(-kdp*tau), takes its
        // place. The exact comparison of the two rates is enough because the "equal rates" row
        // gives both as the same literal.
        const double coupled = kdm == kdp
                                   ? k.ktl * (m0 - mb) * tau * std::exp(-kdp * tau)
                                   : k.ktl * (m0 - mb)
                                         * (std::exp(-kdm * tau) - std::exp(-kdp * tau))
                                         / (kdp - kdm);
        const double p = pb + (p0 - pb) * std::exp(-kdp * tau) + coupled;
        QVERIFY2(near(sample(table, 1000 + tau, "mRNA_P"), m), qPrintable(QString::number(tau)));
        QVERIFY2(near(sample(table, 1000 + tau, "P"), p), qPrintable(QString::number(tau)));
    }
}

void TestSimulate::complexation_data()
{
    QTest::addColumn<double>("A0");
    QTest::addColumn<double>("B0");
    QTest::addColumn<double>("kp1");
    QTest::addColumn<double>("kdc");

    // A0 and B0 must differ in a new row: equal starts make d zero and the closed form 0/0.
    QTest::newRow("B in excess") << 1.0 << 2.0 << 0.5 << 0.0;
    QTest::newRow("A in excess, complex lost") << 3.0 << 1.0 << 0.2 << 0.05;
    QTest::newRow("fast binding") << 0.5 << 4.0 << 5.0 << 0.0;
    // Concentrations and rate at the ends of their ranges: the trace is bound
    // within 1e-15 s, twelve decades below the flood it binds to.
    QTest::newRow("trace in a flood, fastest binding") << 1e-6 << 1e6 << 1e9 << 0.0;
    QTest::newRow("flood in a trace, fastest binding") << 1e6 << 1e-6 << 1e9 << 0.0;
}

void TestSimulate::complexation()
{
    QFETCH(double, A0);
    QFETCH(double, B0);
    QFETCH(double, kp1);
    QFETCH(double, kdc);
    fixture::System s;
    s.species("A", A0).species("B", B0).species("C")
        .complex("X", {"A", "B"}, "C", kp1, kdc).times(0.5, 40);
    const simulate::ResultTable table = simulated(s.network());
    // A' = -kp1*A*B with B - A = B0 - A0 = d: A = d*A0/(B0*e^(kp1*d*t) - A0).
    const double d = B0 - A0;
    for (double t : {0.0, 0.5, 2.0, 10.0, 40.0}) {
        // In the flood rows the exponent reaches about 5e14 in size at 0.5 s. If d is positive the
        // exponential overflows to infinity and a becomes 0; if d is negative it becomes 0 and a
        // is -d, which leaves B at 0. Both limits are the right answer, so these rows need no
        // special case.
        const double a = d * A0 / (B0 * std::exp(kp1 * d * t) - A0);
        QVERIFY(near(sample(table, t, "A"), a));
        QVERIFY(near(sample(table, t, "B"), a + d));
        // When the complex is itself lost, C is less than what was bound and A0 - a no longer
        // describes it. A and B still follow the same curve, as the loss does not give them back.
        if (kdc == 0.0)
            QVERIFY(near(sample(table, t, "C"), A0 - a));
    }
}

void TestSimulate::threeSpeciesBindOneForOne()
{
    fixture::System s;
    s.species("A", 1).species("B", 2).species("E", 3).species("C")
        .complex("X", {"A", "B", "E"}, "C", 0.3, 0.0).times(1, 20);
    const simulate::ResultTable table = simulated(s.network());
    for (double t : {1.0, 5.0, 20.0}) {
        // No closed form is used here. The amount of C is taken as measured, and each partner must
        // have dropped by just that much, which holds because the complex is not lost.
        const double bound = sample(table, t, "C");
        // Without this a run in which nothing binds would pass, since all three species would
        // still be at their starts.
        QVERIFY(bound > 0.1);
        QVERIFY(near(sample(table, t, "A"), 1 - bound));
        QVERIFY(near(sample(table, t, "B"), 2 - bound));
        QVERIFY(near(sample(table, t, "E"), 3 - bound));
    }
}

void TestSimulate::abundantSpeciesBindAtOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("c0");
    QTest::addColumn<double>("kp1");

    // Every bound species at the top of its range, the fastest binding: the
    // binding rate is 1e9 times c0 to the power `count`, beyond 1e40 per
    // second, and the species' rows of I - gamma*J agree to the last digit.
    for (int count : {2, 3, 4, 6})
        QTest::addRow("%d species at the top, fastest binding", count) << count << 1e6 << 1e9;
    // In this row the curve stays well above the absolute floor: at 0.5 s c is about 0.28, against
    // a floor of 3e-5. For two species at the top it is about 2e-9 against a floor of 1e-3, so
    // there the check shows no more than that they are used up.
    QTest::newRow("six species, middling") << 6 << 3e4 << 250.0;
}

// n species at one level c0 bind into C: c' = -kp1*c^n, so
// c = c0*(1 + (n-1)*kp1*c0^(n-1)*t)^(-1/(n-1)) and C = c0 - c.
void TestSimulate::abundantSpeciesBindAtOnce()
{
    QFETCH(int, count);
    QFETCH(double, c0);
    QFETCH(double, kp1);
    fixture::System s;
    fixture::Names bound;
    for (int i = 0; i < count; ++i) {
        bound.push_back("S" + std::to_string(i));
        s.species(bound.back(), c0);
    }
    s.species("C").complex("X", bound, "C", kp1, 0.0).times(0.5, 20);
    // The run is made directly, so that a solver giving up fails this row with its message and the
    // remaining rows still run.
    const simulate::Outcome outcome = simulate::run(s.network());
    QVERIFY2(outcome.finished(), qPrintable(outcome.message));
    const double n = count;
    for (double t : {0.0, 0.5, 2.0, 20.0}) {
        const double c =
            c0 * std::pow(1.0 + (n - 1.0) * kp1 * std::pow(c0, n - 1.0) * t, -1.0 / (n - 1.0));
        // Concentrations below the solver's absolute tolerance, a share of
        // c0, count absolutely.
        const double floor = 1e-9 * c0;
        for (const std::string &species : bound) {
            const double x = sample(outcome.table, t, species);
            QVERIFY2(std::abs(x - c) <= 1e-5 * c + floor,
                     qPrintable(QStringLiteral("%1 at %2 s: %3, expected %4")
                                    .arg(QString::fromStdString(species))
                                    .arg(t)
                                    .arg(x)
                                    .arg(c)));
        }
        // The product is held to the ordinary tolerance, since it ends near c0 and is never tiny
        // after the start. At time 0 both sides are zero.
        QVERIFY(near(sample(outcome.table, t, "C"), c0 - c));
    }
}

void TestSimulate::constitutiveGene_data()
{
    QTest::addColumn<double>("basal");
    QTest::addColumn<double>("kdm");
    QTest::addColumn<double>("kdp");

    QTest::newRow("pattern defaults") << 0.01 << 0.1 << 0.1;
    QTest::newRow("leaky, fast messenger") << 0.3 << 0.5 << 0.2;
    // A gene without regulators is transcribed at full rate, not at the basal level, so even with
    // basal 0 the messenger settles at ktr/0.2.
    QTest::newRow("no basal level") << 0.0 << 0.2 << 0.15;
}

void TestSimulate::constitutiveGene()
{
    QFETCH(double, basal);
    QFETCH(double, kdm);
    QFETCH(double, kdp);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.basal = basal;
    k.kdm = kdm;
    k.kdp = kdp;
    fixture::System s;
    s.species("P").gene("G", {}, {}, "P", {}, k).times(1, 600);
    const simulate::ResultTable table = simulated(s.network());
    // No factor at all: m = ktr*(a+1)/kdm, P = ktl*m/kdp.
    const double mRNA = k.ktr * (basal + 1) / kdm;
    QVERIFY(near(sample(table, 600, "mRNA_P"), mRNA));
    QVERIFY(near(sample(table, 600, "P"), k.ktl * k.ktr * (basal + 1) / (kdm * kdp)));
}

// A constitutive gene whose messenger RNA starts at m0: the messenger moves
// to its steady state as m(t) = mss + (m0 - mss)*exp(-kdm*t).
void TestSimulate::messengerStartsAtItsOwnValue()
{
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.messenger_start = 20.0;
    fixture::System s;
    s.species("P").gene("G", {}, {}, "P", {}, k).times(1, 60);
    const simulate::ResultTable table = simulated(s.network());
    const double steady = k.ktr * (k.basal + 1) / k.kdm;
    // Time 0 shows that the run takes over the given start: the exponential is 1 and the expected
    // value is 20 itself. The later times follow the approach to rest.
    for (double t : {0.0, 5.0, 30.0, 60.0})
        QVERIFY(near(sample(table, t, "mRNA_P"), steady + (20.0 - steady) * std::exp(-k.kdm * t)));
}

void TestSimulate::oneStepGene_data()
{
    QTest::addColumn<double>("basal");
    QTest::addColumn<double>("ktr");
    QTest::addColumn<double>("kdp");

    QTest::newRow("pattern defaults") << 0.01 << 0.1 << 0.1;
    // With kdp 0.02 the time constant is 50 s and the steady level 0.4*1.5/0.02 = 30. At 50 s
    // about 18.96 is expected, and even at 400 s a share of e^-8 is still missing, so this row
    // tests the curve as well as its end.
    QTest::newRow("leaky and slow") << 0.5 << 0.4 << 0.02;
}

void TestSimulate::oneStepGene()
{
    QFETCH(double, basal);
    QFETCH(double, ktr);
    QFETCH(double, kdp);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.basal = basal;
    k.ktr = ktr;
    k.kdp = kdp;
    fixture::System s;
    s.species("P").oneStepGene("G", {}, {}, "P", k).times(1, 400);
    const simulate::ResultTable table = simulated(s.network());
    // The one-step form makes the protein straight from the gene, so no mRNA_P column may appear.
    QCOMPARE(table.columns, std::vector<std::string>{"P"});
    // P' = ktr*(a+1) - kdp*P from 0.
    const double steady = ktr * (basal + 1) / kdp;
    for (double t : {0.0, 1.0, 10.0, 50.0, 400.0})
        QVERIFY2(near(sample(table, t, "P"), steady * (1 - std::exp(-kdp * t))),
                 qPrintable(QString::number(t)));
}

void TestSimulate::reversibleBindingEquilibrium_data()
{
    QTest::addColumn<double>("A0");
    QTest::addColumn<double>("B0");
    QTest::addColumn<double>("C0");
    QTest::addColumn<double>("kp1");
    QTest::addColumn<double>("km1");

    QTest::newRow("balanced") << 1.0 << 1.0 << 0.0 << 1.0 << 1.0;
    QTest::newRow("B in excess, weak binding") << 0.5 << 3.0 << 0.0 << 0.2 << 0.8;
    QTest::newRow("from the complex alone") << 0.0 << 0.0 << 2.0 << 0.5 << 0.1;
}

void TestSimulate::reversibleBindingEquilibrium()
{
    QFETCH(double, A0);
    QFETCH(double, B0);
    QFETCH(double, C0);
    QFETCH(double, kp1);
    QFETCH(double, km1);
    fixture::System s;
    s.species("A", A0).species("B", B0).species("C", C0)
        .complex("X", {"A", "B"}, "C", kp1, 0.0, km1).times(1, 400);
    const simulate::ResultTable table = simulated(s.network());
    // A = At - C, B = Bt - C with At = A0+C0, Bt = B0+C0; at rest
    // kp1*(At-C)*(Bt-C) = km1*C: the smaller root of
    // kp1*C^2 - (kp1*(At+Bt) + km1)*C + kp1*At*Bt = 0.
    const double at = A0 + C0, bt = B0 + C0;
    const double b = kp1 * (at + bt) + km1;
    // The larger root would need more complex than there is material. In the "balanced" row b is 3
    // and the roots are 0.382 and 2.618, while at is 1; so C rests at 0.382 and A and B at 0.618.
    const double c = (b - std::sqrt(b * b - 4 * kp1 * kp1 * at * bt)) / (2 * kp1);
    QVERIFY(near(sample(table, 400, "C"), c));
    QVERIFY(near(sample(table, 400, "A"), at - c));
    QVERIFY(near(sample(table, 400, "B"), bt - c));
    // Before equilibrium the level of C has no simple formula here, but free plus bound must still
    // add up to the totals, since the complex is not lost.
    for (double t : {1.0, 10.0}) {
        const double complex = sample(table, t, "C");
        QVERIFY(near(sample(table, t, "A") + complex, at));
        QVERIFY(near(sample(table, t, "B") + complex, bt));
    }
}

void TestSimulate::drivenLevels()
{
    fixture::System s;
    // The drive's levels replace the species' own start value: D is declared with 7, yet its first
    // sample is 2.5. The flag puts the high half first, the reverse of what D1 does in
    // samplesOnGridAndSwitches.
    s.species("D", 7).species("P").gene("G", {"D"}, {}, "P").drive({"D"}, {{0.3, 2.5, true}})
        .times(1, 600);
    const simulate::ResultTable table = simulated(s.network());
    // High from the start, low from sim_time/2.
    QCOMPARE(sample(table, 0, "D"), 2.5);
    QCOMPARE(sample(table, 299, "D"), 2.5);
    QCOMPARE(sample(table, 300, "D"), 0.3);
    QCOMPARE(sample(table, 600, "D"), 0.3);
    // At rest by each half's end, at the level's transcription.
    const kinetics::SynthesisConstants k = fixture::geneConstants();
    QVERIFY(near(sample(table, 299, "mRNA_P"), transcribed(k, 2.5) / k.kdm));
    QVERIFY(near(sample(table, 600, "mRNA_P"), transcribed(k, 0.3) / k.kdm));
}

void TestSimulate::microRNALowersMessenger_data()
{
    QTest::addColumn<double>("microRNA");
    QTest::addColumn<double>("kmi");
    QTest::newRow("none") << 0.0 << 1.0;
    QTest::newRow("0.1") << 0.1 << 1.0;
    QTest::newRow("1") << 1.0 << 1.0;
    QTest::newRow("two summed to 2") << 2.0 << 1.0;
    QTest::newRow("0.5 at rate 0.3") << 0.5 << 0.3;
    QTest::newRow("1 at rate 4") << 1.0 << 4.0;
}

void TestSimulate::microRNALowersMessenger()
{
    QFETCH(double, microRNA);
    QFETCH(double, kmi);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.microRNA_rate = kmi;
    fixture::System s;
    // The amount is split evenly over two species, so the expected value is met only if their
    // effects add up. The row with 2.0 gives 1 each and multiplies the messenger by kdm/(kdm + 2);
    // the row with 0 must leave it as it was.
    s.species("A", 1).species("M1", microRNA / 2).species("M2", microRNA / 2).species("P")
        .gene("G", {"A"}, {}, "P", {"M1", "M2"}, k).times(1, 600);
    const simulate::ResultTable table = simulated(s.network());
    // Lost at kdm + kmi*(M1+M2) instead of kdm: lowered by kdm/(kdm + kmi*M).
    const double unlowered = transcribed(k, 1.0) / k.kdm;
    QVERIFY(near(sample(table, 600, "mRNA_P"), unlowered * k.kdm / (k.kdm + kmi * microRNA)));
}

void TestSimulate::repressorOnlyGene_data()
{
    QTest::addColumn<double>("Kxr");
    QTest::addColumn<double>("nr");
    QTest::newRow("pattern defaults") << 0.5 << 2.0;
    QTest::newRow("tight repressor") << 0.02 << 3.0;
}

void TestSimulate::repressorOnlyGene()
{
    QFETCH(double, Kxr);
    QFETCH(double, nr);
    kinetics::SynthesisConstants k = fixture::geneConstants();
    k.Kxr = Kxr;
    k.nr = nr;
    fixture::System s;
    s.species("R").species("P").gene("G", {}, {"R"}, "P", {}, k).drive({"R"}).times(1, 1200);
    const simulate::ResultTable table = simulated(s.network());
    // Unrepressed (R at 0) over the first half, repressed (R at 1) after.
    const double high = repressed(k, 0.0) / k.kdm;
    const double low = repressed(k, 1.0) / k.kdm;
    // Checks the helper before it is relied on: without a repressor its value must be that of a
    // gene with no regulators, to a much tighter tolerance than the simulation's.
    QVERIFY(near(high, k.ktr * (k.basal + 1) / k.kdm, 1e-12));
    QVERIFY(near(sample(table, 599, "mRNA_P"), high));
    QVERIFY(near(sample(table, 1200, "mRNA_P"), low));
    QVERIFY(near(sample(table, 1200, "P"), k.ktl * low / k.kdp));
    // Makes sure that the repressor has a marked effect in the rows chosen. In the first row the
    // active fraction falls from 1 to 0.2, so the check holds while the fixture's basal level is
    // below 0.6.
    QVERIFY(low < high / 2);
}

void TestSimulate::samplesOnGridAndSwitches_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("sim_time");
    QTest::addColumn<std::vector<double>>("times");
    QTest::addColumn<std::vector<double>>("first");
    QTest::addColumn<std::vector<double>>("second");

    // The test bench: D1 on from T/2; D2 on over [T/4, T/2) and from 3T/4.
    QTest::newRow("switches on samples") << 1.0 << 8.0
        << std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}
        << std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1, 1}
        << std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1, 1};
    // The step does not divide the run: the next sample would fall at 1.125, past the end, so the
    // table stops at 0.75 and has no row at 1.0. The switches at 0.25 and 0.5 add no rows of their
    // own.
    QTest::newRow("switches between samples") << 0.375 << 1.0
        << std::vector<double>{0, 0.375, 0.75}
        << std::vector<double>{0, 0, 1}
        << std::vector<double>{0, 1, 1};
}

void TestSimulate::samplesOnGridAndSwitches()
{
    QFETCH(double, step);
    QFETCH(double, sim_time);
    QFETCH(std::vector<double>, times);
    QFETCH(std::vector<double>, first);
    QFETCH(std::vector<double>, second);
    fixture::System s;
    s.species("D1").species("D2").species("P")
        .gene("G", {"D1"}, {"D2"}, "P").drive({"D1", "D2"}).times(step, sim_time);
    const simulate::ResultTable table = simulated(s.network());
    QCOMPARE(table.times, times);
    // Species come in the order they were added and the messenger after them. The loop below
    // relies on this when it reads D1 and D2 as columns 0 and 1.
    QCOMPARE(table.columns, (std::vector<std::string>{"D1", "D2", "P", "mRNA_P"}));
    for (std::size_t row = 0; row < times.size(); ++row) {
        QCOMPARE(table.at(row, 0), first[row]);
        QCOMPARE(table.at(row, 1), second[row]);
    }
}

void TestSimulate::sampleTimesAreTheStepsDecimals_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("index");
    QTest::addColumn<QByteArray>("time"); // i times the step, worked out in decimals

    QTest::newRow("0.3, not 0.30000000000000004") << 0.1 << 3.0 << QByteArray("0.3");
    QTest::newRow("0.7") << 0.1 << 7.0 << QByteArray("0.7");
    QTest::newRow("2.9") << 0.1 << 29.0 << QByteArray("2.9");
    QTest::newRow("the last of 10,000 s") << 0.1 << 100000.0 << QByteArray("10000");
    QTest::newRow("three decimals") << 0.001 << 3.0 << QByteArray("0.003");
    // Plain multiplication can miss in either direction: in doubles 3*0.05 comes out just above
    // 0.15, and 3*0.3 in a later row just below 0.9.
    QTest::newRow("0.05") << 0.05 << 3.0 << QByteArray("0.15");
    QTest::newRow("0.3") << 0.3 << 3.0 << QByteArray("0.9");
    QTest::newRow("whole and half") << 2.5 << 3.0 << QByteArray("7.5");
    QTest::newRow("tiny") << 1e-7 << 3.0 << QByteArray("3e-07");
    QTest::newRow("a thousand") << 1000.0 << 7.0 << QByteArray("7000");
}

void TestSimulate::sampleTimesAreTheStepsDecimals()
{
    QFETCH(double, step);
    QFETCH(double, index);
    QFETCH(QByteArray, time);
    const simulate::SampleClock clock(step);
    // Compared as text, because QCOMPARE on two doubles allows a small relative difference and
    // would accept 0.30000000000000004 for 0.3. The shortest text that reads back to the same
    // double shows a difference in the last bit.
    QCOMPARE(QByteArray::number(clock.timeOf(index), 'g', QLocale::FloatingPointShortest), time);
    QCOMPARE(clock.timeOf(0), 0.0);
}

// A run with a sink hands over the samples a run without one keeps, and keeps
// none itself.
void TestSimulate::sinkGetsEverySample()
{
    fixture::System s;
    s.species("D1").species("P").gene("G", {"D1"}, {}, "P").drive({"D1"}).times(0.1, 2);
    const simulate::ResultTable kept = simulated(s.network());
    std::vector<double> times, values;
    simulate::Options options;
    // The sink gets a bare pointer with no length. The row is as long as the column list, here
    // taken from the earlier run, and its values are copied out during the call.
    options.sample_sink = [&](double time, const double *row) {
        times.push_back(time);
        values.insert(values.end(), row, row + kept.columns.size());
    };
    const simulate::Outcome streamed = simulate::run(s.network(), options);
    QVERIFY(streamed.finished());
    QCOMPARE(streamed.table.rowCount(), std::size_t(0));
    QCOMPARE(streamed.table.columns, kept.columns);
    QCOMPARE(times, kept.times);
    QCOMPARE(values, kept.values);
    // A step of 0.1 over 2 s gives 20 intervals and so 21 samples, both ends included.
    QCOMPARE(times.size(), std::size_t(21));
    QCOMPARE(QByteArray::number(times[3], 'g', QLocale::FloatingPointShortest), "0.3");
}

void TestSimulate::messengersKnowTheirProtein()
{
    fixture::System s;
    s.species("A", 1).species("P").species("Q")
        .gene("G", {"A"}, {}, "P").gene("H", {"A"}, {}, "Q").times(1, 2);
    const simulate::ResultTable table = simulated(s.network());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string &name = table.columns[c];
        const int protein = table.protein[c];
        if (name == "mRNA_P" || name == "mRNA_Q") {
            // The index must be checked before the cast below: -1, the mark of a column that is no
            // messenger, would become a huge unsigned index.
            QVERIFY(protein >= 0);
            QCOMPARE("mRNA_" + table.columns[std::size_t(protein)], name);
        } else {
            QCOMPARE(protein, -1);
        }
    }
}

void TestSimulate::tracesKeepPeaks_data()
{
    QTest::addColumn<std::vector<double>>("values"); // at times 0, 1, 2...
    QTest::addColumn<std::size_t>("buckets");
    QTest::addColumn<std::vector<double>>("times");
    QTest::addColumn<std::vector<double>>("kept");

    // Ten samples in three buckets: the first sample alone, then four rows a
    // bucket, each giving its low and its high in time order, then the last.
    QTest::newRow("buckets of four")
        << std::vector<double>{0, 5, 1, 1, -3, 2, 2, 2, 9, 0} << std::size_t(3)
        << std::vector<double>{0, 1, 4, 5, 8, 9} << std::vector<double>{0, 5, -3, 2, 9, 0};
    QTest::newRow("fewer samples than buckets")
        << std::vector<double>{3, 1, 2} << std::size_t(10) << std::vector<double>{0, 1, 2}
        << std::vector<double>{3, 1, 2};
    // Where a bucket's low and high are the same sample it is kept once, so the flat trace has
    // three points and not four.
    QTest::newRow("flat") << std::vector<double>{4, 4, 4, 4, 4} << std::size_t(1)
                          << std::vector<double>{0, 1, 4} << std::vector<double>{4, 4, 4};
}

void TestSimulate::tracesKeepPeaks()
{
    QFETCH(std::vector<double>, values);
    QFETCH(std::size_t, buckets);
    QFETCH(std::vector<double>, times);
    QFETCH(std::vector<double>, kept);
    simulate::ResultTable table;
    // The lists describing columns must be equally long. With one column, the row-by-row values
    // are simply that column's samples.
    table.columns = {"X"};
    table.messenger = {false};
    table.protein = {-1};
    table.values = values;
    for (std::size_t i = 0; i < values.size(); ++i)
        table.times.push_back(double(i));

    const simulate::Traces traces = simulate::decimate(table, buckets);

    QCOMPARE(traces.columns, table.columns);
    QCOMPARE(traces.lines.size(), std::size_t(1));
    QCOMPARE(traces.lines[0].times, times);
    QCOMPARE(traces.lines[0].values, kept);
}

void TestSimulate::failureIsReported()
{
    fixture::System s;
    s.species("A", 1).species("B", 2).species("C")
        .complex("X", {"A", "B"}, "C", 1000.0, 0.0).times(10, 10);
    simulate::Options options;
    // Two solver steps are far too few for the 10 s to the next sample, as A and B first bind at
    // 1000*1*2 = 2000 per second. That forces a failure, which must say which limit was hit and
    // hand back no partial rows.
    options.max_steps_per_sample = 2;
    const simulate::Outcome outcome = simulate::run(s.network(), options);
    QCOMPARE(int(outcome.status), int(simulate::Outcome::Status::Failed));
    QVERIFY2(outcome.message.contains("mxstep"), qPrintable(outcome.message));
    QVERIFY(outcome.table.values.empty());
}

void TestSimulate::cancelStops()
{
    fixture::System s;
    s.species("A", 1).species("P").gene("G", {"A"}, {}, "P").times(1, 100);
    std::atomic<bool> cancel{false};
    int calls = 0;
    simulate::Options options;
    // The options hold a pointer to the flag, so it has to outlive the run. It is set from the
    // progress callback here, which makes the moment of cancelling exact.
    options.cancel = &cancel;
    options.progress = [&](double done) {
        ++calls;
        if (done >= 0.5)
            cancel = true;
    };
    const simulate::Outcome outcome = simulate::run(s.network(), options);
    QCOMPARE(int(outcome.status), int(simulate::Outcome::Status::Cancelled));
    QVERIFY(outcome.table.values.empty());
    // The run has 101 samples, and sample 50 is the first to report 0.5 done.
    QCOMPARE(calls, 51); // samples 0 to 50, then the flag is seen
}

void TestSimulate::csv()
{
    ScratchDir scratch(ScratchDir::NoOutputTree);
    simulate::ResultTable table;
    table.times = {0, 0.5};
    table.columns = {"LacI", "mRNA_LacI"};
    table.messenger = {false, true};
    // Values are stored row by row: 1 and 0 belong to time 0, 0.1 and 2.5e-07 to time 0.5. Leaving
    // out messengers must drop the second value of both rows along with its heading.
    table.values = {1, 0, 0.1, 2.5e-07};
    QString error;
    QVERIFY(simulate::writeCsv(table, "all.csv", simulate::Messengers::Included, &error));
    QVERIFY(simulate::writeCsv(table, "species.csv", simulate::Messengers::Omitted, &error));
    QFile all("all.csv"), species("species.csv");
    QVERIFY(all.open(QIODevice::ReadOnly) && species.open(QIODevice::ReadOnly));
    QCOMPARE(all.readAll(), QByteArray("time,LacI,mRNA_LacI\n0,1,0\n0.5,0.1,2.5e-07\n"));
    QCOMPARE(species.readAll(), QByteArray("time,LacI\n0,1\n0.5,0.1\n"));

    // The folder does not exist, so the file cannot be opened. The call must return false and name
    // the path in its error.
    QVERIFY(!simulate::writeCsv(table, "no_such_folder/out.csv", simulate::Messengers::Included,
                                &error));
    QVERIFY2(error.contains("no_such_folder/out.csv"), qPrintable(error));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// has to follow the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSimulate)
#include "tst_simulate.moc"
