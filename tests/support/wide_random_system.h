#pragma once

#include "model/constants.h"
#include "model/model.h"
#include "model/reaction_request.h"
#include "model/system_request.h"
#include "model/system_checks.h"
#include "model/value_ranges.h"

#include <QtGlobal>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace wide_random_system {

// A random model over the whole legal range, as a user who types any value
// the dialogs allow would make it: up to six activators, six repressors and
// six microRNAs on one gene, constitutive and one-step genes, bindings of two
// to six species, reversible or not, every constant drawn log-uniformly over
// its range and now and then at either end of it, Hill coefficients up to 20,
// and drive levels anywhere in range.
struct WideSystem
{
    Model model;
    SystemRequest request;
};

class Draw
{
public:
    explicit Draw(unsigned seed) : random(seed) {}

    int count(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random);
    }

    // A value of [minimum, maximum]: one in eight at each end (the lower end
    // only when it is allowed), else log-uniform from the smallest step the
    // dialog types (`decimals`), or from the minimum when that is larger.
    double inRange(double minimum, double maximum, int decimals, bool zero_allowed = true)
    {
        const int end = count(0, 7);
        if (end == 0 && (minimum > 0.0 || zero_allowed))
            return minimum;
        if (end == 1)
            return maximum;
        const double low = std::max(minimum, std::pow(10.0, -decimals));
        const double exponent =
            std::uniform_real_distribution<double>(std::log(low), std::log(maximum))(random);
        return std::min(maximum, std::max(minimum, std::exp(exponent)));
    }

    // A system refuses a messenger RNA that is never lost.
    double constant(const constants::Constant &c, bool has_messenger)
    {
        if (c.negated) // nr: the negative of a coefficient up to 20
            return -inRange(-c.maximum, -c.minimum, c.decimals);
        const bool never_lost = c.loss == constants::LossOf::Messenger && has_messenger;
        return inRange(c.minimum, c.maximum, c.decimals, !c.divisor && !never_lost);
    }

    std::mt19937 random;
};

inline WideSystem make(unsigned seed)
{
    Draw draw(seed);
    WideSystem made;
    const int species_count = draw.count(8, 24);
    std::vector<std::string> species;
    for (int i = 0; i < species_count; ++i) {
        species.push_back("W" + std::to_string(i));
        const value_ranges::Range range = value_ranges::kInitialValue;
        const double initial = draw.inRange(range.minimum, range.maximum, range.decimals);
        if (!made.model.addSpecies(species.back(), initial).empty())
            qFatal("species refused");
    }
    const auto distinct = [&](int n, std::set<std::string> &used) {
        std::vector<std::string> picked;
        while (int(picked.size()) < n && int(used.size()) < species_count) {
            const std::string &x = species[std::size_t(draw.count(0, species_count - 1))];
            if (used.insert(x).second)
                picked.push_back(x);
        }
        return picked;
    };
    // One loss rate for each product, as the model asks of every reaction making it.
    std::map<std::string, double> loss;
    std::set<std::string> in_system;
    const int reaction_count = draw.count(2, 8);
    for (int r = 0; r < reaction_count; ++r) {
        ReactionRequest request;
        request.name = "Q" + std::to_string(r);
        std::set<std::string> used;
        const bool synthesis = draw.count(0, 1) == 0;
        request.type = synthesis ? SynthesisType : ComplexationType;
        const auto &table = synthesis ? constants::synthesis() : constants::complexation();
        if (synthesis) {
            // Each role empty a quarter of the time, else one to six species.
            const auto role = [&] { return draw.count(0, 3) == 0 ? 0 : draw.count(1, 6); };
            request.inputs = distinct(role(), used);
            request.repressors = distinct(role(), used);
            request.one_step = draw.count(0, 2) == 0;
            if (!request.one_step)
                request.microRNA = distinct(role(), used);
            request.product = species[std::size_t(draw.count(0, species_count - 1))];
        } else {
            request.inputs = distinct(draw.count(2, 6), used);
            request.product = distinct(1, used).front();
        }
        for (const constants::Constant &c : table)
            request.constants.push_back(draw.constant(c, synthesis && !request.one_step));
        const std::size_t loss_at = std::size_t(&constants::productLoss(table) - table.data());
        if (!loss.emplace(request.product, request.constants[loss_at]).second)
            request.constants[loss_at] = loss.at(request.product);
        for (const auto *group : {&request.inputs, &request.repressors, &request.microRNA})
            in_system.insert(group->begin(), group->end());
        in_system.insert(request.product);
        made.request.reactions.push_back(request.name);
        const std::string refused = made.model.addReaction(request);
        if (!refused.empty())
            qFatal("reaction refused: %s", refused.c_str());
    }
    const std::vector<std::string> candidates(in_system.begin(), in_system.end());
    std::set<std::string> driven;
    for (int n = draw.count(0, 3); int(driven.size()) < std::min<int>(n, int(candidates.size()));)
        driven.insert(candidates[std::size_t(draw.count(0, int(candidates.size()) - 1))]);
    made.request.name = "Wide";
    made.request.driven.assign(driven.begin(), driven.end());
    const value_ranges::Range level = value_ranges::kInitialValue;
    for (std::size_t i = 0; i < made.request.driven.size(); ++i)
        made.request.levels.push_back(
            {draw.inRange(level.minimum, level.maximum, level.decimals),
             draw.inRange(level.minimum, level.maximum, level.decimals),
             draw.count(0, 1) == 1});
    const value_ranges::Range simulation = value_ranges::kSimulationTime, step =
                                                                    value_ranges::kStepTime;
    made.request.simulation_time =
        draw.inRange(simulation.minimum, simulation.maximum, simulation.decimals);
    // Every form of schedule, its times over their ranges; one the checks
    // refuse counts instead. A square wave keeps to a hundred periods.
    const value_ranges::Range time = value_ranges::kScheduleTime;
    const double sim_time = made.request.simulation_time;
    for (std::size_t i = 0; i < made.request.levels.size(); ++i) {
        drive_schedule::Levels &l = made.request.levels[i];
        l.form = drive_schedule::kForms[draw.count(0, 4)];
        const drive_schedule::FormFields uses = drive_schedule::fieldsOf(l.form);
        if (uses.start)
            l.start = draw.inRange(time.minimum, std::min(time.maximum, 2 * sim_time),
                                   time.decimals);
        if (uses.width)
            l.width = draw.inRange(1e-3, time.maximum, time.decimals, false);
        if (uses.period)
            l.period = draw.inRange(sim_time / 100.0, time.maximum, time.decimals, false);
        if (uses.duty)
            l.duty = draw.inRange(1e-3, 0.999, 3, false);
        if (!system_checks::scheduleProblem(made.request.driven[i], l, sim_time).empty()
            || !system_checks::formProblem(l, "").empty())
            l = {l.low, l.high, l.starts_high};
    }
    // No more samples than a system may take.
    made.request.step_time = draw.inRange(
        std::max(step.minimum, made.request.simulation_time / (system_checks::kMaxSamples - 1.0)),
        std::min(step.maximum, made.request.simulation_time / 2), step.decimals);
    return made;
}

} // namespace wide_random_system
