#include "kinetics/rate_law.h"

#include "model/pattern_defaults.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kinetics {

struct Law::Node
{
    LawOp op = LawOp::Number;
    double value = 0.0;
    Measure measure = Measure::Dimensionless;
    std::size_t state = 0;
    std::string owner, key;
    std::vector<Law> operands;
};

namespace {

// max(level, floor) + tiny: the regulator level a share reads.
double shareLevel(double level)
{
    return std::max(level, pattern_defaults::kRegulatorFloor)
           + pattern_defaults::kNoDivisionByZero;
}

// n*(ln S - ln K): finite for every finite S and positive K, 0 when n is.
double shareArgument(double level, double log_threshold, double exponent)
{
    return exponent * (std::log(shareLevel(level)) - log_threshold);
}

} // namespace

// The logistic of u, exp(min(u,0))/(1+exp(-|u|)): never a power, never above 1.
double shareOfLog(double level, double log_threshold, double exponent)
{
    const double u = shareArgument(level, log_threshold, exponent);
    const double e = std::exp(-std::abs(u));
    return (u <= 0.0 ? e : 1.0) / (1.0 + e);
}

// d share / d level: n*w*(1-w)/S, with w*(1-w) as e/(1+e)^2; 0 below the floor.
double shareSlopeOfLog(double level, double log_threshold, double exponent)
{
    if (level < pattern_defaults::kRegulatorFloor)
        return 0.0;
    const double e = std::exp(-std::abs(shareArgument(level, log_threshold, exponent)));
    return exponent * e / ((1.0 + e) * (1.0 + e)) / shareLevel(level);
}

double shareOf(double level, double threshold, double exponent)
{
    return shareOfLog(level, std::log(threshold), exponent);
}

double shareSlopeOf(double level, double threshold, double exponent)
{
    return shareSlopeOfLog(level, std::log(threshold), exponent);
}

namespace {

bool isNumber(const Law &law, double value)
{
    return law.op() == LawOp::Number && law.value() == value;
}

// Builders that leave out a 0 term and a factor 1, for derivatives.
Law plus(const Law &a, const Law &b)
{
    if (isNumber(a, 0.0))
        return b;
    if (isNumber(b, 0.0))
        return a;
    return Law::sum({a, b});
}

Law times(const Law &a, const Law &b)
{
    if (isNumber(a, 0.0) || isNumber(b, 0.0))
        return Law::number(0.0);
    if (isNumber(a, 1.0))
        return b;
    if (isNumber(b, 1.0))
        return a;
    return Law::product({a, b});
}

Law minus(const Law &a, const Law &b)
{
    if (isNumber(b, 0.0))
        return a;
    if (isNumber(a, 0.0))
        return Law::negate(b);
    return Law::difference(a, b);
}

Law over(const Law &a, const Law &b)
{
    if (isNumber(a, 0.0))
        return a;
    return Law::quotient(a, b);
}

void collectReads(const Law &law, std::vector<std::size_t> &states)
{
    if (law.op() == LawOp::Species)
        states.push_back(law.state());
    for (const Law &operand : law.operands())
        collectReads(operand, states);
}

// The level the share reads, spelled out: max(level, floor) + tiny.
Law guardedLevel(const Law &level)
{
    return Law::sum({Law::max(level, Law::number(pattern_defaults::kRegulatorFloor,
                                                 Measure::Concentration)),
                     Law::number(pattern_defaults::kNoDivisionByZero, Measure::Concentration)});
}

Law argumentFormula(const Law &level, const Law &threshold, const Law &exponent)
{
    return Law::product(
        {exponent, Law::difference(Law::log(guardedLevel(level)), Law::log(threshold))});
}

} // namespace

Law::Law() : node(std::make_shared<Node>()) {}

Law::Law(std::shared_ptr<const Node> node) : node(std::move(node)) {}

Law Law::make(LawOp op, std::vector<Law> operands)
{
    auto n = std::make_shared<Node>();
    n->op = op;
    n->operands = std::move(operands);
    return Law(std::move(n));
}

