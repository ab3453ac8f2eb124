#pragma once

#include "model/narrow_string.h"

// Species, reaction and system names become VHDL-AMS identifiers and file
// names, so they follow VHDL's rules for basic identifiers and stay clear of
// the names the generated code declares itself.
namespace identifier_rules {

// The longest name, in characters. The longest file name made from names
// joins three of them (a reaction's microRNA resistor) with 18 more
// characters, and must fit the 255 bytes a file system takes.
const int kMaxNameLength = 64;

// Why `name` cannot name a species, a reaction or a system; empty when it can.
string problem(const string &name);

// The form under which VHDL-AMS compares identifiers (letter case ignored).
string folded(const string &name);

// True for a reserved word or a name the generated code declares, in any case.
bool isReserved(const string &name);

// The text of pattern_files/reserved_identifiers.txt, compiled in.
const char *reservedListText();

} // namespace identifier_rules
