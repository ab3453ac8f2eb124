#include "model/species_use.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool names(const std::vector<Species> &list, const string &species)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Species &s) { return s.getName() == species; });
}

} // namespace

// Species names in the model are compared byte for byte, as the Manager finds them.
QStringList reactionsUsing(const std::vector<Reaction> &reactions, const string &species)
{
    QStringList users;
    for (const Reaction &reaction : reactions)
        if (names(speciesNamed(reaction), species))
            users << widen(reaction.name);
    return users;
}

std::vector<Species> speciesMet(const std::vector<const Reaction *> &reactions)
{
    std::vector<Species> met;
    std::unordered_set<string> seen;
    auto add = [&](const Species &species) {
        if (seen.insert(species.getName()).second)
            met.push_back(species);
    };
    for (const Reaction *reaction : reactions) {
        if (traitsOf(reaction->type).general) {
            for (const Species &s : speciesNamed(*reaction))
                add(s);
            continue;
        }
        for (const Species &s : sensedOrBound(*reaction))
            add(s);
        // A microRNA has a terminal in the synthesis entity, so it needs a
        // nature and a terminal of the test bench like any other species.
        for (const Species &m : reaction->microRNA)
            add(m);
        add(reaction->product);
    }
    return met;
}

SpeciesRole speciesRole(bool driven, bool made, bool bound)
{
    if (driven)
        return SpeciesRole::Driven;
    if (made || bound)
        return SpeciesRole::Stored;
    return SpeciesRole::Held;
}
