#pragma once

#include "engines/engine.h"

namespace engines {

inline constexpr char kPreview[] = "preview";

// The preview: CVODE over the network's equations (simulate/).
Engine previewEngine();

} // namespace engines
