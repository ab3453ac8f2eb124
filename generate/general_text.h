#pragma once

#include "generate/design_units.h"
#include "model/narrow_string.h"
#include "model/reaction.h"

#include <vector>

class Model;
struct DesignOutput;

// The VHDL-AMS of a general reaction: one entity, filled from its pattern,
// with a terminal per species it names (reactants, products, modifiers), its
// rate law as kinetics::generalLaw states it, and a through quantity per
// species it changes, carrying that species' share of the flux. It uses no
// components of its own; the test bench stores the species it changes.
namespace general_text {

inline constexpr const char *kPattern = "general_pattern.txt";

// "2 A + B -> C", "<->" when reversible, "0" for an empty side, then the
// modifiers: the reaction's scheme as the entity's comment states it.
string scheme(const Reaction &general);

// The generic clause: each constant the law reads (the reaction's own kf,
// kr, V, Km, n, the model's parameters and compartment volumes) with its
// value in the model; nothing when the law reads none.
string generics(const Model &model, const Reaction &general);
string terminals(const Reaction &general);
// The concentrations the law reads, then a flux per species it changes.
string quantities(const Reaction &general);
string equations(const Model &model, const Reaction &general);

// The species whose net stoichiometry (products minus reactants) is not 0,
// in the order the reaction names them: those the test bench stores.
std::vector<string> changedSpecies(const Reaction &general);

// "A_term => A_term" for every terminal, in the entity's port order.
std::vector<string> portAssociations(const Reaction &general);

// The names of the generics, known from the reaction alone: the form's
// constants, or the names an expression reads that are none of its species.
std::vector<string> genericNames(const Reaction &general);

// What the entity declares, a scope of its own.
std::vector<std::vector<Declaration>> declarationScopes(const Reaction &general);

// Answers whether the entity could be staged; it needs the model for the
// values of the parameters and the volumes.
bool writeEntity(DesignOutput &out, const Reaction &general, const Model &model);
std::vector<string> patternFiles(const Reaction &general);

} // namespace general_text
