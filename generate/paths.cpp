/*
 * Builds names by plain concatenation without touching the disk: reaction, component and netlist
 * files go through join() into their subfolders, while the package, test bench and command files
 * stay at the top level.
 */
#include "generate/paths.h"

#include <QDir>

namespace paths {

const char *const kPatternDir = "pattern_files";
const char *const kGeneratedDir = "generated_files";
const char *const kReactionsDir = "Reactions";
const char *const kComponentsDir = "ResandCap";
const char *const kSpiceDir = "Spice";

namespace {
const char *const kVhdlExtension = ".vhd";
const char *const kCommandExtension = ".pat";
const char *const kSystemPackageSuffix = "_pkg";
const char *const kSpiceExtension = ".cir";
}

string join(const string &first, const string &second)
{
    // Nothing is checked or normalised: an empty `first` gives a path that starts with the
    // separator.
    return first + QDir::separator().toLatin1() + second;
}

string reactionSource(const string &file_name)
{
    return join(kReactionsDir, file_name + kVhdlExtension);
}

string componentSource(const string &entity_name)
{
    return join(kComponentsDir, entity_name + kVhdlExtension);
}

string systemPackageSource(const string &system_name)
{
    return system_name + kSystemPackageSuffix + kVhdlExtension;
}

string testBenchSource(const string &system_name)
{
    return system_name + kVhdlExtension;
}

string commandSource(const string &system_name)
{
    return system_name + kCommandExtension;
}

string spiceNetlist(const string &system_name)
{
    return join(kSpiceDir, system_name + kSpiceExtension);
}

string systemOwnSource(const string &source, const string &system_name)
{
    // The last dot splits the name: in "Reactions/R.vhd" it is at 11, so "S" lands between
    // "Reactions/R." and ".vhd". `source` must hold a dot, since substr(npos) throws
    // std::out_of_range.
    const size_t extension = source.rfind('.');
    return source.substr(0, extension) + "." + system_name + source.substr(extension);
}

} // namespace paths
