#include "model/reaction.h"

#include <algorithm>

const KindTraits &traitsOf(ReactionType type)
{
    static const KindTraits complexation{&constants::complexation, true, false, false};
    static const KindTraits synthesis{&constants::synthesis, false, true, false};
    static const KindTraits general{&constants::general, false, false, true};
    switch (type) {
    case ComplexationType:
        return complexation;
    case SynthesisType:
        return synthesis;
    case GeneralType:
        return general;
    }
    unknownKind(type);
}

void unknownKind(ReactionType type)
{
    qFatal("reaction kind %d is not one of the kinds", int(type));
}

string entityNameOf(const string &name)
{
    return "E_" + name;
}

string entityNameOf(const Reaction &reaction)
{
    return entityNameOf(reaction.name);
}

const std::vector<constants::Constant> &constantTableOf(ReactionType type)
{
    return traitsOf(type).table();
}

std::vector<Species> sensedOrBound(const Reaction &reaction)
{
    std::vector<Species> all(reaction.inputs);
    all.insert(all.end(), reaction.repressors.begin(), reaction.repressors.end());
    return all;
}

const std::vector<Species> &consumedSpecies(const Reaction &reaction)
{
    static const std::vector<Species> none;
    return traitsOf(reaction.type).binds ? reaction.inputs : none;
}

bool hasMessenger(const Reaction &reaction)
{
    return traitsOf(reaction.type).regulated && !reaction.one_step;
}

ProductLoss productLoss(const Reaction &reaction)
{
    const std::vector<constants::Constant> &table = constantTableOf(reaction.type);
    const constants::Constant &loss = constants::productLoss(table);
    for (size_t i = 0; i < table.size() && i < reaction.constants.size(); ++i)
        if (&table[i] == &loss)
            return {loss.key, constants::genericValue(loss, reaction.constants[i])};
    return {loss.key, loss.default_value};
}

std::vector<const Reaction *> instanceOrder(std::vector<const Reaction *> reactions)
{
    std::stable_partition(reactions.begin(), reactions.end(),
                          [](const Reaction *r) { return traitsOf(r->type).binds; });
    return reactions;
}

bool generalConstantUsed(RateForm form, bool reversible, size_t i)
{
    // kf kr V Km n
    switch (form) {
    case RateForm::MassAction:
        return i == 0 || (i == 1 && reversible);
    case RateForm::MichaelisMenten:
        return i == 2 || i == 3;
    case RateForm::Hill:
        return i >= 2;
    case RateForm::Expression:
        return false;
    }
    return false;
}

const char *rateFormTag(RateForm form)
{
    switch (form) {
    case RateForm::MassAction:
        return "mass_action";
    case RateForm::MichaelisMenten:
        return "michaelis_menten";
    case RateForm::Hill:
        return "hill";
    case RateForm::Expression:
        return "expression";
    }
    return "";
}

std::vector<Species> speciesNamed(const Reaction &reaction)
{
    std::vector<Species> all;
    const auto add = [&all](const Species &s) {
        for (const Species &known : all)
            if (known.getName() == s.getName())
                return;
        all.push_back(s);
    };
    for (const std::vector<Species> *list :
         {&reaction.inputs, &reaction.repressors, &reaction.microRNA})
        for (const Species &s : *list)
            add(s);
    if (!traitsOf(reaction.type).general)
        add(reaction.product);
    for (const std::vector<Participant> *list : {&reaction.reactants, &reaction.products})
        for (const Participant &p : *list)
            add(p.species);
    for (const Species &s : reaction.modifiers)
        add(s);
    return all;
}
