#pragma once

#include "model/narrow_string.h"

// Every path the program reads or writes is formed here, relative to the
// working directory and with the platform's own separator.
namespace paths {

extern const char *const kPatternDir;    // "pattern_files"
extern const char *const kGeneratedDir;  // "generated_files"
extern const char *const kReactionsDir;  // "Reactions", under kGeneratedDir
extern const char *const kComponentsDir; // "ResandCap", under kGeneratedDir
extern const char *const kIconFile;      // "quarvel.ico", the program's icon

// `first` and `second` joined by the native separator.
string join(const string &first, const string &second);

string patternFile(const string &pattern_name);
// A file directly under generated_files (package, test bench, command file).
string generatedFile(const string &file_name);
// The entity file of a reaction whose file name (without extension) is given.
string reactionFile(const string &file_name);
// The file of the component entity of that name.
string componentFile(const string &entity_name);

// The system-level files of the system named `system_name`.
string packageFile();
string testBenchFile(const string &system_name);
string commandFile(const string &system_name);

// The directories the reaction and component files go into.
string reactionsDir();
string componentsDir();

// The same files as the command file names them: relative to generated_files.
string reactionSource(const string &file_name);
string componentSource(const string &entity_name);
string packageSource();
// The natures package of the system named `system_name`, a file of its own
// so that creating another system never changes it: "S_pkg.vhd".
string systemPackageSource(const string &system_name);
string testBenchSource(const string &system_name);

} // namespace paths
