#include "model/system_checks.h"

#include "model/constants.h"
#include "model/drive_schedule.h"
#include "model/identifier_rules.h"
#include "model/model.h"
#include "model/number_text.h"
#include "model/reaction.h"
#include "model/shown_text.h"
#include "model/species_use.h"
#include "model/system_request.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace system_checks {

namespace {

string seconds(double value)
{
    return narrow(numberText(value)) + " s";
}

// Each name that occurs more than once, once, where first repeated.
std::vector<string> repeated(const std::vector<string> &names)
{
    std::unordered_set<string> seen, told;
    std::vector<string> twice;
    for (const string &name : names)
        if (!seen.insert(name).second && told.insert(name).second)
            twice.push_back(name);
    return twice;
}

bool contains(const std::vector<string> &names, const string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

string quotedList(const std::vector<string> &names)
{
    string text;
    for (const string &name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

std::vector<const Reaction *> chosenReactions(const Model &model,
                                              const std::vector<string> &names)
{
    std::vector<const Reaction *> resolved;
    for (const string &name : names)
        resolved.push_back(model.findReaction(entityNameOf(name)));
    return resolved;
}

string systemNameProblem(const string &name)
{
    const string problem = identifier_rules::problem(name);
    if (problem.empty())
        return {};
    return "The system name cannot be used: " + problem;
}

string unknownReactionsProblem(const std::vector<string> &names,
                               const std::vector<const Reaction *> &resolved)
{
    std::vector<string> unknown;
    for (size_t i = 0; i < names.size(); ++i)
        if (i >= resolved.size() || !resolved[i])
            unknown.push_back(names[i]);
    if (unknown.empty())
        return {};
    return "No stored reaction has the name " + quotedList(unknown);
}

string drivenCountProblem(std::size_t driven_count)
{
    if (driven_count <= drive_schedule::kMaxDriven)
        return {};
    return "Too many variable species: " + std::to_string(driven_count) + " given, at most "
           + std::to_string(drive_schedule::kMaxDriven);
}

string timingProblem(double step_time, double simulation_time)
{
    const std::pair<const char *, double> times[] = {{"The simulation time ", simulation_time},
                                                     {"The step time ", step_time}};
    for (const auto &[what, value] : times) {
        if (!std::isfinite(value))
            return what + seconds(value) + " is not a finite number";
        if (value <= 0.0)
            return what + seconds(value) + " is not positive";
    }
    if (step_time >= simulation_time)
        return "The step time " + seconds(step_time) + " is not smaller than the simulation time "
               + seconds(simulation_time);
    const double samples = std::floor(simulation_time / step_time) + 1.0;
    if (samples > kMaxSamples)
        return "The step time " + seconds(step_time) + " would take "
               + narrow(numberText(samples)) + " samples of the simulation time "
               + seconds(simulation_time) + ", more than "
               + narrow(numberText(kMaxSamples));
    return {};
}

string driveProblem(std::size_t driven_count, double simulation_time)
{
    if (driven_count == 0)
        return {};
    // Beyond a few thousand halvings every finite time is 0 anyway.
    const int halvings = int(std::min<std::size_t>(driven_count, 4096));
    const double interval = std::ldexp(simulation_time, -halvings);
    if (interval >= kDriveResolution)
        return {};
    return "The simulation time " + seconds(simulation_time) + " is too short for "
           + std::to_string(driven_count) + " driven species: their switches would lie "
           + seconds(interval) + " apart, less than the simulator's time resolution of "
           + seconds(kDriveResolution);
}

string formProblem(const drive_schedule::Levels &levels, const string &who)
{
    const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
    const struct
    {
        bool used;
        const char *what;
        double value;
        const value_ranges::Range &range;
        bool positive;
    } times[] = {{uses.start, "The start ", levels.start, value_ranges::kScheduleTime, false},
                 {uses.width, "The width ", levels.width, value_ranges::kScheduleTime, true},
                 {uses.period, "The period ", levels.period, value_ranges::kScheduleTime, true},
                 {uses.duty, "The duty ", levels.duty, value_ranges::kDuty, true}};
    for (const auto &t : times) {
        if (!t.used)
            continue;
        const string what = t.what + who;
        const string problem = value_ranges::rangeProblem(what, t.value, t.range);
        if (!problem.empty())
            return problem;
        if (t.positive && t.value <= t.range.minimum)
            return what + " is not above " + narrow(shortestText(t.range.minimum));
        if (&t.range == &value_ranges::kDuty && t.value >= t.range.maximum)
            return what + " is not below " + narrow(shortestText(t.range.maximum));
    }
    return {};
}

string scheduleProblem(const string &species, const drive_schedule::Levels &levels,
                       double simulation_time)
{
    using drive_schedule::Form;
    if (levels.form == Form::Counting)
        return {};
    const string who = "The schedule of driven species \"" + shown_text::shown(species) + "\"";
    if (levels.start > 0.0 && levels.start < kDriveResolution)
        return who + " would first change at " + seconds(levels.start)
               + ", before the simulator's time resolution of " + seconds(kDriveResolution);
    const double count = drive_schedule::switchCount(levels, simulation_time);
    if (count > drive_schedule::kMaxSwitches)
        return who + " would switch " + narrow(numberText(count)) + " times in the simulation time "
               + seconds(simulation_time) + ", more than "
               + narrow(numberText(drive_schedule::kMaxSwitches));
    // A drive that never changes within the run is no drive: the outputs
    // would have nothing to state of it.
    if (drive_schedule::schedule(1, simulation_time, {levels}).front().corners.size() < 2)
        return who + " would not change within the simulation time "
               + seconds(simulation_time);
    // The gaps as the waveform computes its corners: the last square period's
    // are the narrowest.
    double from = levels.start;
    double to = levels.start + levels.width;
    switch (levels.form) {
    case Form::Counting:
    case Form::Step:
        return {};
    case Form::Pulse:
    case Form::Ramp:
        break;
    case Form::Square: {
        const double periods = std::max(0.0, count / 2.0 - 1.0);
        from = levels.start + periods * levels.period;
        to = from + levels.duty * levels.period;
        const double next = levels.start + (periods + 1.0) * levels.period;
        if (next - to < kDriveResolution)
            return who + " would fall back and rise again within " + seconds(next - to)
                   + ", less than the simulator's time resolution of "
                   + seconds(kDriveResolution);
        break;
    }
    }
    if (to - from < kDriveResolution)
        return who + " would change and change back within " + seconds(to - from)
               + ", less than the simulator's time resolution of " + seconds(kDriveResolution);
    return {};
}

// The synthesis entity states its messenger RNA's loss as a resistance of
// 1/rate, which no simulator elaborates at a rate of 0.
string messengerLossProblem(const std::vector<const Reaction *> &reactions)
{
    std::vector<string> lossless;
    const char *key = "";
    for (const Reaction *reaction : reactions) {
        if (!hasMessenger(*reaction))
            continue;
        const std::vector<constants::Constant> &table = constantTableOf(reaction->type);
        const std::vector<constants::GenericValue> values =
            constants::genericValues(table, reaction->constants);
        for (size_t i = 0; i < table.size() && i < values.size(); ++i)
            if (table[i].loss == constants::LossOf::Messenger && values[i].value == 0.0) {
                lossless.push_back(reaction->name);
                key = table[i].key;
            }
    }
    if (lossless.empty())
        return {};
    return "The messenger RNA of " + quotedList(lossless) + " would never be lost (" + key
           + " 0): the design states that loss as a resistance of 1/" + key
           + ", which no simulator elaborates at 0";
}

string strangersProblem(const std::vector<const Reaction *> &reactions,
                        const std::vector<string> &driven)
{
    std::unordered_set<string> members;
    for (const Species &species : speciesMet(reactions))
        members.insert(species.getName());
    std::vector<string> strangers;
    for (const string &name : driven)
        if (members.count(name) == 0)
            strangers.push_back(name);
    if (strangers.empty())
        return {};
    return "Variable species that no chosen reaction names: " + quotedList(strangers);
}

string repeatedReactionsProblem(const std::vector<string> &names)
{
    const std::vector<string> twice = repeated(names);
    if (twice.empty())
        return {};
    return "Reactions chosen more than once: " + quotedList(twice);
}

string repeatedDrivenProblem(const std::vector<string> &driven)
{
    const std::vector<string> twice = repeated(driven);
    if (twice.empty())
        return {};
    return "Variable species chosen more than once: " + quotedList(twice);
}

std::vector<LossClaim> lossClaims(const std::vector<const Reaction *> &reactions,
                                  const std::vector<string> &driven)
{
    std::vector<LossClaim> claims;
    for (const Reaction *reaction : instanceOrder(reactions)) {
        // A general reaction states its losses as reactions of their own.
        if (traitsOf(reaction->type).general)
            continue;
        const string product = reaction->product.getName();
        if (contains(driven, product))
            continue;
        const ProductLoss loss = productLoss(*reaction);
        claims.push_back({product, reaction->name, loss.key, loss.rate});
    }
    return claims;
}

string lossRateProblem(const std::vector<LossClaim> &claims)
{
    std::vector<string> products;
    std::unordered_map<string, std::vector<const LossClaim *>> by_product;
    for (const LossClaim &claim : claims) {
        auto &same = by_product[claim.product];
        if (same.empty())
            products.push_back(claim.product);
        same.push_back(&claim);
    }
    string report;
    for (const string &product : products) {
        const std::vector<const LossClaim *> &same = by_product[product];
        const double first = same.front()->rate;
        bool differ = false;
        string stated;
        for (const LossClaim *claim : same) {
            differ = differ || claim->rate != first;
            stated += (stated.empty() ? "" : ", ") + claim->reaction + " (" + claim->key + " "
                      + realText(claim->rate) + ")";
        }
        if (differ)
            report += (report.empty() ? "" : "; ") + string("Species ") + product
                      + " would be lost at different rates by the reactions that make it: "
                      + stated;
    }
    return report;
}

string requestProblem(const Model &model, const SystemRequest &request)
{
    const std::vector<const Reaction *> resolved = chosenReactions(model, request.reactions);
    for (const string &problem :
         {systemNameProblem(request.name), unknownReactionsProblem(request.reactions, resolved),
          drivenCountProblem(request.driven.size())})
        if (!problem.empty())
            return problem;
    // The reactions are all known from here on.
    // Only counting species double the switches of those before them.
    std::size_t counting = 0;
    for (std::size_t i = 0; i < request.driven.size(); ++i)
        if (request.levelsOf(i).form == drive_schedule::Form::Counting)
            counting = i + 1;
    for (const string &problem :
         {timingProblem(request.step_time, request.simulation_time),
          driveProblem(counting, request.simulation_time), messengerLossProblem(resolved)})
        if (!problem.empty())
            return problem;
    for (std::size_t i = 0; i < request.driven.size(); ++i) {
        const string problem =
            scheduleProblem(request.driven[i], request.levelsOf(i), request.simulation_time);
        if (!problem.empty())
            return problem;
    }
    return {};
}

string systemProblem(const Model &model, const SystemRequest &request)
{
    const string request_problem = requestProblem(model, request);
    if (!request_problem.empty())
        return request_problem;
    const std::vector<const Reaction *> chosen = chosenReactions(model, request.reactions);
    for (const string &problem :
         {strangersProblem(chosen, request.driven), repeatedReactionsProblem(request.reactions),
          repeatedDrivenProblem(request.driven),
          lossRateProblem(lossClaims(chosen, request.driven))})
        if (!problem.empty())
            return problem;
    return {};
}

} // namespace system_checks
