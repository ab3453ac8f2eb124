/*
 * Turns the design units of a system into a simulator command script that compiles the sources,
 * elaborates the system's entity and runs a transient analysis.
 */
#include "generate/design_units.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_fill.h"
#include "generate/system_creation.h"
#include "model/number_text.h"

#include <unordered_set>

namespace {

string compileLine(const string &source)
{
    return ".VHDL COMPILE LIBRARY=WORK SOURCE=" + source;
}

string timeText(double seconds)
{
    return roundTripText(seconds) + "s";
}

} // namespace

bool writeCommandFile(FileTransaction &files, const string &system,
                      const std::vector<DesignUnit> &units, double step_time,
                      double simulation_time)
{
    std::vector<string> lines{".VHDL SET KIND=AMS", "",
                              compileLine(paths::systemPackageSource(system))};
    // A component several files use is compiled once, where it is first met.
    std::unordered_set<string> listed;
    // A unit without listed_once skips the set, so it gets a line each time it appears and does
    // not hold back a later listed_once unit of the same entity.
    for (const DesignUnit &unit : units)
        if (!unit.listed_once || listed.insert(unit.entity).second)
            lines.push_back(compileLine(unit.source));
    // VHDL wants a unit analysed before those that refer to it, so the package leads and the test
    // bench closes the sources.
    lines.push_back(compileLine(paths::testBenchSource(system)));
    lines.push_back("");
    lines.push_back(".VHDL elaborate WORK." + naming::entity(system));
    lines.push_back(".Tran " + timeText(step_time) + " " + timeText(simulation_time));
    return writeLinesFile(files, paths::commandSource(system), lines);
}
