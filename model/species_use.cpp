#include "model/species_use.h"

#include <algorithm>

namespace {

bool names(const std::vector<Species> &list, const string &species)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Species &s) { return s.getName() == species; });
}

} // namespace

// Species names in the model are compared byte for byte, as the Manager finds them.
QStringList reactionsUsing(const std::vector<std::unique_ptr<Reaction>> &reactions,
                           const string &species)
{
    QStringList users;
    for (const auto &reaction : reactions)
        if (reaction->getResult().getName() == species
            || names(reaction->getSpeciesIn(), species)
            || names(reaction->getSpeciesOptional(), species))
            users << widen(reaction->getName());
    return users;
}
