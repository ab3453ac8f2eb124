#pragma once

#include "model/narrow_string.h"

// A VHDL real literal that reads back as exactly `value`: the float's
// shortest decimal text, with a point in the mantissa ("2.0", "1.0e-05").
// The values the user types are floats, so more digits would only show the
// float's binary rounding (0.07 rather than 0.0700000003).
string realLiteral(float value);
