// Rate law texts: errors that name the place, precedence, and random
// expressions read by this parser and by libsbml's formula parser, each
// evaluated its own way.
#include "model/law_expression.h"

#include <sbml/SBMLTransforms.h>
#include <sbml/SBMLTypes.h>

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <map>
#include <memory>

using law_expression::Expr;
using law_expression::Op;

namespace {

const std::map<string, double> kValues{{"a", 1.5}, {"b", 0.25}, {"c", 3.0}, {"K_m", 2.0}};

double valueOf(const string &name)
{
    const auto found = kValues.find(name);
    return found == kValues.end() ? std::nan("") : found->second;
}

double ours(const string &text, double time = 0.0)
{
    const law_expression::Parsed parsed = law_expression::parse(text);
    if (!parsed.ok())
        qFatal("not parsed: %s: %s", text.c_str(), parsed.error.c_str());
    return law_expression::evaluate(parsed.expr, valueOf, time);
}

// libsbml's reading of the same text, evaluated by libsbml.
double libsbmls(const string &text)
{
    std::unique_ptr<ASTNode> node(SBML_parseL3Formula(text.c_str()));
    if (!node)
        qFatal("libsbml cannot parse %s: %s", text.c_str(), SBML_getLastParseL3Error());
    return SBMLTransforms::evaluateASTNode(node.get(), kValues, nullptr);
}

// A random expression over a, b, c and numbers of every size, of the forms
// libsbml's parser shares with ours (sign is ours alone). libsbml's own
// evaluation of min and max loses the names' values, and its parser reads
// "(3/1)" as a rational number, so a comparison with it leaves out min, max
// and whole numbers.
Expr randomExpr(QRandomGenerator &random, int depth, bool min_max = true)
{
    Expr e;
    const int pick = depth <= 0 ? int(random.bounded(2)) : int(random.bounded(12));
    switch (pick) {
    case 0: {
        // log-uniform over 1e-6..1e6, at times an integer
        e.value = std::pow(10.0, random.generateDouble() * 12.0 - 6.0);
        if (min_max && random.bounded(4) == 0)
            e.value = double(random.bounded(10));
        return e;
    }
    case 1:
        e.op = Op::Name;
        e.name = std::vector<string>{"a", "b", "c", "K_m"}[random.bounded(4)];
        return e;
    case 2: e.op = Op::Add; break;
    case 3: e.op = Op::Subtract; break;
    case 4: e.op = Op::Multiply; break;
    case 5: e.op = Op::Divide; break;
    case 6: e.op = Op::Negate; break;
    case 7: e.op = Op::Power; break;
    default: {
        e.op = Op::Function;
        static const std::vector<std::pair<string, int>> calls{
            {"exp", 1}, {"ln", 1}, {"sqrt", 1}, {"abs", 1}, {"log10", 1}, {"pow", 2},
            {"min", 2}, {"max", 2}};
        const auto &call = calls[random.bounded(int(calls.size()) - (min_max ? 0 : 2))];
        e.name = call.first;
        for (int i = 0; i < call.second; ++i)
            e.args.push_back(randomExpr(random, depth - 1, min_max));
        return e;
    }
    }
    const int arity = e.op == Op::Negate ? 1 : 2;
    for (int i = 0; i < arity; ++i)
        e.args.push_back(randomExpr(random, depth - 1, min_max));
    return e;
}

// Whether some part of the expression is not a number: min and max then
// differ between evaluators by which argument they pass on.
bool holdsNaN(const Expr &e)
{
    if (std::isnan(law_expression::evaluate(e, valueOf)))
        return true;
    for (const Expr &a : e.args)
        if (holdsNaN(a))
            return true;
    return false;
}

bool agree(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    if (std::isinf(x) || std::isinf(y))
        return x == y;
    return std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
}

} // namespace

class TestLawExpression : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void textReadsBack();
    void randomAgainstLibsbml();
    void namesAndRenames();
    void lengthLimit_data();
    void lengthLimit();
};

void TestLawExpression::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // a = 1.5, b = 0.25, c = 3, time = 10
    QTest::newRow("product over sum") << "a + b*c" << 1.5 + 0.75;
    QTest::newRow("left to right") << "c - a - b" << 3.0 - 1.5 - 0.25;
    QTest::newRow("division left to right") << "c / a / b" << 8.0;
    QTest::newRow("power right to left") << "2^3^2" << 512.0;
    QTest::newRow("minus below power") << "-c^2" << -9.0;
    QTest::newRow("power of a negative exponent") << "2^-1" << 0.5;
    QTest::newRow("parentheses") << "(a + b)*c" << 5.25;
    QTest::newRow("unary plus") << "+a" << 1.5;
    QTest::newRow("double minus") << "--a" << 1.5;
    QTest::newRow("exponent numbers") << "1e-3 + 2.5E2 + .5" << 250.501;
    QTest::newRow("time") << "2*time" << 20.0;
    QTest::newRow("functions") << "exp(0) + ln(1) + log10(100) + sqrt(c*c) + abs(-a)"
                               << 1.0 + 0.0 + 2.0 + 3.0 + 1.5;
    QTest::newRow("sign, min, max, pow") << "sign(-b) + min(a, c) + max(a, c) + pow(2, 3)"
                                         << -1.0 + 1.5 + 3.0 + 8.0;
    QTest::newRow("michaelis-menten") << "c*a/(K_m + a)" << 3.0 * 1.5 / 3.5;
    QTest::newRow("spaces") << "  a\t*\nb " << 0.375;
}

