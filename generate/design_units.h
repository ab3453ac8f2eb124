#pragma once

#include "model/narrow_string.h"

#include <vector>

struct Reaction;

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
