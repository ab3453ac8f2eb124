#pragma once

// The ranges the dialogs offer for values that are not rate constants (those
// are in model/constants.h); model files obey them too.
namespace value_ranges {

struct Range
{
    double minimum;
    double maximum;
};

// A species' initial concentration: the species dialogs' spin box.
inline constexpr Range kInitialValue{0.0, 99.99};
// A system's simulation and step times, in seconds: the system dialog.
inline constexpr Range kSimulationTime{5.0, 10000.0};
inline constexpr Range kStepTime{0.1, 10000.0};

} // namespace value_ranges
