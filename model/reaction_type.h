#pragma once

#include "model/constants.h"

#include <QtGlobal>

#include <vector>

// The kind of a reaction. A header of its own so that the SBML reader, which
// sees libsbml's own Reaction class, can name a kind without the model's.
enum ReactionType : qint32 {
    ComplexationType = 1,
    SynthesisType = 2,
    // Reactants and products with stoichiometry, modifiers and a rate law of
    // its own (model/reaction.h).
    GeneralType = 3,
};

// The largest stoichiometry of a general reaction's species.
inline constexpr int kMaxStoichiometry = 20;

// How a general reaction states its rate (model/reaction.h has the laws).
enum class RateForm : qint32 {
    MassAction = 0,
    MichaelisMenten = 1,
    Hill = 2,
    Expression = 3,
};

// Ends the program: a value outside the enumeration reached a switch over
// the kinds, which every reader refuses before.
[[noreturn]] void unknownKind(ReactionType type);

// The rate constants a reaction of that kind keeps, in its dialog's order.
const std::vector<constants::Constant> &constantTableOf(ReactionType type);

// What sets the kinds apart, stated once (model/reaction.cpp); every other
// place asks these rather than which kind it holds.
struct KindTraits
{
    const std::vector<constants::Constant> &(*table)();
    // A binding: draws on its inputs, and its product is none of them.
    bool binds;
    // A gene: activators, repressors and microRNAs, any of them empty (a
    // gene without regulators is constitutive), a product made through a
    // messenger RNA of its own unless the reaction is one-step.
    bool regulated;
    // Reactants and products with stoichiometry, modifiers, a rate form:
    // no single product, no product loss of its own.
    bool general;
};
const KindTraits &traitsOf(ReactionType type);
