#pragma once

#include "model/model.h"
#include "model/narrow_string.h"
#include "model/system_request.h"

#include <vector>

// A system with some of its reactions taken out. A driven species that no
// reaction left names stops being driven, and its levels go with it; every
// other driven species keeps its own levels.
struct TrimmedSystem
{
    SystemRequest system;
    // The driven species that stop being driven, in the system's order.
    std::vector<string> undriven;
    // No reaction is left: the system goes.
    bool emptied() const { return system.reactions.empty(); }
};

TrimmedSystem withoutReactions(const Model &model, const SystemRequest &system,
                               const std::vector<string> &reactions);
