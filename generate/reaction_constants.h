#pragma once

#include "model/reaction.h"

// The constants of a reaction that decide the form of its own entity, not
// only its instance's generic map.
namespace reaction_constants {

// Whether the complexation comes apart again: exactly when the test bench's
// generic map names km1, so the entity that declares it is the one written.
bool unbinds(const Reaction &reaction);

} // namespace reaction_constants
