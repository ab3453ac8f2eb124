#pragma once

#include "model/narrow_string.h"

#include <vector>

struct Reaction;

// An identifier that a generated unit declares, with what it names. The
// package, the library WORK and the test bench are all visible at once in the
// test bench, so one identifier must not name two different things there;
// nor may one within a reaction's entity or component.
struct Declaration
{
    string identifier;
    string what;
    // Declared once per entry of the request: two equal entries are two
    // declarations of it. Shared components are one unit however often named.
    bool per_entry = true;
};

// A design unit that a reaction's files put into the library WORK.
struct DesignUnit
{
    string entity;  // the entity name; a component's file bears it too
    string source;  // the file, relative to generated_files
    bool listed_once; // a component that more than one reaction may name
    string what;    // what the unit is, in words, for diagnostics
};

// The units of one reaction in the order they must be compiled: its
// components (its product's capacitor and resistor among them, which the
// test bench places), then its own entity.
std::vector<DesignUnit> reactionUnits(const Reaction &reaction);

// The capacitor component that stores species `x`, shared by every file
// that names it.
DesignUnit capacitorUnit(const string &x);
