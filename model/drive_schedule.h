#pragma once

#include <cstddef>
#include <vector>

// The test bench's drive of the variable species: they count in binary over
// the simulation time, the first species being the most significant bit.
// Species k (from 1) of n toggles every sim_time/2^k, starting at its
// starting level. The test-bench writer and the simulation both follow this
// one schedule.
namespace drive_schedule {

// The concentrations a driven species is held at while its signal is '0'
// (low) or '1' (high), and the level it starts at.
struct Levels
{
    double low = 0.0;
    double high = 1.0;
    bool starts_high = false;

    bool operator==(const Levels &other) const
    {
        return low == other.low && high == other.high && starts_high == other.starts_high;
    }
    bool operator!=(const Levels &other) const { return !(*this == other); }
};

// Each driven species doubles the switches of the last one's waveform; more
// than this many is refused.
constexpr std::size_t kMaxDriven = 16;

struct Switch
{
    double time; // seconds
    bool on;     // high from here on
};

struct Waveform
{
    // The first entry is the start, at its starting level at time 0; then
    // each switch in time order.
    std::vector<Switch> switches;
    Levels levels;

    // The level at time t; a switch takes effect at its own time.
    double levelAt(double t) const;
    // The concentration of a signal value.
    double level(bool on) const { return on ? levels.high : levels.low; }
};

// One waveform per driven species, in the order the species are driven;
// `levels` gives each its levels in the same order, and a species past its
// end takes the default ones.
std::vector<Waveform> schedule(std::size_t driven_count, double sim_time,
                               const std::vector<Levels> &levels = {});

} // namespace drive_schedule
