#pragma once

#include "model/narrow_string.h"

// A VHDL real literal that reads back as exactly `value`: realText(), whose
// point in the mantissa keeps VHDL from reading "2" or "2e-05" as integer
// literals (which may not have a negative exponent).
string realLiteral(double value);
