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
// Neither solver bounds time itself (CVODE and ngspice count it in doubles);
// a run is bounded by its sample count (system_checks::kMaxSamples). The
// maximum, about 116 days, keeps a double's spacing of times below 2e-9 s,
// so every sample and switch time stays distinct and exact to eight digits
// of the shortest step. A VHDL-AMS simulator counting femtoseconds in 64
// bits reaches only 2^63 fs, about 9223 s: a longer test bench needs its
// simulator set to a coarser time resolution.
inline constexpr Range kSimulationTime{5.0, 1e7, 0};
inline constexpr Range kStepTime{0.1, 1e7, 2};
// A drive schedule's times (a start, a width, a period), in seconds, and a
// square wave's duty, the share of its period at the other level (both
// ends excluded: `positive` ranges take their minimum out).
inline constexpr Range kScheduleTime{0.0, kSimulationTime.maximum, 3};
inline constexpr Range kDuty{0.0, 1.0, 3};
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
