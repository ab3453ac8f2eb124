#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// The period and amplitude of a sustained oscillation in a sampled time course.
namespace analyse {

struct Oscillation
{
    double period = 0.0;    // mean time between the last peaks
    double amplitude = 0.0; // half the distance from trough to peak over the last period
    std::size_t peaks = 0;  // peaks the period is measured over
};

// From the samples after `from`: peaks are local maxima, each timed by the
// parabola through it and its neighbours. An oscillation needs at least three
// peaks whose heights and spacings agree to `agreement` (a share), so a
// damped ringing or a drift is not one.
std::optional<Oscillation> oscillationOf(const std::vector<double> &times,
                                         const std::vector<double> &values, double from,
                                         double agreement = 0.02);

} // namespace analyse