Law Law::number(double value, Measure measure)
{
    auto n = std::make_shared<Node>();
    n->value = value;
    n->measure = measure;
    return Law(std::move(n));
}

Law Law::species(std::size_t state)
{
    auto n = std::make_shared<Node>();
    n->op = LawOp::Species;
    n->state = state;
    return Law(std::move(n));
}

Law Law::constant(std::string owner, std::string key, double value)
{
    auto n = std::make_shared<Node>();
    n->op = LawOp::Constant;
    n->owner = std::move(owner);
    n->key = std::move(key);
    n->value = value;
    return Law(std::move(n));
}

Law Law::time()
{
    auto n = std::make_shared<Node>();
    n->op = LawOp::Time;
    return Law(std::move(n));
}

Law Law::sum(std::vector<Law> terms) { return make(LawOp::Sum, std::move(terms)); }
Law Law::product(std::vector<Law> factors) { return make(LawOp::Product, std::move(factors)); }
Law Law::difference(Law a, Law b) { return make(LawOp::Difference, {std::move(a), std::move(b)}); }
Law Law::quotient(Law a, Law b) { return make(LawOp::Quotient, {std::move(a), std::move(b)}); }
Law Law::negate(Law a) { return make(LawOp::Negate, {std::move(a)}); }
Law Law::power(Law base, Law exponent)
{
    return make(LawOp::Power, {std::move(base), std::move(exponent)});
}
Law Law::max(Law a, Law b) { return make(LawOp::Max, {std::move(a), std::move(b)}); }
Law Law::min(Law a, Law b) { return make(LawOp::Min, {std::move(a), std::move(b)}); }
Law Law::abs(Law a) { return make(LawOp::Abs, {std::move(a)}); }
Law Law::sign(Law a) { return make(LawOp::Sign, {std::move(a)}); }
Law Law::exp(Law a) { return make(LawOp::Exp, {std::move(a)}); }
Law Law::log(Law a) { return make(LawOp::Log, {std::move(a)}); }

Law Law::withOperands(std::vector<Law> operands) const
{
    if (node->operands.empty())
        return *this;
    if (op() == LawOp::Share)
        return share(std::move(operands[0]), std::move(operands[1]), std::move(operands[2]));
    return make(op(), std::move(operands));
}

Law Law::share(Law level, Law threshold, Law exponent)
{
    if (threshold.readsSpecies() || exponent.readsSpecies())
        throw std::invalid_argument("a share's threshold and exponent are constants");
    return make(LawOp::Share, {std::move(level), std::move(threshold), std::move(exponent)});
}

LawOp Law::op() const { return node->op; }
double Law::value() const { return node->value; }
Measure Law::measure() const { return node->measure; }
std::size_t Law::state() const { return node->state; }
const std::string &Law::owner() const { return node->owner; }
const std::string &Law::key() const { return node->key; }
const std::vector<Law> &Law::operands() const { return node->operands; }

double Law::evaluate(const double *c, double t) const
{
    const std::vector<Law> &o = node->operands;
    const auto at = [&](std::size_t i) { return o[i].evaluate(c, t); };
    switch (node->op) {
    case LawOp::Number:
    case LawOp::Constant:
        return node->value;
    case LawOp::Species:
        return c[node->state];
    case LawOp::Sum: {
        double sum = 0.0;
        for (const Law &term : o)
            sum += term.evaluate(c, t);
        return sum;
    }
    case LawOp::Product: {
        double product = 1.0;
        for (const Law &factor : o)
            product *= factor.evaluate(c, t);
        return product;
    }
    case LawOp::Difference: return at(0) - at(1);
    case LawOp::Quotient: return at(0) / at(1);
    case LawOp::Negate: return -at(0);
    case LawOp::Power: return std::pow(at(0), at(1));
    case LawOp::Max: return std::max(at(0), at(1));
    case LawOp::Min: return std::min(at(0), at(1));
    case LawOp::Abs: return std::abs(at(0));
    case LawOp::Sign: {
        const double x = at(0);
        return double((x > 0.0) - (x < 0.0));
    }
    case LawOp::Exp: return std::exp(at(0));
    case LawOp::Log: return std::log(at(0));
    case LawOp::Share: return shareOf(at(0), at(1), at(2));
    case LawOp::ShareSlope: return shareSlopeOf(at(0), at(1), at(2));
    case LawOp::Time: return t;
    }
    return 0.0;
}

