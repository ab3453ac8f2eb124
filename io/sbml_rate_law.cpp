#include "io/sbml_rate_law.h"

#include "io/sbml_text.h"

#include <sbml/SBMLTransforms.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace sbml_rate_law {

namespace {

using sbml_text::tr;

// coef * (Σgroup)^power; a constant has no group.
struct Monomial
{
    double coef = 1.0;
    std::vector<std::string> group;
    double power = 0.0;
};

// The terms of a sum, nested sums opened.
void termsOf(const ASTNode *node, std::vector<const ASTNode *> &terms)
{
    if (node->getType() == AST_PLUS) {
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            termsOf(node->getChild(i), terms);
        return;
    }
    terms.push_back(node);
}

std::vector<const ASTNode *> termsOf(const ASTNode *node)
{
    std::vector<const ASTNode *> terms;
    termsOf(node, terms);
    return terms;
}

bool readsNames(const ASTNode *node)
{
    if (node->getType() == AST_NAME || node->getType() == AST_NAME_TIME
        || node->getType() == AST_FUNCTION_DELAY || node->getType() == AST_FUNCTION_RATE_OF
        || node->getType() == AST_FUNCTION || node->getType() == AST_UNKNOWN)
        return true;
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        if (readsNames(node->getChild(i)))
            return true;
    return false;
}

// a * b, when both read the same group or one none.
std::optional<Monomial> times(const Monomial &a, const Monomial &b)
{
    Monomial m;
    m.coef = a.coef * b.coef;
    if (!a.group.empty() && !b.group.empty() && a.group != b.group)
        return std::nullopt;
    m.group = a.group.empty() ? b.group : a.group;
    m.power = a.power + b.power;
    if (m.power == 0.0)
        m.group.clear();
    return m;
}

Monomial inverse(Monomial m)
{
    m.coef = 1.0 / m.coef;
    m.power = -m.power;
    return m;
}

std::optional<Monomial> monomial(const ASTNode *node, const IsSpecies &isSpecies)
{
    if (!readsNames(node)) {
        const double value = SBMLTransforms::evaluateASTNode(node);
        if (!std::isfinite(value))
            return std::nullopt;
        return Monomial{value, {}, 0.0};
    }
    const unsigned n = node->getNumChildren();
    switch (node->getType()) {
    case AST_NAME:
        if (node->getName() && isSpecies(node->getName()))
            return Monomial{1.0, {node->getName()}, 1.0};
        return std::nullopt;
    case AST_PLUS: {
        // a sum of species is one group
        std::vector<std::string> group;
        for (const ASTNode *c : termsOf(node)) {
            if (c->getType() != AST_NAME || !c->getName() || !isSpecies(c->getName()))
                return std::nullopt;
            group.push_back(c->getName());
        }
        if (group.size() < 2)
            return std::nullopt;
        std::sort(group.begin(), group.end());
        if (std::adjacent_find(group.begin(), group.end()) != group.end())
            return std::nullopt;
        return Monomial{1.0, group, 1.0};
    }
    case AST_POWER:
    case AST_FUNCTION_POWER: {
        if (n != 2)
            return std::nullopt;
        const auto base = monomial(node->getChild(0), isSpecies);
        const auto exponent = monomial(node->getChild(1), isSpecies);
        if (!base || !exponent || !exponent->group.empty())
            return std::nullopt;
        const double e = exponent->coef;
        if (!base->group.empty() && base->coef < 0.0)
            return std::nullopt;
        Monomial m{std::pow(base->coef, e), base->group, base->power * e};
        if (!std::isfinite(m.coef) || m.power == 0.0)
            m.group.clear();
        return std::isfinite(m.coef) ? std::optional<Monomial>(m) : std::nullopt;
    }
    case AST_TIMES: {
        Monomial m;
        for (unsigned i = 0; i < n; ++i) {
            const auto c = monomial(node->getChild(i), isSpecies);
            if (!c)
                return std::nullopt;
            const auto product = times(m, *c);
            if (!product)
                return std::nullopt;
            m = *product;
        }
        return m;
    }
    case AST_DIVIDE: {
        if (n != 2)
            return std::nullopt;
        const auto a = monomial(node->getChild(0), isSpecies);
        const auto b = monomial(node->getChild(1), isSpecies);
        if (!a || !b || b->coef == 0.0)
            return std::nullopt;
        return times(*a, inverse(*b));
    }
    default:
        return std::nullopt;
    }
}

// The law as coef * Π group^power / Π sums.
struct Rational
{
    double coef = 1.0;
    std::map<std::vector<std::string>, double> power;
    std::vector<const ASTNode *> sums; // denominators that are sums
    bool ok = true;
};

void flatten(const ASTNode *node, bool numerator, const IsSpecies &isSpecies, Rational &r)
{
    if (node->getType() == AST_TIMES) {
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            flatten(node->getChild(i), numerator, isSpecies, r);
        return;
    }
    if (node->getType() == AST_DIVIDE && node->getNumChildren() == 2) {
        flatten(node->getChild(0), numerator, isSpecies, r);
        flatten(node->getChild(1), !numerator, isSpecies, r);
        return;
    }
    if (const auto m = monomial(node, isSpecies)) {
        r.coef *= numerator ? m->coef : 1.0 / m->coef;
        if (!m->group.empty())
            r.power[m->group] += numerator ? m->power : -m->power;
        return;
    }
    if (node->getType() == AST_PLUS && !numerator) {
        r.sums.push_back(node);
        return;
    }
    r.ok = false;
}

// C0 + c1 * group^p
struct Denominator
{
    std::vector<std::string> group;
    double C0 = 0.0, c1 = 0.0, p = 0.0;
};

std::optional<Denominator> denominator(const ASTNode *sum, const IsSpecies &isSpecies)
{
    Denominator d;
    std::vector<Monomial> terms;
    for (const ASTNode *term : termsOf(sum)) {
        const auto m = monomial(term, isSpecies);
        if (!m)
            return std::nullopt;
        terms.push_back(*m);
    }
    // K + A + B: the first power of one sum of species
    std::vector<std::string> merged;
    std::optional<double> shared;
    bool linear = true;
    for (const Monomial &m : terms) {
        if (m.group.empty())
            continue;
        linear = linear && m.power == 1.0 && (!shared || near(*shared, m.coef));
        shared = m.coef;
        merged.insert(merged.end(), m.group.begin(), m.group.end());
    }
    std::sort(merged.begin(), merged.end());
    if (linear && shared && std::adjacent_find(merged.begin(), merged.end()) == merged.end()) {
        for (Monomial &m : terms)
            if (!m.group.empty())
                m.group = merged;
        // each species' term joins the first
        double constant = 0.0;
        for (const Monomial &m : terms)
            if (m.group.empty())
                constant += m.coef;
        terms = {Monomial{constant, {}, 0.0}, Monomial{*shared, merged, 1.0}};
    }
    for (const Monomial *m = terms.data(); m != terms.data() + terms.size(); ++m) {
        if (m->group.empty()) {
            d.C0 += m->coef;
        } else if (d.group.empty()) {
            d.group = m->group;
            d.p = m->power;
            d.c1 = m->coef;
        } else if (d.group == m->group && near(d.p, m->power)) {
            d.c1 += m->coef;
        } else {
            return std::nullopt;
        }
    }
    if (d.group.empty() || !(d.C0 > 0.0) || !(d.c1 > 0.0))
        return std::nullopt;
    return d;
}

QString groupText(const std::vector<std::string> &group)
{
    QStringList names;
    for (const std::string &s : group)
        names << sbml_text::shown(s);
    return names.join(QLatin1String(" + "));
}

Recognised regulated(const ASTNode *rate, const IsSpecies &isSpecies)
{
    Rational r;
    flatten(rate, true, isSpecies, r);
    if (!r.ok || r.sums.empty())
        return {};
    Production made;
    made.V = r.coef;
    std::set<std::vector<std::string>> seen;
    for (const ASTNode *sum : r.sums) {
        const auto d = denominator(sum, isSpecies);
        if (!d)
            return {std::nullopt, tr("it divides by a sum that is not a constant plus a "
                                     "power of one regulator or one sum of regulators")};
        if (!seen.insert(d->group).second)
            return {std::nullopt, tr("it divides by two sums in %1").arg(groupText(d->group))};
        const double pn = r.power.count(d->group) ? r.power.at(d->group) : 0.0;
        r.power.erase(d->group);
        const double q = std::abs(d->p);
        Factor f{d->group, 0.0, q};
        bool activating;
        if (d->p > 0.0 && pn == 0.0) { // c/(C0 + c1 R^q)
            activating = false;
            made.V *= 1.0 / d->C0;
            f.K = std::pow(d->C0 / d->c1, 1.0 / q);
        } else if (d->p > 0.0 && near(pn, q)) { // c A^q/(C0 + c1 A^q)
            activating = true;
            made.V *= 1.0 / d->c1;
            f.K = std::pow(d->C0 / d->c1, 1.0 / q);
        } else if (d->p < 0.0 && pn == 0.0) { // c/(C0 + c1 A^-q)
            activating = true;
            made.V *= 1.0 / d->C0;
            f.K = std::pow(d->c1 / d->C0, 1.0 / q);
        } else if (d->p < 0.0 && near(pn, -q)) { // c R^-q/(C0 + c1 R^-q)
            activating = false;
            made.V *= 1.0 / d->c1;
            f.K = std::pow(d->c1 / d->C0, 1.0 / q);
        } else {
            return {std::nullopt, tr("its factor in %1 is neither an activation nor a "
                                     "repression of Hill's form")
                                      .arg(groupText(d->group))};
        }
        (activating ? made.activation : made.repression).push_back(std::move(f));
    }
    for (const auto &[group, power] : r.power)
        if (power != 0.0)
            return {std::nullopt, tr("it is proportional to a power of %1 beside its Hill "
                                     "factors")
                                      .arg(groupText(group))};
    if (!(made.V > 0.0) || !std::isfinite(made.V))
        return {std::nullopt, tr("its rate with every factor at 1 is not positive")};
    return {made, {}};
}

// (c0 + c1*y)/(C0 + d1*y), y a power of one group: a promoter that is
// occupied or free, each state with its own rate. It is
// c1/d1 + (c0 - c1*C0/d1)/(C0 + d1*y), a basal term and a repression, or
// c0/C0 + (c1/d1 - c0/C0)*d1*y/(C0 + d1*y), a basal term and an activation.
// The one factor of a product that reads species, the others' product in `scale`.
const ASTNode *peeled(const ASTNode *node, const IsSpecies &isSpecies, double &scale)
{
    if (node->getType() != AST_TIMES)
        return node;
    const ASTNode *found = nullptr;
    for (unsigned i = 0; i < node->getNumChildren(); ++i) {
        const ASTNode *c = node->getChild(i);
        if (const auto m = monomial(c, isSpecies); m && m->group.empty())
            scale *= m->coef;
        else if (found)
            return nullptr;
        else
            found = c;
    }
    return found;
}

std::optional<Production> occupancy(const ASTNode *rate, const IsSpecies &isSpecies)
{
    double scale = 1.0;
    const ASTNode *ratio = peeled(rate, isSpecies, scale);
    if (!ratio || ratio->getType() != AST_DIVIDE || ratio->getNumChildren() != 2)
        return std::nullopt;
    const ASTNode *numerator = peeled(ratio->getChild(0), isSpecies, scale);
    if (!numerator || numerator->getType() != AST_PLUS)
        return std::nullopt;
    double c0 = 0.0, c1 = 0.0;
    std::optional<Monomial> term;
    for (const ASTNode *t : termsOf(numerator)) {
        const auto m = monomial(t, isSpecies);
        if (!m)
            return std::nullopt;
        if (m->group.empty()) {
            c0 += m->coef;
        } else if (!term) {
            term = m;
            c1 = m->coef;
        } else if (term->group == m->group && near(term->power, m->power)) {
            c1 += m->coef;
        } else {
            return std::nullopt;
        }
    }
    if (!term || ratio->getChild(1)->getType() != AST_PLUS)
        return std::nullopt;
    const auto d = denominator(ratio->getChild(1), isSpecies);
    if (!d || d->group != term->group || !near(d->p, term->power) || !(d->p > 0.0))
        return std::nullopt;
    const double q = d->p;
    const Factor f{d->group, std::pow(d->C0 / d->c1, 1.0 / q), q};
    Production made;
    const double repressed = c0 / d->C0 - c1 / d->c1; // the free promoter's extra rate
    if (repressed >= 0.0) {
        made.basal = scale * c1 / d->c1;
        made.V = scale * repressed;
        made.repression.push_back(f);
    } else {
        made.basal = scale * c0 / d->C0;
        made.V = -scale * repressed;
        made.activation.push_back(f);
    }
    if (!(made.V > 0.0) || !(made.basal >= 0.0))
        return std::nullopt;
    return made;
}

} // namespace

