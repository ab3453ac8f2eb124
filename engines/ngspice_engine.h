#pragma once

#include "engines/engine.h"

namespace engines {

inline constexpr char kNgspice[] = "ngspice";

// ngspice over the system's SPICE circuit (spice/).
Engine ngspiceEngine();

} // namespace engines
