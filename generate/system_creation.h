#pragma once

#include "generate/folders.h"
#include "model/narrow_string.h"

#include <functional>
#include <vector>

class FileTransaction;
class Model;
struct Reaction;
struct DesignUnit;
struct SystemRequest;

// The answer of a system creation: whether every file of the system was
// written. When not, nothing was changed, and `reasons` says why: either why
// the request was refused before writing, or which files failed and why
// (the writers also report those on the standard error stream, as they
// fail, and `failed_paths` lists them).
struct CreationResult
{
    bool written = false;
    std::vector<string> reasons;
    std::vector<string> failed_paths;
    string folder;                // the output folder, once written
    std::vector<string> removed;  // files of the system's earlier creation, relative to it
};

// Writes the whole design of one system of `model` as `request` asks, with
// the patterns of `folders.patterns`, into `folders.output`: checks first,
// then every file of the system, published all together or not at all.
// Once the files are staged, the output folder stays locked until the
// publish: the files are placed among those of the other systems there
// (file_placement.h), and the same publish removes the files that the system's earlier creation
// wrote and this one does not (creation_manifest.h), and writes the list of
// this creation's files.
CreationResult createSystem(const Model &model, const SystemRequest &request,
                            const Folders &folders);

// Why `request` cannot make a usable system of `model`: what system_checks
// refuses of any use of it, and what only its files and code would get
// wrong (files of an earlier system it would overwrite, names that collide
// in the generated code); empty when it can. Reads and writes no file.
std::vector<string> checkSystem(const Model &model, const SystemRequest &request);

// Stages the simulator command file of system `system`, compiling `units`
// (System::designUnits) in their order; answers whether it could be staged.
bool writeCommandFile(FileTransaction &files, const string &system,
                      const std::vector<DesignUnit> &units, double step_time,
                      double simulation_time);

// For tests of concurrent creations only: `hook` runs in every later
// creation of this process once it has worked out what it publishes, with
// the output folder locked, right before the publish. Empty: none.
void setBeforePublishHook(std::function<void()> hook);
