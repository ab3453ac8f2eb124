#pragma once

#include "model/narrow_string.h"
#include "model/species.h"

#include <vector>

// Text pieces shared by the synthesis and complexation entities.
namespace entity_text {

// "terminal X_term : X;" and a line end, for each species.
string terminalDeclarations(const std::vector<Species> &species);

// "quantity C_X across X_term to X_cell;" and a line end, for each species:
// its concentration, measured from its terminal to its cell reference.
string concentrationQuantities(const std::vector<Species> &species);

// A component instance up to its last port association, which the caller
// extends and closes with ");".
string instanceOpening(const string &label, const string &entity, const string &generic,
                       const string &terminal, const string &cell);

} // namespace entity_text