void TestLawExpression::values()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ours(narrow(text), 10.0), expected);
}

void TestLawExpression::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << "  " << "at character 3: the law is empty";
    QTest::newRow("missing operand") << "a + " << "at character 5: expected a number, a name or \"(\", found the end";
    QTest::newRow("stray operator") << "a * * b" << "at character 5: expected a number, a name or \"(\", found \"*\"";
    QTest::newRow("open parenthesis") << "(a + b" << "at character 7: expected \")\", found the end";
    QTest::newRow("extra parenthesis") << "a + b)" << "at character 6: expected an operator or the end, found \")\"";
    QTest::newRow("two names") << "a b" << "at character 3: expected an operator or the end, found \"b\"";
    QTest::newRow("implicit product") << "2a" << "at character 2: a number is followed by \"a\": write \"*\" between factors";
    QTest::newRow("unknown function") << "foo(a)" << "at character 1: \"foo\" is not a function (exp, ln, log10, sqrt, abs, sign, pow, min, max)";
    QTest::newRow("ambiguous log") << "a*log(b)" << "at character 3: \"log\" is ambiguous: write ln(x) for the natural logarithm or log10(x)";
    QTest::newRow("arity") << "pow(a)" << "at character 1: pow takes 2 arguments, not 1";
    QTest::newRow("arity of one") << "exp(a, b)" << "at character 1: exp takes 1 argument, not 2";
    QTest::newRow("exponent without digits") << "1e+" << "at character 4: the number's exponent needs a digit, found the end";
    QTest::newRow("lone point") << ". + a" << "at character 1: a number needs a digit";
    QTest::newRow("too large") << "1e999" << "at character 1: the number 1e999 is too large";
    QTest::newRow("other character") << "a % b" << "at character 3: expected an operator or the end, found \"%\"";
    QTest::newRow("deep") << QString(300, QLatin1Char('-')) + QLatin1String("a") << "at character 201: the law nests too deeply";
}

void TestLawExpression::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const law_expression::Parsed parsed = law_expression::parse(narrow(text));
    QVERIFY(!parsed.ok());
    QCOMPARE(widen(parsed.error), error);
}

void TestLawExpression::textReadsBack()
{
    QRandomGenerator random(11);
    for (int i = 0; i < 2000; ++i) {
        const Expr e = randomExpr(random, 1 + int(random.bounded(6)));
        const string text = law_expression::text(e);
        const law_expression::Parsed parsed = law_expression::parse(text);
        QVERIFY2(parsed.ok(), (text + ": " + parsed.error).c_str());
        // Numbers read back exactly, and the tree as it was.
        QVERIFY2(law_expression::text(parsed.expr) == text, text.c_str());
        QVERIFY2(agree(law_expression::evaluate(parsed.expr, valueOf),
                       law_expression::evaluate(e, valueOf)),
                 text.c_str());
    }
}

void TestLawExpression::randomAgainstLibsbml()
{
    QRandomGenerator random(5);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const Expr e = randomExpr(random, 1 + int(random.bounded(6)), false);
        if (holdsNaN(e))
            continue;
        const string text = law_expression::text(e);
        const double mine = ours(text);
        const double theirs = libsbmls(text);
        if (!std::isfinite(mine) && !std::isfinite(theirs))
            continue;
        ++compared;
        QVERIFY2(agree(mine, theirs), (text + ": " + std::to_string(mine) + " against "
                                       + std::to_string(theirs))
                                          .c_str());
    }
    QVERIFY(compared > 1500);
}

void TestLawExpression::namesAndRenames()
{
    const law_expression::Parsed parsed = law_expression::parse("k*A*A/(K + A) + exp(-time*k)");
    QVERIFY(parsed.ok());
    QCOMPARE(law_expression::names(parsed.expr), (std::vector<string>{"k", "A", "K"}));
    const Expr renamed = law_expression::renamed(parsed.expr, "A", "Abc");
    QCOMPARE(law_expression::text(renamed), string("k*Abc*Abc/(K + Abc) + exp(-time*k)"));
}

void TestLawExpression::lengthLimit_data()
{
    // A sum of n terms "a" is typed in 2n - 1 characters and written out
    // as "a + a + ..." in 4n - 3; the model keeps the written form.
    QTest::addColumn<int>("terms");
    QTest::addColumn<bool>("kept");
    QTest::newRow("written in 3997") << 1000 << true;
    QTest::newRow("written in 4001") << 1001 << false;
    QTest::newRow("typed in 3999") << 2000 << false;
    QTest::newRow("typed in 4001") << 2001 << false;
}

void TestLawExpression::lengthLimit()
{
    QFETCH(int, terms);
    QFETCH(bool, kept);
    string typed = "a";
    for (int i = 1; i < terms; ++i)
        typed += "+a";
    const law_expression::Parsed parsed = law_expression::parse(typed);
    QCOMPARE(parsed.ok(), kept);
    if (kept) {
        const string written = law_expression::text(parsed.expr);
        QCOMPARE(int(written.size()), 4 * terms - 3);
        QVERIFY(law_expression::parse(written).ok());
    } else {
        QVERIFY2(QString::fromStdString(parsed.error).endsWith("longer than 4000 characters"),
                 parsed.error.c_str());
    }
}

QTEST_GUILESS_MAIN(TestLawExpression)
#include "tst_law_expression.moc"
