#pragma once

#include "kinetics/network.h"

#include <cstddef>
#include <vector>

// Where a run of a network is sampled, and the concentration scale its
// absolute tolerances are shares of: the preview and the SPICE netlist read
// the same times and the same scale.
namespace kinetics {

// The largest concentration the network starts from or is driven to; 1 when
// all are zero.
double concentrationScale(const kinetics::Network &network);

// More samples than this, times the columns, is refused rather than kept
// (a run with a sample sink keeps none).
constexpr std::size_t kMaxTableValues = std::size_t(1) << 28;

// How many samples a run keeps, 0 for times that are not positive numbers.
double sampleCount(double step_time, double sim_time);
// The time of sample i: i times the step time as written in decimals, so
// that sample 3 of a 0.1 s step is 0.3 and not 3 times the double nearest 0.1.
class SampleClock
{
public:
    explicit SampleClock(double step_time);
    double timeOf(double i) const;

private:
    double step_time;
    // The step time is units / scale, both integers a double holds exactly
    // (scale a power of ten); scale is 0 when it is not such a decimal.
    double units = 0.0;
    double scale = 0.0;
};

// The sample times: every multiple of the step time up to the simulation
// time (a multiple that the division's rounding puts a hair beyond it counts);
// empty when there would be more than kMaxTableValues.
std::vector<double> sampleTimes(double step_time, double sim_time);

} // namespace kinetics
