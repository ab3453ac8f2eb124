#pragma once

#include "model/narrow_string.h"

// The component files under generated_files/ResandCap, each named after the
// component entity it holds and filled from the given pattern. Each answers
// whether its output could be opened.
namespace component_files {

bool writeResistor(const string &pattern, const string &entity_name, const string &nature);

bool writeCapacitor(const string &pattern, const string &entity_name, const string &nature);

// The extra texts fit the variable-resistor pattern: `terminals` closes the
// main port declaration and adds one per sensed species, `concentration` is
// a sum ending in "+".
bool writeVariableResistor(const string &pattern, const string &entity_name,
                           const string &nature, const string &terminals,
                           const string &quantities, const string &concentration);

} // namespace component_files