std::optional<double> constantValue(const ASTNode *node)
{
    if (readsNames(node))
        return std::nullopt;
    const double value = SBMLTransforms::evaluateASTNode(node);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

namespace {

// libsbml's evaluator knows no max or min: each becomes the piecewise
// choice it is, max(a, b) = a where a >= b, else b.
void choicesForExtremes(ASTNode *node)
{
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        choicesForExtremes(node->getChild(i));
    const bool max = node->getType() == AST_FUNCTION_MAX, min = node->getType() == AST_FUNCTION_MIN;
    if ((!max && !min) || node->getNumChildren() != 2)
        return;
    ASTNode *a = node->getChild(0)->deepCopy(), *b = node->getChild(1)->deepCopy();
    auto *when = new ASTNode(max ? AST_RELATIONAL_GEQ : AST_RELATIONAL_LEQ);
    when->addChild(a->deepCopy());
    when->addChild(b->deepCopy());
    while (node->getNumChildren() != 0) {
        ASTNode *child = node->getChild(0);
        node->removeChild(0);
        delete child;
    }
    node->setType(AST_FUNCTION_PIECEWISE);
    node->addChild(a);
    node->addChild(when);
    node->addChild(b);
}

// The product at a sum x of the group, all of it on the first species or
// shared out evenly.
double shareAt(const std::vector<const ASTNode *> &product, const std::vector<std::string> &group,
               double x, bool even)
{
    std::map<std::string, double> values;
    for (std::size_t i = 0; i < group.size(); ++i)
        values[group[i]] = even ? x / double(group.size()) : (i == 0 ? x : 0.0);
    double value = 1.0;
    for (const ASTNode *node : product)
        value *= SBMLTransforms::evaluateASTNode(node, values);
    return value;
}

} // namespace

std::optional<Share> hillShare(const std::vector<const ASTNode *> &given,
                               const std::vector<std::string> &group)
{
    if (given.empty() || group.empty())
        return std::nullopt;
    std::vector<std::unique_ptr<ASTNode>> copies;
    std::vector<const ASTNode *> product;
    for (const ASTNode *node : given) {
        copies.emplace_back(node->deepCopy());
        choicesForExtremes(copies.back().get());
        product.push_back(copies.back().get());
    }
    const auto at = [&](double x, bool even = false) { return shareAt(product, group, x, even); };
    double low = 1e-12, high = 1e12;
    const double s_low = at(low), s_high = at(high);
    if (!std::isfinite(s_low) || !std::isfinite(s_high) || (s_low - 0.5) * (s_high - 0.5) >= 0.0)
        return std::nullopt;
    const bool rising = s_high > s_low;
    // 1/2 at K, bisected in the logarithm down to the last digit
    for (int i = 0; i < 200 && high / low - 1.0 > 1e-16; ++i) {
        const double middle = std::sqrt(low * high);
        ((at(middle) < 0.5) == rising ? low : high) = middle;
    }
    const double K = std::sqrt(low * high);
    // ln(1/s - 1) is -n ln(x/K) rising, n ln(x/K) falling: read where it is about 1
    const auto slope = [&](double step) {
        return std::abs(std::log(1.0 / at(K * std::exp(step)) - 1.0)) / step;
    };
    const double rough = slope(1e-3);
    if (!(rough > 0.0) || !std::isfinite(rough))
        return std::nullopt;
    const double n = slope(1.0 / rough);
    if (!(n > 0.0) || !std::isfinite(n))
        return std::nullopt;
    // checked from K/20 to 20 K, where the share moves and a floor the form
    // may add to the level changes nothing
    for (const double t : {-3.0, -1.0, -0.5, 0.5, 1.0, 3.0})
        for (const bool even : {false, true}) {
            const double x = K * std::exp(t / std::max(n, 1.0));
            const double r = std::pow(K / x, n);
            const double expected = rising ? 1.0 / (1.0 + r) : r / (1.0 + r);
            if (!(std::abs(at(x, even) - expected) <= 1e-9))
                return std::nullopt;
        }
    // The bisection's last digits are noise: a threshold or coefficient
    // typed as 1e6 or 2 reads back as that.
    const auto digits = [](double v) { return std::stod(QString::number(v, 'g', 14).toStdString()); };
    return Share{Factor{group, digits(K), digits(n)}, rising};
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

Recognised production(const ASTNode *rate, const IsSpecies &isSpecies)
{
    if (const auto m = monomial(rate, isSpecies); m && m->group.empty()) {
        if (!(m->coef >= 0.0))
            return {std::nullopt, tr("its constant rate is negative")};
        return {Production{m->coef, 0.0, {}, {}}, {}};
    }
    if (rate->getType() == AST_PLUS) {
        double basal = 0.0;
        const ASTNode *term = nullptr;
        for (const ASTNode *c : termsOf(rate)) {
            if (const auto m = monomial(c, isSpecies); m && m->group.empty())
                basal += m->coef;
            else if (term)
                return {std::nullopt, tr("it adds several terms that read species: a "
                                         "synthesis has one regulated term and a basal level")};
            else
                term = c;
        }
        Recognised found = production(term, isSpecies);
        if (found.production) {
            if (found.production->basal != 0.0)
                return {std::nullopt, tr("it adds several basal terms")};
            found.production->basal = basal;
            if (!(basal >= 0.0))
                return {std::nullopt, tr("its basal term is negative")};
        }
        return found;
    }
    // c * (b + regulated)
    if (rate->getType() == AST_TIMES) {
        const ASTNode *sum = nullptr;
        double scale = 1.0;
        bool plain = true;
        for (unsigned i = 0; i < rate->getNumChildren() && plain; ++i) {
            const ASTNode *c = rate->getChild(i);
            if (const auto m = monomial(c, isSpecies); m && m->group.empty())
                scale *= m->coef;
            else if (c->getType() == AST_PLUS && !sum)
                sum = c;
            else
                plain = false;
        }
        if (plain && sum) {
            Recognised found = production(sum, isSpecies);
            if (found.production) {
                found.production->V *= scale;
                found.production->basal *= scale;
                if (!(found.production->V > 0.0))
                    return {std::nullopt, tr("its rate with every factor at 1 is not positive")};
            }
            return found;
        }
    }
    if (const auto p = occupancy(rate, isSpecies))
        return {p, {}};
    return regulated(rate, isSpecies);
}

} // namespace sbml_rate_law
