#pragma once

#include "model/constants.h"

#include <QtGlobal>

#include <vector>

// The kind of a reaction. A header of its own so that the SBML reader, which
// sees libsbml's own Reaction class, can name a kind without the model's.
enum ReactionType : qint32 {
    ComplexationType = 1,
    SynthesisType = 2,
};

// The rate constants a reaction of that kind keeps, in its dialog's order.
const std::vector<constants::Constant> &constantTableOf(ReactionType type);
