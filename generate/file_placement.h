#pragma once

#include "model/narrow_string.h"

#include <utility>
#include <vector>

class FileTransaction;

namespace creation_manifest {
struct FolderLists;
}

// Where the files of one creation go among those of the other systems of
// its folder. A reaction or component file is shared by every system whose
// creation writes the same text under its name. A creation that would give
// such a file another text than a system whose list names it expects writes
// its own text under a name of its own (paths::systemOwnSource) and compiles
// that: no creation rewrites a file another system's design uses, whichever
// model the other system came from, and a model that shares nothing changed
// writes the same files as before. A file named after the system itself
// (its test bench, package, command file or netlist) that another system's
// list names cannot move: that is a refusal.
namespace file_placement {

struct Placement
{
    std::vector<std::pair<string, string>> moved; // a shared name, and the system's own
    string refusal; // why the system cannot be written here; empty when it can
};

// With the folder locked, so that `lists` and the files stay as read: moves
// the staged files of system `system` in `files` that would change a file
// another system's list names.
Placement place(FileTransaction &files, const string &system,
                const creation_manifest::FolderLists &lists);

} // namespace file_placement
