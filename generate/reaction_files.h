#pragma once

#include "generate/design_units.h"
#include "model/narrow_string.h"
#include "model/reaction.h"

#include <vector>

class Model;
struct DesignOutput;

// What the system writers ask of any reaction, whatever its kind: the one
// place that picks the kind's text.
namespace reaction_files {

// Writes the reaction's entity and the components it uses. A general
// reaction reads the model's parameters and volumes, so it needs `model`.
void write(DesignOutput &out, const Reaction &reaction, const Model *model = nullptr);

// The pattern files that writing the reaction fills.
std::vector<string> patternFiles(const Reaction &reaction);

// What the reaction's entity and each of its own components declare, one
// list a scope, for the collision check.
std::vector<std::vector<Declaration>> declarationScopes(const Reaction &reaction);

// The port of the reaction's entity that its product's terminal maps to;
// nullptr for a general reaction, which has a port per species instead.
const char *productPort(const Reaction &reaction);

// Whether the reaction's own components include its product's capacitor;
// otherwise the test bench writes it when it stores the product.
bool writesProductCapacitor(const Reaction &reaction);

} // namespace reaction_files