bool Law::readsTime() const
{
    if (node->op == LawOp::Time)
        return true;
    return std::any_of(node->operands.begin(), node->operands.end(),
                       [](const Law &operand) { return operand.readsTime(); });
}

Law Law::derivative(std::size_t s) const
{
    const std::vector<Law> &o = node->operands;
    const auto d = [&](std::size_t i) { return o[i].derivative(s); };
    switch (node->op) {
    case LawOp::Number:
    case LawOp::Constant:
    case LawOp::Sign:
    case LawOp::Time:
        return number(0.0);
    case LawOp::Species:
        return number(node->state == s ? 1.0 : 0.0);
    case LawOp::Sum: {
        Law total = number(0.0);
        for (const Law &term : o)
            total = plus(total, term.derivative(s));
        return total;
    }
    case LawOp::Product: {
        Law total = number(0.0);
        for (std::size_t i = 0; i < o.size(); ++i) {
            Law term = o[i].derivative(s);
            for (std::size_t j = 0; j < o.size(); ++j)
                if (j != i)
                    term = times(term, o[j]);
            total = plus(total, term);
        }
        return total;
    }
    case LawOp::Difference: return minus(d(0), d(1));
    case LawOp::Quotient:
        return minus(over(d(0), o[1]),
                     over(times(o[0], d(1)), product({o[1], o[1]})));
    case LawOp::Negate: {
        const Law inner = d(0);
        return isNumber(inner, 0.0) ? inner : negate(inner);
    }
    case LawOp::Power: {
        const Law by_base = times(times(o[1], power(o[0], minus(o[1], number(1.0)))), d(0));
        return plus(by_base, times(times(*this, log(o[0])), d(1)));
    }
    case LawOp::Max:
    case LawOp::Min: {
        // ((1 ± sign(a-b))*da + (1 ∓ sign(a-b))*db)/2
        const Law side = sign(difference(o[0], o[1]));
        const bool max = node->op == LawOp::Max;
        const Law to_a = max ? sum({number(1.0), side}) : difference(number(1.0), side);
        const Law to_b = max ? difference(number(1.0), side) : sum({number(1.0), side});
        const Law both = plus(times(to_a, d(0)), times(to_b, d(1)));
        return isNumber(both, 0.0) ? both : times(number(0.5), both);
    }
    case LawOp::Abs: return times(sign(o[0]), d(0));
    case LawOp::Exp: return times(*this, d(0));
    case LawOp::Log: return over(d(0), o[0]);
    case LawOp::Share:
        return times(make(LawOp::ShareSlope, o), d(0));
    case LawOp::ShareSlope: {
        // slope * (n*(1-2w) - 1) / S, 0 below the floor as the slope is
        const Law w = make(LawOp::Share, o);
        const Law bend = difference(
            product({o[2], difference(number(1.0), product({number(2.0), w}))}), number(1.0));
        return times(quotient(product({*this, bend}), guardedLevel(o[0])), d(0));
    }
    }
    return number(0.0);
}

std::vector<std::size_t> Law::reads() const
{
    std::vector<std::size_t> states;
    collectReads(*this, states);
    std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    return states;
}

bool Law::readsSpecies() const
{
    if (node->op == LawOp::Species)
        return true;
    return std::any_of(node->operands.begin(), node->operands.end(),
                       [](const Law &operand) { return operand.readsSpecies(); });
}

