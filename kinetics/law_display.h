#pragma once

#include "kinetics/network.h"
#include "kinetics/rate_law.h"

#include <cstddef>
#include <functional>
#include <string>

class Model;
struct Reaction;

// Rate laws and a network's equations as a reader sees them: species by
// name, constants by their names (a reaction's own as REACTION.key, a model
// parameter or compartment by its name), shares written out.
namespace kinetics {

std::string readableText(const Law &law, const std::function<std::string(std::size_t)> &species);

// The rate of each flux the reaction states, over its species' names: the
// general law; a synthesis' transcription; a complexation's binding (and
// unbinding when km1 is above 0). One text, the fluxes separated by "; ".
std::string reactionLawText(const Model &model, const Reaction &reaction);

// d[X]/dt of every integrated state, one line each, as Network::derivatives
// sums them, then the value of every constant the laws read; the held and
// driven states are listed as such.
std::string equationsText(const Network &network);

} // namespace kinetics
