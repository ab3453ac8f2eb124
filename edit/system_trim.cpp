#include "edit/system_trim.h"

#include "model/species_use.h"
#include "model/system_checks.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool contains(const std::vector<string> &names, const string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TrimmedSystem withoutReactions(const Model &model, const SystemRequest &system,
                               const std::vector<string> &reactions)
{
    TrimmedSystem trimmed{system, {}};
    SystemRequest &left = trimmed.system;
    left.reactions.clear();
    for (const string &name : system.reactions)
        if (!contains(reactions, name))
            left.reactions.push_back(name);

    std::vector<const Reaction *> kept;
    for (const Reaction *reaction : system_checks::chosenReactions(model, left.reactions))
        if (reaction)
            kept.push_back(reaction);
    std::unordered_set<string> named;
    for (const Species &species : speciesMet(kept))
        named.insert(species.getName());

    // Driven species and their levels leave together, index by index.
    left.driven.clear();
    left.levels.clear();
    for (size_t i = 0; i < system.driven.size(); ++i) {
        if (named.count(system.driven[i]) == 0) {
            trimmed.undriven.push_back(system.driven[i]);
            continue;
        }
        left.driven.push_back(system.driven[i]);
        left.levels.push_back(system.levelsOf(i));
    }
    return trimmed;
}
