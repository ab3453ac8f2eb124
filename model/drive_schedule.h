#pragma once

#include <cstddef>
#include <vector>

// The test bench's drive of the variable species: they count in binary over
// the simulation time, the first species being the most significant bit.
// Species k (from 1) of n toggles every sim_time/2^k, starting off. The
// test-bench writer and the simulation both follow this one schedule.
namespace drive_schedule {

// The concentration a driven species is held at while its signal is '1' or '0'.
constexpr double kOnLevel = 1.0;
constexpr double kOffLevel = 0.0;

// Each driven species doubles the switches of the last one's waveform; more
// than this many is refused.
constexpr std::size_t kMaxDriven = 16;

struct Switch
{
    double time; // seconds
    bool on;
};

struct Waveform
{
    // The first entry is the start, off at time 0; then each switch in time order.
    std::vector<Switch> switches;

    // The level at time t; a switch takes effect at its own time.
    double levelAt(double t) const;
};

// One waveform per driven species, in the order the species are driven.
std::vector<Waveform> schedule(std::size_t driven_count, double sim_time);

} // namespace drive_schedule