Law expandedShares(const Law &law)
{
    std::vector<Law> operands;
    for (const Law &operand : law.operands())
        operands.push_back(expandedShares(operand));
    switch (law.op()) {
    case LawOp::Number:
    case LawOp::Species:
    case LawOp::Constant:
    case LawOp::Time:
        return law;
    case LawOp::Sum: return Law::sum(std::move(operands));
    case LawOp::Product: return Law::product(std::move(operands));
    case LawOp::Difference: return Law::difference(operands[0], operands[1]);
    case LawOp::Quotient: return Law::quotient(operands[0], operands[1]);
    case LawOp::Negate: return Law::negate(operands[0]);
    case LawOp::Power: return Law::power(operands[0], operands[1]);
    case LawOp::Max: return Law::max(operands[0], operands[1]);
    case LawOp::Min: return Law::min(operands[0], operands[1]);
    case LawOp::Abs: return Law::abs(operands[0]);
    case LawOp::Sign: return Law::sign(operands[0]);
    case LawOp::Exp: return Law::exp(operands[0]);
    case LawOp::Log: return Law::log(operands[0]);
    case LawOp::Share: {
        // exp(min(u,0))/(1+exp(-|u|)), u = n*(ln(max(level,0)+1e-18) - ln K)
        const Law u = argumentFormula(operands[0], operands[1], operands[2]);
        return Law::quotient(Law::exp(Law::min(u, Law::number(0.0))),
                             Law::sum({Law::number(1.0), Law::exp(Law::negate(Law::abs(u)))}));
    }
    case LawOp::ShareSlope: {
        // above * n*e/(1+e)^2 / S, e = exp(-|u|); above is 1 from the floor
        // up, 0 below it: (1+sign(sign(level)+1/2))/2
        const Law u = argumentFormula(operands[0], operands[1], operands[2]);
        const Law e = Law::exp(Law::negate(Law::abs(u)));
        const Law above = Law::quotient(
            Law::sum({Law::number(1.0),
                      Law::sign(Law::sum({Law::sign(operands[0]), Law::number(0.5)}))}),
            Law::number(2.0));
        const Law spread = Law::sum({Law::number(1.0), e});
        return Law::quotient(Law::product({above, operands[2], e}),
                             Law::product({spread, spread, guardedLevel(operands[0])}));
    }
    }
    return law;
}

namespace {

// How tightly an operation binds, for parentheses.
enum Binding { Loose = 1, Tight = 2, Atom = 3 };

class Speller
{
public:
    explicit Speller(const Spelling &spelling) : s(spelling) {}

    // `free`: the whole of an argument or of the law, where a leading sign is legal.
    std::string text(const Law &law, bool free)
    {
        const std::vector<Law> &o = law.operands();
        switch (law.op()) {
        case LawOp::Number: return numberText(law.value(), free);
        case LawOp::Species: return s.species(law.state());
        case LawOp::Constant:
            return s.constant ? s.constant(law) : numberText(law.value(), free);
        case LawOp::Sum: {
            std::string out;
            for (std::size_t i = 0; i < o.size(); ++i)
                out += (i ? s.plus : "") + operand(o[i], Loose, i == 0 && free);
            return o.empty() ? numberText(0.0, free) : out;
        }
        case LawOp::Difference:
            return operand(o[0], Loose, free) + s.minus + operand(o[1], Tight, false);
        case LawOp::Product:
        case LawOp::Quotient: return productText(law, free);
        case LawOp::Negate: {
            const std::string inner = "-" + operand(o[0], Tight, false);
            return free ? inner : "(" + inner + ")";
        }
        case LawOp::Power:
            if (s.power_operator) {
                // VHDL's ** joins two primaries: a power or an abs (an
                // operator there) is one only inside parentheses.
                const auto primary = [this](const Law &x) {
                    return x.op() == LawOp::Power || x.op() == LawOp::Abs
                               ? "(" + text(x, true) + ")"
                               : operand(x, Atom, false);
                };
                return primary(o[0]) + "**" + primary(o[1]);
            }
            return call("pow", o);
        case LawOp::Max: return call(s.max, o);
        case LawOp::Min: return call(s.min, o);
        case LawOp::Abs: return call(s.abs, o);
        case LawOp::Sign: return call(s.sign, o);
        case LawOp::Exp: return call(s.exp, o);
        case LawOp::Log: return call(s.log, o);
        case LawOp::Share:
        case LawOp::ShareSlope: return text(expandedShares(law), free);
        case LawOp::Time:
            if (!s.time)
                throw std::invalid_argument("this language has no spelling of the time");
            return s.time;
        }
        return {};
    }

private:
    static Binding binding(const Law &law)
    {
        switch (law.op()) {
        case LawOp::Sum:
        case LawOp::Difference:
        case LawOp::Negate:
            return Loose;
        case LawOp::Product:
        case LawOp::Quotient:
            return Tight;
        case LawOp::Number:
        case LawOp::Constant:
            return law.value() < 0.0 ? Loose : Atom;
        case LawOp::Species:
        case LawOp::Power:
        case LawOp::Max:
        case LawOp::Min:
        case LawOp::Abs:
        case LawOp::Sign:
        case LawOp::Exp:
        case LawOp::Log:
        case LawOp::Share:
        case LawOp::ShareSlope:
        case LawOp::Time:
            return Atom;
        }
        return Atom;
    }

