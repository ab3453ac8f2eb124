#pragma once

#include "model/narrow_string.h"

#include <unordered_map>
#include <utility>
#include <vector>

class Model;

// Each system creation leaves, beside its test bench, the list of the files
// it wrote ("S.files"), so that the next creation of the same system can
// remove those it no longer writes, and only those, whatever was renamed in
// between. A list read back is outside input: it may only name files of the
// output tree that a creation writes.
namespace creation_manifest {

// Whether `relative` (to the output folder) names a file of a kind that a
// system creation writes: a design file, a netlist or a list.
bool isWrittenByCreation(const string &relative);

// The list's file of system `system`, relative to the output folder.
string source(const string &system);

// The list's text for `files` (relative to the output folder).
string text(const std::vector<string> &files);

struct Reading
{
    bool present = false;       // the folder holds the list
    bool usable = false;        // and every line of it names a file a creation of the
                                // system writes (no other system's own files)
    std::vector<string> files;  // when usable
    string problem;             // when present and not usable
};

// The list of system `system` in `output`.
Reading read(const string &output, const string &system);

// The lists of an output folder, as a creation of `system` finds them: its
// own and every other system's, a system of another model's included.
struct FolderLists
{
    string output;
    Reading own;
    std::vector<std::pair<string, Reading>> others; // each system's name and list
    // The other systems the model remembers, or whose command file is
    // there, that have no list there: their files are not known.
    std::vector<string> unlisted;
    // Each file the usable lists of the others name, with those systems.
    std::unordered_map<string, std::vector<string>> named_by;
};

// Reads them; only their reading is trusted from then on, so the folder
// should stay locked until the creation publishes.
FolderLists readLists(const Model &model, const string &output, const string &system);

// Whether `relative` is a reaction or component file, which systems share.
bool isSharedFile(const string &relative);

// The other systems whose lists name `relative`. A system whose files are
// not known (its list cannot be used, or it has none) is taken to use every
// shared file of the folder.
std::vector<string> holders(const FolderLists &lists, const string &relative);

// What creating the system must remove, given the files the creation
// writes: what its last creation wrote and this one does not, except what
// the last creation of another system also wrote. Nothing when a list
// cannot be used, or when the files of another system the model remembers,
// or whose command file is in the folder, are not known. `notes` receives
// why a list was passed over.
std::vector<string> staleFiles(const FolderLists &lists, const string &system,
                               const std::vector<string> &written, std::vector<string> &notes);

} // namespace creation_manifest
