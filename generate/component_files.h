#pragma once

#include "model/narrow_string.h"

struct DesignOutput;

// The component files under ResandCap, each named after the component
// entity it holds and filled from the given pattern. Each answers whether
// its output could be staged.
namespace component_files {

bool writeResistor(DesignOutput &out, const string &pattern, const string &entity_name,
                   const string &nature);

bool writeCapacitor(DesignOutput &out, const string &pattern, const string &entity_name,
                    const string &nature);

// The extra texts fit the variable-resistor pattern: `terminals` closes the
// main port declaration and adds one per sensed species, `concentration` is
// a sum ending in "+".
bool writeVariableResistor(DesignOutput &out, const string &pattern,
                           const string &entity_name, const string &nature,
                           const string &terminals, const string &quantities,
                           const string &concentration);

} // namespace component_files
