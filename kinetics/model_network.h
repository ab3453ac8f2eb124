#pragma once

#include "kinetics/network_builder.h"

class Model;
struct SystemRequest;

namespace kinetics {

// The system `request` asks of `model` as the preview reads it: the species
// in the order system creation lists them, each starting where the test bench
// would hold it (the stored species, else the copy of the first reaction
// naming it), and every reaction's constants from its dialog values. What
// system_checks refuses, this refuses in the same words.
SystemInput systemInputOf(const Model &model, const SystemRequest &request, QString *error);

// The network of that system, or the reason it cannot be built: whatever
// system_checks or buildNetwork refuses.
BuildResult networkOf(const Model &model, const SystemRequest &request);

} // namespace kinetics
