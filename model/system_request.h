#pragma once

#include "model/narrow_string.h"

#include <QList>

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
};

// The request as the system dialog sends it: `timing` holds the step time,
// then the simulation time.
inline SystemRequest systemRequestFromDialog(const QString &name, const QStringList &reactions,
                                             const QStringList &driven,
                                             const QList<double> &timing)
{
    return {narrow(name), narrowAll(reactions), narrowAll(driven), timing.value(1),
            timing.value(0)};
}
