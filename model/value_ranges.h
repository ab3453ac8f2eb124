#pragma once

#include "model/narrow_string.h"

// The ranges of values that are not rate constants (those are in
// model/constants.h). The model keeps values inside them; model files and
// the dialogs obey them too.
namespace value_ranges {

struct Range
{
    double minimum;
    double maximum;
    int decimals; // the dialog's precision
};

// A species' initial concentration.
inline constexpr Range kInitialValue{0.0, 1e6, 2};
// A compartment's volume, in litres; 0 is refused.
inline constexpr Range kVolume{0.0, 1e12, 6};
// A model parameter's value and range ends.
inline constexpr Range kParameterValue{-1e15, 1e15, 6};
// A system's simulation and step times, in seconds: the system dialog.
inline constexpr Range kSimulationTime{5.0, 10000.0, 0};
inline constexpr Range kStepTime{0.1, 10000.0, 2};
// What the system dialog offers first.
inline constexpr double kDefaultSimulationTime = 1000.0;
inline constexpr double kDefaultStepTime = 0.1;

// Why `value` cannot be `what` ("The initial value of species \"X\""): not
// finite, or outside minimum..maximum, the range named. Empty when it can.
string rangeProblem(const string &what, double value, double minimum, double maximum);
inline string rangeProblem(const string &what, double value, const Range &range)
{
    return rangeProblem(what, value, range.minimum, range.maximum);
}

} // namespace value_ranges
