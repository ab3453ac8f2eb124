#pragma once

// The ranges the dialogs offer for values that are not rate constants (those
// are in model/constants.h); model files obey them too.
namespace value_ranges {

struct Range
{
    double minimum;
    double maximum;
    int decimals; // the dialog's precision
};

// A species' initial concentration: the species dialogs' spin box.
inline constexpr Range kInitialValue{0.0, 99.99, 2};
// A system's simulation and step times, in seconds: the system dialog.
inline constexpr Range kSimulationTime{5.0, 10000.0, 0};
inline constexpr Range kStepTime{0.1, 10000.0, 2};
// What the system dialog offers first.
inline constexpr double kDefaultSimulationTime = 1000.0;
inline constexpr double kDefaultStepTime = 0.1;

} // namespace value_ranges
