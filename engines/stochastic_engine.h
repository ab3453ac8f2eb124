#pragma once

#include "engines/engine.h"

namespace engines {

inline constexpr char kStochastic[] = "stochastic";

// One stochastic run of the network (analyse/stochastic.h): Gillespie's
// direct method, or tau-leaping, over molecule counts.
Engine stochasticEngine();

} // namespace engines
