#pragma once

#include "model/drive_schedule.h"
#include "model/narrow_string.h"

#include <vector>

// What the user asks for when creating a system: the model remembers the
// latest request of each system name, model files store it, and system
// creation, the preview and SBML export read it.
struct SystemRequest
{
    string name;
    std::vector<string> reactions;   // reaction names, in the user's order
    std::vector<string> driven;      // species the test bench drives
    double simulation_time = 0.0;    // seconds
    double step_time = 0.0;          // seconds
    // The levels and schedule of each driven species, in the order of
    // `driven`; the model keeps one entry for each, and a request may leave
    // the defaults (counting between 0 and 1) out.
    std::vector<drive_schedule::Levels> levels = {};

    // The levels of driven species i.
    drive_schedule::Levels levelsOf(size_t i) const
    {
        return i < levels.size() ? levels[i] : drive_schedule::Levels{};
    }
};
