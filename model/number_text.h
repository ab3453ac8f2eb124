#pragma once

#include "model/narrow_string.h"

#include <QString>

// A number as the species list and the generated files show it: at most six
// significant digits, the shorter of fixed and exponent notation, no trailing
// zeros.
QString numberText(double value);

// The shortest text that reads back as exactly `value`, as one would type
// it: plain from 1e-4 up to below 1e6 ("0.005", "10000"), with an exponent
// outside ("1e-6", "1.5e6", "2e9"). Messages quote the numbers they refuse
// and the ranges they name so.
QString shortestText(double value);

// The shortest decimal text that reads back as exactly `value` ("0.1",
// "0.123456789", "2", "1e-05"): every writer of the model's numbers prints
// them so, and a number typed comes out as typed.
string roundTripText(double value);

// roundTripText with a point in the mantissa ("2.0", "1.0e-05"), as a real
// literal needs, and 0 for -0.
string realText(double value);
