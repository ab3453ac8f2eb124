#pragma once

#include "backends/back_end.h"
#include "kinetics/network.h"

#include <optional>

namespace backends {

// The network of the subject's system, or nothing with the reason in `error`.
std::optional<kinetics::Network> networkOf(const Subject &subject, QString *error);

} // namespace backends
