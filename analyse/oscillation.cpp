#include "analyse/oscillation.h"

#include <algorithm>
#include <cmath>

namespace analyse {

std::optional<Oscillation> oscillationOf(const std::vector<double> &times,
                                         const std::vector<double> &values, double from,
                                         double agreement)
{
    struct Peak
    {
        double time, height;
    };
    std::vector<Peak> peaks;
    const std::size_t n = std::min(times.size(), values.size());
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (times[i] < from || !(values[i] > values[i - 1]) || values[i] < values[i + 1])
            continue;
        // The vertex of the parabola through the three samples.
        const double h1 = times[i] - times[i - 1], h2 = times[i + 1] - times[i];
        const double d1 = (values[i] - values[i - 1]) / h1, d2 = (values[i + 1] - values[i]) / h2;
        const double curvature = (d2 - d1) / (h1 + h2);
        double t = times[i], height = values[i];
        if (curvature < 0.0) {
            const double slope_mid = d1 + curvature * h1; // slope at times[i]
            const double shift = -slope_mid / (2.0 * curvature);
            if (std::abs(shift) <= std::max(h1, h2)) {
                t += shift;
                height += slope_mid * shift + curvature * shift * shift;
            }
        }
        peaks.push_back({t, height});
    }
    if (peaks.size() < 3)
        return std::nullopt;
    // The last peaks, as many as agree with the last one.
    const std::size_t last = peaks.size() - 1;
    const double spacing = peaks[last].time - peaks[last - 1].time;
    std::size_t first = last;
    while (first > 0) {
        const double gap = peaks[first].time - peaks[first - 1].time;
        if (std::abs(gap - spacing) > agreement * spacing
            || std::abs(peaks[first - 1].height - peaks[last].height)
                   > agreement * std::abs(peaks[last].height))
            break;
        --first;
    }
    if (last - first < 2)
        return std::nullopt;
    Oscillation result;
    result.peaks = last - first + 1;
    result.period = (peaks[last].time - peaks[first].time) / double(last - first);
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i)
        if (times[i] >= peaks[last].time - result.period && times[i] <= peaks[last].time) {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
    high = std::max(high, peaks[last].height);
    if (!(high > low))
        return std::nullopt;
    result.amplitude = 0.5 * (high - low);
    return result;
}

} // namespace analyse
