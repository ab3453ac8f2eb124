#include "model/drive_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace drive_schedule {

namespace {

// The first corner later than t: a binary search, as the last counting
// species of sixteen has 2^16 switches, looked up at every sample and every
// restart.
std::vector<Corner>::const_iterator after(const std::vector<Corner> &corners, double t)
{
    return std::upper_bound(corners.begin(), corners.end(), t,
                            [](double time, const Corner &c) { return time < c.time; });
}

void countingSwitches(Waveform &waveform, std::size_t n, double sim_time)
{
    const bool start = waveform.levels.starts_high;
    // sim_time/2^n is exact, so the switches fall on the same times
    // whatever order they are computed in.
    const double step = sim_time / std::ldexp(1.0, int(n));
    waveform.switches.push_back({0.0, start});
    for (std::uint64_t k = 1; sim_time > step * double(k); ++k)
        waveform.switches.push_back({step * double(k), (k % 2 == 1) != start});
}

// The corners of a form before they are cut to the simulation time.
std::vector<Corner> formCorners(const Waveform &waveform, double sim_time)
{
    const Levels &l = waveform.levels;
    const double first = waveform.level(l.starts_high);
    const double other = waveform.level(!l.starts_high);
    std::vector<Corner> corners{{0.0, first}};
    const auto jump = [&corners](double t, double from, double to) {
        corners.push_back({t, from});
        corners.push_back({t, to});
    };
    switch (l.form) {
    case Form::Counting:
        for (std::size_t k = 1; k < waveform.switches.size(); ++k)
            jump(waveform.switches[k].time, waveform.level(waveform.switches[k - 1].on),
                 waveform.level(waveform.switches[k].on));
        break;
    case Form::Step:
        jump(l.start, first, other);
        break;
    case Form::Pulse:
        jump(l.start, first, other);
        jump(l.start + l.width, other, first);
        break;
    case Form::Square:
        // Each period's times from its own count, so no error adds up.
        for (std::uint64_t k = 0; l.period > 0.0 && double(k) <= kMaxSwitches; ++k) {
            const double rise = l.start + double(k) * l.period;
            if (!(rise < sim_time))
                break;
            jump(rise, first, other);
            jump(rise + l.duty * l.period, other, first);
        }
        break;
    case Form::Ramp:
        corners.push_back({l.start, first});
        corners.push_back({l.start + l.width, other});
        break;
    }
    return corners;
}

// Only the last corner at time 0 counts; past the simulation time only the
// end of a ramp that crosses it.
std::vector<Corner> cut(const std::vector<Corner> &corners, double sim_time)
{
    std::vector<Corner> kept;
    for (const Corner &c : corners) {
        if (!kept.empty() && c.time <= 0.0)
            kept.back() = c;
        else if (c.time < sim_time || kept.empty())
            kept.push_back(c);
        else {
            if (c.level != kept.back().level && c.time > kept.back().time)
                kept.push_back(c);
            break;
        }
    }
    return kept;
}

} // namespace

FormFields fieldsOf(Form form)
{
    switch (form) {
    case Form::Counting: return {};
    case Form::Step: return {true, false, false, false};
    case Form::Pulse: return {true, true, false, false};
    case Form::Square: return {true, false, true, true};
    case Form::Ramp: return {true, true, false, false};
    }
    return {};
}

const char *formName(Form form)
{
    switch (form) {
    case Form::Counting: return "counting";
    case Form::Step: return "step";
    case Form::Pulse: return "pulse";
    case Form::Square: return "square";
    case Form::Ramp: return "ramp";
    }
    return "";
}

bool formNamed(const std::string &name, Form *form)
{
    for (const Form f : kForms)
        if (name == formName(f)) {
            *form = f;
            return true;
        }
    return false;
}

double Waveform::levelAt(double t) const
{
    if (corners.empty())
        return level(levels.starts_high);
    const auto next = after(corners, t);
    if (next == corners.begin())
        return next->level;
    const auto at = std::prev(next);
    if (next == corners.end() || next->level == at->level)
        return at->level;
    return at->level + (next->level - at->level) * ((t - at->time) / (next->time - at->time));
}

double Waveform::slopeAfter(double t) const
{
    const auto next = after(corners, t);
    if (next == corners.begin() || next == corners.end())
        return 0.0;
    const auto at = std::prev(next);
    return (next->level - at->level) / (next->time - at->time);
}

bool Waveform::ramps() const
{
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (corners[i].time != corners[i - 1].time && corners[i].level != corners[i - 1].level)
            return true;
    return false;
}

std::vector<Waveform> schedule(std::size_t driven_count, double sim_time,
                               const std::vector<Levels> &levels)
{
    std::vector<Waveform> waveforms(driven_count);
    for (std::size_t n = 1; n <= driven_count; ++n) {
        Waveform &waveform = waveforms[n - 1];
        if (n <= levels.size())
            waveform.levels = levels[n - 1];
        if (waveform.levels.form == Form::Counting)
            countingSwitches(waveform, n, sim_time);
        waveform.corners = cut(formCorners(waveform, sim_time), sim_time);
    }
    return waveforms;
}

double switchCount(const Levels &levels, double sim_time)
{
    switch (levels.form) {
    case Form::Counting: return 0.0;
    case Form::Step: return 1.0;
    case Form::Pulse: return 2.0;
    case Form::Ramp: return 2.0;
    case Form::Square:
        if (!(levels.period > 0.0) || !(levels.start < sim_time))
            return 0.0;
        return 2.0 * std::ceil((sim_time - levels.start) / levels.period);
    }
    return 0.0;
}

} // namespace drive_schedule
