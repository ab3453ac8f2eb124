#include "model/drive_schedule.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>

namespace drive_schedule {

// A binary search: the last species of sixteen has 2^16 switches, looked up
// at every sample and every restart.
double Waveform::levelAt(double t) const
{
    const auto after = std::upper_bound(switches.begin(), switches.end(), t,
                                        [](double time, const Switch &s) { return time < s.time; });
    const bool on = after != switches.begin() ? std::prev(after)->on : levels.starts_high;
    return level(on);
}

std::vector<Waveform> schedule(std::size_t driven_count, double sim_time,
                               const std::vector<Levels> &levels)
{
    std::vector<Waveform> waveforms(driven_count);
    for (std::size_t n = 1; n <= driven_count; ++n) {
        Waveform &waveform = waveforms[n - 1];
        if (n <= levels.size())
            waveform.levels = levels[n - 1];
        const bool start = waveform.levels.starts_high;
        // sim_time/2^n is exact, so the switches fall on the same times
        // whatever order they are computed in.
        const double step = sim_time / std::ldexp(1.0, int(n));
        waveform.switches.push_back({0.0, start});
        for (std::uint64_t k = 1; sim_time > step * double(k); ++k)
            waveform.switches.push_back({step * double(k), (k % 2 == 1) != start});
    }
    return waveforms;
}

} // namespace drive_schedule
