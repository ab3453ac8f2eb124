#pragma once

#include "model/narrow_string.h"
#include "model/drive_schedule.h"
#include "model/value_ranges.h"

#include <cstddef>
#include <vector>

class Model;
struct Reaction;
struct SystemRequest;

// What makes a system request unusable whatever is done with it afterwards:
// design generation, the preview and the SBML export all refuse it, in these
// words. Each check answers why, or nothing (an empty text) when it passes.
namespace system_checks {

// The simulator counts time in whole femtoseconds: drive switches closer
// together than this would fall on one instant, the first of them at 0.
inline constexpr double kDriveResolution = 1e-15; // seconds

// The most samples a system may ask for, what bounds a run's length at a
// given step: the preview's table and the netlist's sample clock hold one
// entry a sample, and at this count a table of a few thousand columns still
// fits the table's limit (kinetics::kMaxTableValues).
inline constexpr double kMaxSamples = 100001.0;

// The names quoted and separated by commas, as the answers list them.
string quotedList(const std::vector<string> &names);

// The stored reaction of each name, nullptr where none has it.
std::vector<const Reaction *> chosenReactions(const Model &model,
                                              const std::vector<string> &names);

// The system's name becomes identifiers and file names.
string systemNameProblem(const string &name);

// `resolved` is chosenReactions(names).
string unknownReactionsProblem(const std::vector<string> &names,
                               const std::vector<const Reaction *> &resolved);

// The test bench counts through the driven species in binary.
string drivenCountProblem(std::size_t driven_count);

// Both times finite and positive, the step shorter than the simulation, at
// most kMaxSamples samples.
string timingProblem(double step_time, double simulation_time);

// Why the test bench cannot drive `driven_count` species over
// `simulation_time` seconds with switch times that are distinct and positive
// (always fine without driven species). The last driven species switches
// every simulation_time / 2^driven_count.
string driveProblem(std::size_t driven_count, double simulation_time);

// Why the times of a drive's form cannot be kept, `who` naming the species
// ("of driven species \"X\""): each it reads within its range, a width and a
// period longer than 0, a duty strictly between 0 and 1.
string formProblem(const drive_schedule::Levels &levels, const string &who);

// Why the schedule `levels` of driven species `species` cannot be followed
// over `simulation_time` seconds: more than drive_schedule::kMaxSwitches
// switches, no change within the run, or corners that fall on one instant
// of the simulator. Counting schedules are driveProblem's.
string scheduleProblem(const string &species, const drive_schedule::Levels &levels,
                       double simulation_time);

// A synthesis whose messenger RNA loss rate is 0.
string messengerLossProblem(const std::vector<const Reaction *> &reactions);

// Driven species that none of the reactions names.
string strangersProblem(const std::vector<const Reaction *> &reactions,
                        const std::vector<string> &driven);

// A reaction named twice in one request.
string repeatedReactionsProblem(const std::vector<string> &names);

// A species driven twice in one request.
string repeatedDrivenProblem(const std::vector<string> &driven);

// One reaction stating the loss rate of its product.
struct LossClaim
{
    string product;
    string reaction;
    const char *key; // the constant as the dialog names it: dP, kdc
    double rate;     // per second
};

// The claims of the reactions on the products that are not driven, in the
// order the test bench places the reactions (instanceOrder).
std::vector<LossClaim> lossClaims(const std::vector<const Reaction *> &reactions,
                                  const std::vector<string> &driven);

// Products that their reactions would lose at different rates. The design
// states one loss per product, with every digit of its rate, so rates that
// differ at all are two rates.
string lossRateProblem(const std::vector<LossClaim> &claims);

// The checks on the request itself, in order: its name, unknown reactions,
// the number of driven species, the timing, the drive, messenger loss.
string requestProblem(const Model &model, const SystemRequest &request);

// Every check above, in order: the request's, then driven species outside
// it, repeated names and loss rates. The first problem found, or nothing.
string systemProblem(const Model &model, const SystemRequest &request);

} // namespace system_checks
