#include "kinetics/jacobian.h"
#include "kinetics/law_program.h"
#include "kinetics/network.h"
#include "kinetics/rate_law.h"
#include "support/network_fixture.h"

#include <QtTest>

#include <cmath>
#include <random>

using kinetics::Law;

namespace {

// 1/(1+(K/S)^n), S = max(level, 0) + 1e-18, in long double: the textbook
// share; its power may overflow to infinity where the limit is still right.
long double textbookShare(double level, double K, double n)
{
    const long double S = std::max<long double>(level, 0.0L) + 1.0e-18L;
    return 1.0L / (1.0L + std::pow((long double)K / S, (long double)n));
}

// Its derivative by the level, n*(K/S)^n / (S*(1+(K/S)^n)^2), 0 below zero.
long double textbookSlope(double level, double K, double n)
{
    if (level < 0.0)
        return 0.0L;
    const long double S = (long double)level + 1.0e-18L;
    const long double p = std::pow((long double)K / S, (long double)n);
    if (std::isinf(p))
        return 0.0L;
    return (long double)n * p / (S * (1.0L + p) * (1.0L + p));
}

bool close(double got, long double expected, double relative)
{
    return std::abs((long double)got - expected)
           <= (long double)relative * std::abs(expected) + 1e-300L;
}

double logUniform(std::mt19937 &random, double low, double high)
{
    return std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(random));
}

Law shareOfState(double K, double n)
{
    return Law::share(Law::species(0), Law::number(K), Law::number(n));
}

} // namespace

class TestRateLaw : public QObject
{
    Q_OBJECT

private slots:
    void shareMatchesTheTextbook_data();
    void shareMatchesTheTextbook();
    void randomSharesMatchTheTextbook();
    void derivativesMatchDifferences_data();
    void derivativesMatchDifferences();
    void compiledLawsMatchTheTree();
    void extremeJacobianMatchesDifferences();
};

// At the ends of the legal ranges: K from the smallest positive double to
// 1e6, n from -20 to 20, the level at 0, below it, near it and far above K.
void TestRateLaw::shareMatchesTheTextbook_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("K");
    QTest::addColumn<double>("n");
    for (const double n : {20.0, -20.0, 1.0, 0.0, -0.5})
        for (const double K : {1e6, 0.01, 5e-324})
            for (const double level : {0.0, -3.0, 1e-300, 1e-12, 1.0, 1e6, 1e300}) {
                const QByteArray name = QByteArray::number(level) + " over K "
                                        + QByteArray::number(K) + ", n "
                                        + QByteArray::number(n);
                QTest::newRow(name.constData()) << level << K << n;
            }
}

void TestRateLaw::shareMatchesTheTextbook()
{
    QFETCH(double, level);
    QFETCH(double, K);
    QFETCH(double, n);
    const Law share = shareOfState(K, n);
    const double got = share.evaluate(&level);
    QVERIFY(std::isfinite(got));
    QVERIFY(got >= 0.0 && got <= 1.0);
    QVERIFY2(close(got, textbookShare(level, K, n), 1e-12),
             qPrintable(QStringLiteral("%1 against %2").arg(got, 0, 'g', 17)
                            .arg(double(textbookShare(level, K, n)), 0, 'g', 17)));
    // The formula the back ends write computes the same.
    const double written = kinetics::expandedShares(share).evaluate(&level);
    QVERIFY(close(written, got, 1e-15));
    // So does the compiled form the solver evaluates.
    double compiled = 0.0;
    kinetics::LawProgram({share}).evaluate(&level, &compiled);
    QCOMPARE(compiled, got);
    const double slope = share.derivative(0).evaluate(&level);
    QVERIFY(std::isfinite(slope));
    QVERIFY2(close(slope, textbookSlope(level, K, n), 1e-11),
             qPrintable(QStringLiteral("slope %1 against %2").arg(slope, 0, 'g', 17)
                            .arg(double(textbookSlope(level, K, n)), 0, 'g', 17)));
    QVERIFY(close(kinetics::expandedShares(share.derivative(0)).evaluate(&level), slope, 1e-14));
}

