#pragma once

#include "model/narrow_string.h"

struct DesignOutput;

// The component files under ResandCap, each named after the component
// entity it holds and filled from the given pattern. Each answers whether
// its output could be staged.
namespace component_files {

// The patterns the components are filled from.
inline constexpr const char *kResistorPattern = "resistor_pattern.txt";
inline constexpr const char *kCapacitorPattern = "capacitor_pattern.txt";
// The variable resistors: a microRNA's draw on a messenger RNA sums the
// microRNAs, a binding draw multiplies the bound partners.
inline constexpr const char *kVariableResistorPattern = "resistorvar_pattern.txt";
inline constexpr const char *kBindingResistorPattern = "resistorbind_pattern.txt";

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

// The binding draw of a complexation: like the variable resistor, but
// `partner_factors` ("*Ccomp_T...") multiplies the partners' concentrations.
bool writeBindingResistor(DesignOutput &out, const string &pattern, const string &entity_name,
                          const string &nature, const string &terminals,
                          const string &quantities, const string &partner_factors);

} // namespace component_files
