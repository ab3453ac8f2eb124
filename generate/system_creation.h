#pragma once

#include "model/narrow_string.h"

#include <vector>

class Model;
class Reaction;
struct SystemRequest;

// The answer of a system creation: whether every file of the system was
// written; when not, why it was refused before writing, or which files
// could not be written (the writers report those on the standard error stream
// as they fail).
struct CreationResult
{
    bool written = false;
    std::vector<string> reasons;
    std::vector<string> failed_paths;
};

// The simulator counts time in whole femtoseconds: drive switches closer
// together than this would fall on one instant, the first of them at 0.
inline constexpr double kDriveResolution = 1e-15; // seconds

// Why the test bench cannot drive `driven_count` species over
// `simulation_time` seconds with switch times that are distinct and positive;
// empty when it can (always without driven species). The last driven species
// switches every simulation_time / 2^driven_count.
string driveProblem(size_t driven_count, double simulation_time);

// Writes the whole design of one system of `model` as `request` asks:
// checks first, then the reaction, component and system files.
CreationResult createSystem(const Model &model, const SystemRequest &request);

// Writes the simulator command file of system `system`; answers whether it
// could be written.
bool writeCommandFile(const string &system, const std::vector<const Reaction *> &reactions,
                      double step_time, double simulation_time);
