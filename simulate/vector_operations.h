#pragma once

#include <sundials/sundials_nvector.h>

// CVODE spends most of a large network's run in its vector operations, and
// the serial vector's library as Debian builds it runs them unoptimised.
// These are the same operations compiled here, fused ones included, so that
// one output interpolation is one pass over the states instead of one per
// history vector.
namespace simulate {

// Puts this program's operations into a serial vector; every clone the
// solver makes of it inherits them.
void useOwnOperations(N_Vector serial);

} // namespace simulate
