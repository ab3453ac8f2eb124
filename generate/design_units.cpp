#include "generate/design_units.h"

#include "generate/naming.h"
#include "generate/paths.h"
#include "model/reaction.h"

namespace {

DesignUnit component(const string &entity, bool listed_once, const string &what)
{
    return {entity, paths::componentSource(entity), listed_once, what};
}

// Two components of one name and one nature are the same file, whichever
// reaction writes it.
DesignUnit sharedComponent(const string &entity, const string &kind, const string &nature)
{
    return component(entity, true, kind + " of nature " + nature);
}

void appendProductUnits(std::vector<DesignUnit> &units, const string &product)
{
    units.push_back(sharedComponent(naming::resistor(product), "the resistor",
                                    naming::nature(product)));
    units.push_back(capacitorUnit(product));
}

} // namespace

DesignUnit capacitorUnit(const string &x)
{
    return sharedComponent(naming::capacitor(x), "the capacitor", naming::nature(x));
}

namespace {

// A binding's variable resistors, one per bound species, and its product's units.
void appendBindingUnits(std::vector<DesignUnit> &units, const Reaction &reaction)
{
    const string &r = reaction.name;
    for (const Species &s : reaction.inputs)
        units.push_back(component(naming::rescomp(r, s.getName()), true,
                                  "the variable resistor of " + s.getName() + " in reaction "
                                      + r));
    appendProductUnits(units, reaction.product.getName());
}

// A gene's sensing resistors, its product's and messenger's units, and its
// microRNA resistor.
void appendSynthesisUnits(std::vector<DesignUnit> &units, const Reaction &reaction)
{
    const string &r = reaction.name;
    const string product = reaction.product.getName();
    for (const Species &s : sensedOrBound(reaction))
        units.push_back(sharedComponent(naming::resistor(s.getName()), "the resistor",
                                        naming::nature(s.getName())));
    appendProductUnits(units, product);
    // A one-step synthesis has no messenger RNA to lose or store.
    if (hasMessenger(reaction)) {
        units.push_back(sharedComponent(naming::arnmResistor(product), "the resistor",
                                        naming::arnmNature(product)));
        units.push_back(sharedComponent(naming::arnmCapacitor(product), "the capacitor",
                                        naming::arnmNature(product)));
    }
    const auto &microRNA = reaction.microRNA;
    if (!microRNA.empty())
        units.push_back(component(naming::resvar(r, product, microRNA.front().getName()), false,
                                  "the microRNA resistor of reaction " + r));
}

} // namespace

std::vector<DesignUnit> reactionUnits(const Reaction &reaction)
{
    const string r = reaction.name;
    std::vector<DesignUnit> units;
    switch (reaction.type) {
    case ComplexationType:
        appendBindingUnits(units, reaction);
        break;
    case SynthesisType:
        appendSynthesisUnits(units, reaction);
        break;
    case GeneralType:
        break; // its entity alone: the test bench stores what it changes
    }
    units.push_back({entityNameOf(reaction), paths::reactionSource(reaction.name),
                     false, "the entity of reaction " + r});
    return units;
}
