#include "kinetics/general_law.h"

#include "kinetics/reaction_laws.h"

#include "model/constants.h"
#include "model/law_expression.h"
#include "model/model.h"

#include <cmath>
#include <stdexcept>

namespace kinetics {

namespace {

using law_expression::Expr;
using law_expression::Op;

class Translator
{
public:
    Translator(const Model &model, const std::function<std::size_t(const std::string &)> &state_of)
        : model(model), state_of(state_of)
    {
    }

    Law law(const Expr &e) const
    {
        const auto at = [&](std::size_t i) { return law(e.args[i]); };
        switch (e.op) {
        case Op::Number: return Law::number(e.value);
        case Op::Time: return Law::time();
        case Op::Name: return name(e.name);
        case Op::Add: return Law::sum({at(0), at(1)});
        case Op::Subtract: return Law::difference(at(0), at(1));
        case Op::Multiply: return Law::product({at(0), at(1)});
        case Op::Divide: return Law::quotient(at(0), at(1));
        case Op::Negate: return Law::negate(at(0));
        case Op::Power: return Law::power(at(0), at(1));
        case Op::Function: return call(e);
        }
        throw std::invalid_argument("not a law expression");
    }

private:
    Law name(const std::string &n) const
    {
        if (model.findSpecies(n))
            return Law::species(state_of(n));
        if (const Parameter *p = model.findParameter(n))
            return Law::constant({}, n, p->value);
        if (const Compartment *c = model.findCompartment(n))
            return Law::constant({}, n, c->volume);
        throw std::invalid_argument("the law names " + n + ", which the model lacks");
    }

    Law call(const Expr &e) const
    {
        const std::string &f = e.name;
        const auto at = [&](std::size_t i) { return law(e.args[i]); };
        if (f == "exp") return Law::exp(at(0));
        if (f == "ln") return Law::log(at(0));
        if (f == "log10") return Law::quotient(Law::log(at(0)), Law::number(std::log(10.0)));
        if (f == "sqrt") return Law::power(at(0), Law::number(0.5));
        if (f == "abs") return Law::abs(at(0));
        if (f == "sign") return Law::sign(at(0));
        if (f == "pow") return Law::power(at(0), at(1));
        if (f == "min") return Law::min(at(0), at(1));
        if (f == "max") return Law::max(at(0), at(1));
        throw std::invalid_argument("the law calls " + f + ", which is no function");
    }

    const Model &model;
    const std::function<std::size_t(const std::string &)> &state_of;
};

// Each species of the list, once for each unit of its stoichiometry.
std::vector<std::size_t> repeated(const std::vector<Participant> &participants,
                                  const std::function<std::size_t(const std::string &)> &state_of)
{
    std::vector<std::size_t> states;
    for (const Participant &p : participants)
        for (int k = 0; k < p.stoichiometry; ++k)
            states.push_back(state_of(p.species.getName()));
    return states;
}

std::vector<std::size_t> statesOf(const std::vector<Species> &species,
                                  const std::function<std::size_t(const std::string &)> &state_of)
{
    std::vector<std::size_t> states;
    for (const Species &s : species)
        states.push_back(state_of(s.getName()));
    return states;
}

} // namespace

Law generalLaw(const Model &model, const Reaction &reaction,
               const std::function<std::size_t(const std::string &)> &state_of)
{
    const std::vector<constants::Constant> &table = constants::general();
    const auto constant = [&](std::size_t i) {
        const double value = i < reaction.constants.size() ? reaction.constants[i]
                                                           : table[i].default_value;
        return Law::constant(reaction.name, table[i].generic, value);
    };
    enum { kf, kr, V, Km, n };
    switch (reaction.form) {
    case RateForm::MassAction: {
        // The modifiers are catalysts: they speed both directions alike.
        const std::vector<std::size_t> catalysts = statesOf(reaction.modifiers, state_of);
        const auto side = [&](const std::vector<Participant> &participants) {
            std::vector<std::size_t> factors = repeated(participants, state_of);
            factors.insert(factors.end(), catalysts.begin(), catalysts.end());
            return factors;
        };
        const Law forward = laws::massAction(constant(kf), side(reaction.reactants));
        if (!reaction.reversible)
            return forward;
        return Law::difference(forward, laws::massAction(constant(kr), side(reaction.products)));
    }
    case RateForm::MichaelisMenten: {
        const Law s = Law::species(state_of(reaction.reactants.front().species.getName()));
        // The modifiers are the enzymes: V is then a turnover per enzyme.
        return Law::quotient(
            Law::product({laws::massAction(constant(V), statesOf(reaction.modifiers, state_of)), s}),
            Law::sum({constant(Km), s}));
    }
    case RateForm::Hill: {
        std::vector<Species> others = reaction.modifiers;
        Species sensed;
        if (!others.empty()) {
            sensed = others.front();
            others.erase(others.begin());
        } else {
            sensed = reaction.reactants.front().species;
        }
        return Law::product(
            {laws::massAction(constant(V), statesOf(others, state_of)),
             Law::share(Law::species(state_of(sensed.getName())), constant(Km), constant(n))});
    }
    case RateForm::Expression:
        return Translator(model, state_of).law(law_expression::parse(reaction.law).expr);
    }
    throw std::invalid_argument("not a rate form");
}

double reactionVolume(const Model &model, const Reaction &reaction)
{
    if (!reaction.reactants.empty())
        return model.volumeOf(reaction.reactants.front().species);
    if (!reaction.products.empty())
        return model.volumeOf(reaction.products.front().species);
    return 1.0;
}

std::vector<SpeciesChange> generalChanges(const Model &model, const Reaction &reaction)
{
    std::vector<SpeciesChange> changes;
    const auto add = [&](const Species &species, int by) {
        for (SpeciesChange &change : changes)
            if (change.species == species.getName()) {
                change.stoichiometry += by;
                return;
            }
        changes.push_back({species.getName(), by, 0.0});
    };
    for (const Participant &p : reaction.reactants)
        add(p.species, -p.stoichiometry);
    for (const Participant &p : reaction.products)
        add(p.species, p.stoichiometry);
    const double volume = reactionVolume(model, reaction);
    std::vector<SpeciesChange> moving;
    for (SpeciesChange &change : changes) {
        if (change.stoichiometry == 0)
            continue;
        const double own = model.volumeOf(Species(change.species, 0.0));
        change.factor = own == volume ? double(change.stoichiometry)
                                      : double(change.stoichiometry) * volume / own;
        moving.push_back(change);
    }
    return moving;
}

} // namespace kinetics
