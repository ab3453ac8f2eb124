#pragma once

#include "kinetics/rate_law.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class Model;
struct Reaction;

// A general reaction's rate law and what it does to each species, for every
// back end: the preview's network, the SBML export and the designs.
namespace kinetics {

// The law of a general reaction (model/reaction.h states each form), its
// species read through `state_of`: the reaction's constants named by the
// reaction and their generic (kf, kr, V, Km, n), model parameters and
// compartment volumes by their name with owner "".
Law generalLaw(const Model &model, const Reaction &reaction,
               const std::function<std::size_t(const std::string &species)> &state_of);

// How fast one species changes per unit of the law: its net stoichiometry
// (products minus reactants) times the reaction's volume over its own.
struct SpeciesChange
{
    std::string species;
    int stoichiometry = 0; // net, never 0
    double factor = 0.0;   // stoichiometry * V_reaction / V_species
};
std::vector<SpeciesChange> generalChanges(const Model &model, const Reaction &reaction);

// The volume of the reaction's compartment: of its first reactant, else of
// its first product.
double reactionVolume(const Model &model, const Reaction &reaction);

} // namespace kinetics