    // An operand that must bind at least `needed`; parenthesized otherwise.
    std::string operand(const Law &law, Binding needed, bool free)
    {
        if (binding(law) < needed)
            return "(" + text(law, true) + ")";
        return text(law, free);
    }

    std::string numberText(double value, bool free)
    {
        const std::string text = s.number(value);
        return value < 0.0 && !free ? "(" + text + ")" : text;
    }

    std::string call(const char *name, const std::vector<Law> &args)
    {
        std::string out = std::string(name) + "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            out += (i ? s.separator : "") + text(args[i], true);
        return out + ")";
    }

    // Factors over constant divisors; the numbers and constants fold into one leading number.
    void split(const Law &law, bool up, std::vector<Law> &above, std::vector<Law> &below,
               double &coefficient, bool &folded)
    {
        if (law.op() == LawOp::Product) {
            for (const Law &f : law.operands())
                split(f, up, above, below, coefficient, folded);
        } else if (law.op() == LawOp::Quotient && !law.operands()[1].readsSpecies()) {
            split(law.operands()[0], up, above, below, coefficient, folded);
            split(law.operands()[1], !up, above, below, coefficient, folded);
        } else if (s.fold_coefficients && isCoefficient(law)) {
            const double v = law.evaluate(nullptr);
            coefficient = up ? coefficient * v : coefficient / v;
            folded = true;
        } else {
            (up ? above : below).push_back(law);
        }
    }

    // A number or a constant, perhaps negated.
    static bool isCoefficient(const Law &law)
    {
        if (law.op() == LawOp::Negate)
            return isCoefficient(law.operands()[0]);
        return law.op() == LawOp::Number || law.op() == LawOp::Constant;
    }

    std::string productText(const Law &law, bool free)
    {
        // A quotient by species stays whole: only constant divisors fold.
        if (!s.fold_coefficients
            || (law.op() == LawOp::Quotient && law.operands()[1].readsSpecies()))
            return plainProduct(law, free);
        std::vector<Law> above, below;
        double coefficient = 1.0;
        bool folded = false;
        split(law, true, above, below, coefficient, folded);
        std::string out;
        if (folded || above.empty())
            out = numberText(coefficient, free);
        for (const Law &f : above)
            out += (out.empty() ? "" : "*") + operand(f, Tight, out.empty() && free);
        for (const Law &f : below)
            out += "/" + operand(f, Atom, false);
        return out;
    }

    // As the tree stands; a product inside a product needs no parentheses.
    std::string plainProduct(const Law &law, bool free)
    {
        const std::vector<Law> &o = law.operands();
        if (law.op() == LawOp::Quotient)
            return operand(o[0], Tight, free) + "/" + operand(o[1], Atom, false);
        // An empty product among factors is a factor 1, left out.
        std::string out;
        for (const Law &f : o)
            if (f.op() != LawOp::Product || !f.operands().empty())
                out += (out.empty() ? "" : "*") + operand(f, Tight, out.empty() && free);
        return out.empty() ? numberText(1.0, free) : out;
    }

    const Spelling &s;
};

} // namespace

std::string spelled(const Law &law, const Spelling &spelling)
{
    return Speller(spelling).text(expandedShares(law), true);
}

} // namespace kinetics
