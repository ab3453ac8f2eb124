#pragma once

#include "model/narrow_string.h"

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

// What creating `system` in `output` must remove, given the files the
// creation writes: what its last creation wrote and this one does not,
// except what the last creation of another system also wrote. Nothing when
// a list cannot be used, or when a system `model` remembers, or one whose
// command file is in `output`, has none there (its files are not known). `notes` receives why a list was
// passed over.
std::vector<string> staleFiles(const Model &model, const string &system, const string &output,
                               const std::vector<string> &written, std::vector<string> &notes);

} // namespace creation_manifest
