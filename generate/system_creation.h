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

// Writes the whole design of one system of `model` as `request` asks:
// checks first, then the reaction, component and system files.
CreationResult createSystem(const Model &model, const SystemRequest &request);

// Why `request` cannot make a usable system of `model` (its name, unknown
// reactions, too many driven species, driven species outside it, names that
// collide in the generated code); empty when it can. Reads and writes no file.
std::vector<string> checkSystem(const Model &model, const SystemRequest &request);

// Writes the simulator command file of system `system`; answers whether it
// could be written.
bool writeCommandFile(const string &system, const std::vector<const Reaction *> &reactions,
                      double step_time, double simulation_time);
