#pragma once

#include <QString>

// A number as the species list and the generated files show it: at most six
// significant digits, the shorter of fixed and exponent notation, no trailing
// zeros.
QString numberText(double value);
