#include "model/reaction.h"

#include <algorithm>

const KindTraits &traitsOf(ReactionType type)
{
    static const KindTraits complexation{&constants::complexation, true, false};
    static const KindTraits synthesis{&constants::synthesis, false, true};
    switch (type) {
    case ComplexationType:
        return complexation;
    case SynthesisType:
        return synthesis;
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
