#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The test bench's drive of the variable species. Each follows a signal of
// two values, '0' (its low level) and '1' (its high level), in one of a few
// forms. The oldest form, counting, makes the driven species count in binary
// over the simulation time, the first species being the most significant
// bit: species k (from 1) of n toggles every sim_time/2^k. The test-bench
// writer, the preview, the netlist and the SBML export all follow the
// waveform `schedule` computes.
namespace drive_schedule {

enum class Form {
    Counting, // toggles every sim_time/2^k, k the species' place among the driven
    Step,     // '1' from `start` on
    Pulse,    // '1' from `start` for `width`
    Square,   // '1' for `duty` of each `period`, the first from `start`
    Ramp,     // from low at `start` to high in `width`, linearly
};

// The times a form reads; the others are kept at their defaults.
struct FormFields
{
    bool start = false;
    bool width = false;
    bool period = false;
    bool duty = false;
};
FormFields fieldsOf(Form form);

// The form's word in model files and on the command line: "counting",
// "step", "pulse", "square", "ramp".
const char *formName(Form form);
// The form of that word; false when none has it.
bool formNamed(const std::string &name, Form *form);
inline constexpr Form kForms[] = {Form::Counting, Form::Step, Form::Pulse, Form::Square,
                                  Form::Ramp};

// The concentrations a driven species is held at while its signal is '0'
// (low) or '1' (high), whether the signal starts at '1' (so a step or a ramp
// goes from high to low), and the form of its schedule with its times.
struct Levels
{
    double low = 0.0;
    double high = 1.0;
    bool starts_high = false;
    Form form = Form::Counting;
    double start = 0.0;  // seconds: step, pulse, square, ramp
    double width = 0.0;  // seconds: how long a pulse stays, how long a ramp takes
    double period = 0.0; // seconds: square
    double duty = 0.5;   // square: the share of each period at the other level

    bool operator==(const Levels &other) const
    {
        return low == other.low && high == other.high && starts_high == other.starts_high
               && form == other.form && start == other.start && width == other.width
               && period == other.period && duty == other.duty;
    }
    bool operator!=(const Levels &other) const { return !(*this == other); }
};

// Each driven species doubles the switches of the last one's waveform; more
// than this many is refused.
constexpr std::size_t kMaxDriven = 16;
// The most switches one waveform may have: as many as the last counting
// species of sixteen has, about.
constexpr double kMaxSwitches = 65536.0;

struct Switch
{
    double time; // seconds
    bool on;     // high from here on
};

// A corner of a waveform: the level is linear between consecutive corners,
// and two corners at one time are a jump from the first's level to the
// second's.
struct Corner
{
    double time; // seconds
    double level;
};

struct Waveform
{
    // Counting only: the first entry is the start, at its starting level at
    // time 0; then each switch in time order. The counting writers keep
    // their own words for these.
    std::vector<Switch> switches;
    Levels levels;
    // Every form: from time 0, in time order; after the last, its level
    // holds. Those past the simulation time are left out but for the end of
    // a ramp that crosses it.
    std::vector<Corner> corners;

    // The level at time t; a jump takes effect at its own time.
    double levelAt(double t) const;
    // How fast the level changes just after time t.
    double slopeAfter(double t) const;
    // Whether the level ever changes other than by jumps.
    bool ramps() const;
    // The concentration of a signal value.
    double level(bool on) const { return on ? levels.high : levels.low; }
};

// One waveform per driven species, in the order the species are driven;
// `levels` gives each its levels and form in the same order, and a species
// past its end takes the default ones.
std::vector<Waveform> schedule(std::size_t driven_count, double sim_time,
                               const std::vector<Levels> &levels = {});

// How many switches the non-counting form `levels` makes in (0, sim_time),
// counted before any is made: a square wave's count grows with the time.
double switchCount(const Levels &levels, double sim_time);

} // namespace drive_schedule
