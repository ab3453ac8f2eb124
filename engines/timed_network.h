#pragma once

#include "engines/engine.h"

#include <optional>

namespace engines {

// `network` sampled on `schedule`: itself when the times agree, else a copy
// kept in `copy`.
const kinetics::Network &timedNetwork(const kinetics::Network &network, const Schedule &schedule,
                                      std::optional<kinetics::Network> &copy);

} // namespace engines