// Every constant log-uniform over its legal range, n uniform over -20..20.
void TestRateLaw::randomSharesMatchTheTextbook()
{
    std::mt19937 random(35);
    std::uniform_real_distribution<double> exponent(-20.0, 20.0);
    for (int trial = 0; trial < 20000; ++trial) {
        const double K = logUniform(random, 1e-12, 1e6);
        const double n = exponent(random);
        const double level = logUniform(random, 1e-20, 1e12);
        const Law share = shareOfState(K, n);
        const double got = share.evaluate(&level);
        QVERIFY2(close(got, textbookShare(level, K, n), 1e-11),
                 qPrintable(QStringLiteral("level %1, K %2, n %3: %4")
                                .arg(level).arg(K).arg(n).arg(got)));
        QVERIFY(close(share.derivative(0).evaluate(&level), textbookSlope(level, K, n), 1e-10));
    }
}

// Each operation's derivative against central differences at x = 0.7, y = 1.9.
void TestRateLaw::derivativesMatchDifferences_data()
{
    QTest::addColumn<int>("form");
    const char *names[] = {"sum",  "difference", "product", "quotient", "negation", "power",
                           "max",  "min",        "abs",     "exp",      "log",      "share",
                           "slope"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestRateLaw::derivativesMatchDifferences()
{
    QFETCH(int, form);
    const Law x = Law::species(0), y = Law::species(1);
    const Law xy = Law::product({x, y});
    const Law share = Law::share(Law::sum({x, y}), Law::constant("r", "Kxa", 2.2), Law::number(3.0));
    const Law forms[] = {
        Law::sum({x, y, Law::number(2.0)}),
        Law::difference(xy, x),
        Law::product({Law::constant("r", "kp1", 0.4), x, x, y}),
        Law::quotient(x, Law::sum({y, xy})),
        Law::negate(xy),
        Law::power(x, y),
        Law::max(x, Law::product({Law::number(0.5), y})),
        Law::min(xy, y),
        Law::abs(Law::difference(x, y)),
        Law::exp(Law::product({x, y})),
        Law::log(Law::sum({x, xy})),
        share,
        share.derivative(0),
    };
    const Law law = forms[form];
    for (std::size_t s : {std::size_t(0), std::size_t(1)}) {
        double c[2] = {0.7, 1.9};
        const double exact = law.derivative(s).evaluate(c);
        const double h = 1e-6;
        c[s] += h;
        const double up = law.evaluate(c);
        c[s] -= 2 * h;
        const double down = law.evaluate(c);
        const double difference = (up - down) / (2 * h);
        QVERIFY2(std::abs(difference - exact) <= 1e-7 * (1.0 + std::abs(exact)),
                 qPrintable(QStringLiteral("by state %1: %2 by differences, %3")
                                .arg(s).arg(difference, 0, 'g', 12).arg(exact, 0, 'g', 12)));
    }
}

// The flat program computes what the tree computes, law by law, and the
// compiled right-hand side what Network::derivatives computes.
void TestRateLaw::compiledLawsMatchTheTree()
{
    fixture::System s;
    s.species("A", 0.3).species("B", 1.2).species("C", 0.0).species("M", 0.4).species("P")
        .species("D", 0.5);
    s.gene("G", {"A", "B"}, {"C"}, "P", {"M"}).oneStepGene("H", {}, {"P"}, "B")
        .complex("X", {"A", "P", "P"}, "D", 0.6, 0.02, 0.3).drive({"A"});
    const kinetics::Network network = s.network();
    std::vector<Law> laws;
    for (const kinetics::Flux &f : network.fluxes)
        laws.push_back(f.law);
    const kinetics::LawProgram program(laws);
    const kinetics::CompiledDerivatives compiled(network);
    std::mt19937 random(36);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<double> c(network.states.size());
        for (double &v : c)
            v = logUniform(random, 1e-9, 1e3);
        std::vector<double> values(laws.size());
        program.evaluate(c.data(), values.data());
        for (std::size_t i = 0; i < laws.size(); ++i)
            QVERIFY(close(values[i], laws[i].evaluate(c.data()), 1e-14));
        std::vector<double> tree(c.size()), flat(c.size());
        network.derivatives(c.data(), tree.data());
        compiled(c.data(), flat.data());
        for (std::size_t i = 0; i < c.size(); ++i)
            QVERIFY(std::abs(tree[i] - flat[i]) <= 1e-13 * (std::abs(tree[i]) + 1.0));
    }
}

// Genes whose constants are drawn log-uniformly over the legal ranges, Hill
// coefficients up to 20 either way: the sparse Jacobian against central
// differences of the right-hand side.
void TestRateLaw::extremeJacobianMatchesDifferences()
{
    std::mt19937 random(37);
    std::uniform_real_distribution<double> exponent(0.0, 20.0);
    for (int trial = 0; trial < 40; ++trial) {
        kinetics::SynthesisConstants k = fixture::geneConstants();
        k.Kxa = logUniform(random, 1e-3, 1e3);
        k.Kxr = logUniform(random, 1e-3, 1e3);
        k.na = exponent(random);
        k.nr = exponent(random);
        k.ktr = logUniform(random, 1e-3, 1e3);
        k.basal = logUniform(random, 1e-6, 1.0);
        fixture::System s;
        s.species("A", 1.0).species("B", 1.0).species("R", 1.0).species("P", 0.0);
        s.gene("G", {"A", "B"}, {"R"}, "P", {}, k);
        const kinetics::Network n = s.network();
        std::vector<double> y(n.states.size());
        // Each regulator level within a decade of its threshold either way, where
        // the share moves at all; elsewhere its slope is 0 to within rounding.
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] = logUniform(random, 0.1, 10.0) * (n.states[i].name == "R" ? k.Kxr : k.Kxa / 2);
        const kinetics::SparseJacobian jacobian(n);
        std::vector<double> values(jacobian.nonZeros());
        jacobian.evaluate(y.data(), values.data());
        const std::size_t size = y.size();
        std::vector<double> dense(size * size, 0.0);
        for (std::size_t row = 0; row < size; ++row)
            for (std::size_t e = jacobian.rowStarts()[row]; e < jacobian.rowStarts()[row + 1]; ++e)
                dense[row * size + jacobian.columnIndices()[e]] = values[e];
        std::vector<double> up(size), down(size);
        for (std::size_t column = 0; column < size; ++column) {
            const double h = 1e-7 * std::abs(y[column]);
            std::vector<double> shifted = y;
            shifted[column] = y[column] + h;
            n.derivatives(shifted.data(), up.data());
            shifted[column] = y[column] - h;
            n.derivatives(shifted.data(), down.data());
            for (std::size_t row = 0; row < size; ++row) {
                const double difference = (up[row] - down[row]) / (2 * h);
                const double exact = dense[row * size + column];
                // Rounding in the differences: the row's rate over the step.
                const double noise = 1e-9 * (std::abs(up[row]) + k.ktr) / h;
                QVERIFY2(std::abs(difference - exact) <= 1e-5 * std::abs(exact) + noise,
                         qPrintable(QStringLiteral("trial %1, d%2/d%3: %4 by differences, %5")
                                        .arg(trial)
                                        .arg(QString::fromStdString(n.states[row].name),
                                             QString::fromStdString(n.states[column].name))
                                        .arg(difference, 0, 'g', 10)
                                        .arg(exact, 0, 'g', 10)));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestRateLaw)
#include "tst_rate_law.moc"
