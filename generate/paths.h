#pragma once

#include "model/narrow_string.h"

// Every path the program reads or writes is formed here, with the
// platform's own separator. The design's files are named relative to the
// output folder, as the command file names them.
namespace paths {

extern const char *const kPatternDir;    // "pattern_files", in the working directory
extern const char *const kGeneratedDir;  // "generated_files", in the working directory
extern const char *const kReactionsDir;  // "Reactions", under the output folder
extern const char *const kComponentsDir; // "ResandCap", under the output folder
extern const char *const kSpiceDir;      // "Spice", under the output folder

// `first` and `second` joined by the native separator.
string join(const string &first, const string &second);

// The entity file of a reaction whose file name (without extension) is given.
string reactionSource(const string &file_name);
// The file of the component entity of that name.
string componentSource(const string &entity_name);
// The system-level files of the system named `system_name`.
// The natures package of the system named `system_name`, a file of its own
// so that creating another system never changes it: "S_pkg.vhd".
string systemPackageSource(const string &system_name);
string testBenchSource(const string &system_name);
string commandSource(const string &system_name);
// The SPICE netlist of the system: "Spice/S.cir".
string spiceNetlist(const string &system_name);

// The file that holds system `system_name`'s own text of a reaction or
// component file `source`, where another system's design uses another text
// under that name: "Reactions/R.S.vhd" for "Reactions/R.vhd". No name of
// the naming scheme holds a dot, so only that system writes such a file.
string systemOwnSource(const string &source, const string &system_name);

} // namespace paths
