#pragma once

#include "model/reaction.h"

// The constants of a reaction that decide the text of its own entity, not
// only its instance's generic map.
namespace reaction_constants {

// The generic's value (as the entity reads it) that the reaction gives it;
// the table's default when the reaction's list stops short of it.
double genericOf(const Reaction &reaction, const char *generic);

// Whether the complexation comes apart again: exactly when the test bench's
// generic map names km1, so the entity that declares it is the one written.
bool unbinds(const Reaction &reaction);

} // namespace reaction_constants
