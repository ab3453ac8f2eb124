#pragma once

#include "kinetics/network.h"
#include "model/reaction.h"

#include <string>
#include <vector>

// General reactions in the VHDL-AMS design and the SPICE netlist: neither is
// written yet, and these are the one place that says so.
namespace general_reactions {

// Why a design cannot hold these reactions; empty when none is general.
std::string designProblem(const std::vector<const Reaction *> &reactions);

// Why the netlist cannot hold this network; empty when no flux is general.
std::string netlistProblem(const kinetics::Network &network);

// The switches over the kinds reach a general reaction only past
// designProblem, which refuses it first.
[[noreturn]] void unwritten(const Reaction &reaction);

} // namespace general_reactions
