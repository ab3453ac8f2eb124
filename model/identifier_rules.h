#pragma once

#include "model/narrow_string.h"

// What any species, reaction or system name must be: names become identifiers
// and file names in every output, so they keep to the strictest shape the
// outputs take (a basic identifier), fit the file system, are compared without
// regard to letter case, and stay clear of the names an output declares itself.
namespace identifier_rules {

// The longest name, in characters. The longest file name made from names
// joins three of them (a reaction's microRNA resistor) with 18 more
// characters, and must fit the 255 bytes a file system takes.
const int kMaxNameLength = 64;

// Why `name` cannot name a species, a reaction or a system; empty when it can.
string problem(const string &name);

// The form under which names are compared (letter case ignored).
string folded(const string &name);

// True for a name an output reserves, in any case.
bool isReserved(const string &name);

// The names the outputs reserve, as their layer supplies them when the program
// is built: the list's text, its names in sections each headed by a line
// "[section]", and for each section why its names are taken.
struct ReservedSection {
    const char *heading;
    const char *reason;
};
struct ReservedList {
    const char *text;
    const ReservedSection *sections;
    int section_count;
};
const ReservedList &reservedList();

} // namespace identifier_rules
