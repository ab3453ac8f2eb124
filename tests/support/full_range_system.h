#pragma once

#include "model/constants.h"
#include "model/model.h"
#include "model/reaction_request.h"
#include "model/system_request.h"
#include "model/value_ranges.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// Random models as a user who types any legal value makes them: every
// constant, initial value and drive level drawn log-uniformly over the whole
// range the model allows, and at the range's ends; Hill coefficients over
// their whole range; up to four regulators of each role, every form of both
// kinds (constitutive, one-step, basal, microRNA rate, messenger start,
// reversible bindings, drive levels). Every species the model holds takes
// part in its one system, so the system's SBML names them all.
namespace full_range {

struct RandomSystem
{
    Model model;
    SystemRequest request;
};

class Draw
{
public:
    explicit Draw(unsigned seed) : random(seed) {}

    int count(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    bool chance(double p) { return uniform(0.0, 1.0) < p; }

    // Log-uniform over [low, high] with low > 0.
    double logUniform(double low, double high)
    {
        return std::exp(uniform(std::log(low), std::log(high)));
    }

    // A value of [minimum, maximum]: an end one time in ten each, else
    // log-uniform down to twelve decades below the maximum (a minimum of 0
    // has no logarithm), or uniform for a range that crosses or ends at 0 on
    // the negative side. `zero_allowed` is false for a divisor.
    double inRange(double minimum, double maximum, bool zero_allowed = true, bool linear = false)
    {
        const double p = uniform(0.0, 1.0);
        if (p < 0.1 && (minimum != 0.0 || zero_allowed))
            return minimum;
        if (p < 0.2)
            return maximum;
        if (linear)
            return uniform(minimum, maximum);
        const double low = minimum > 0.0 ? minimum : maximum * 1e-12;
        return logUniform(low, maximum);
    }

    double constant(const constants::Constant &c)
    {
        // Hill coefficients are exponents: their range is linear.
        const bool linear = c.minimum < 0.0 || (std::string(c.unit) == "1" && c.maximum > 1.0);
        // A messenger RNA that is never lost is refused by every system.
        const bool zero_allowed = !c.divisor && c.loss != constants::LossOf::Messenger;
        return inRange(c.minimum, c.maximum, zero_allowed, linear);
    }

    double initialValue()
    {
        return inRange(value_ranges::kInitialValue.minimum, value_ranges::kInitialValue.maximum);
    }

    std::mt19937 random;
};

// The constant of `table` keyed `key`, by its position.
inline std::size_t indexOf(const std::vector<constants::Constant> &table, const char *key)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (std::string(table[i].key) == key)
            return i;
    qFatal("no constant %s", key);
    return 0;
}

inline RandomSystem make(unsigned seed)
{
    Draw draw(seed);
    RandomSystem made;
    const int species_count = draw.count(4, 14);
    std::vector<std::string> species;
    // The reactions making one species all lose it at one rate, so that no
    // system is refused for that: one loss per species, from the loss's range.
    std::map<std::string, double> loss;
    const constants::Constant &loss_constant = constants::productLoss(constants::synthesis());
    for (int i = 0; i < species_count; ++i) {
        species.push_back("Sp" + std::to_string(i));
        loss[species.back()] = draw.constant(loss_constant);
        if (!made.model.addSpecies(species.back(), draw.initialValue()).empty())
            qFatal("species refused");
    }
    const auto distinct = [&](int n, const std::set<std::string> &taken) {
        std::vector<std::string> picked;
        std::set<std::string> used = taken;
        n = std::min(n, species_count - int(taken.size()));
        while (int(picked.size()) < n) {
            const std::string &x = species[std::size_t(draw.count(0, species_count - 1))];
            if (used.insert(x).second)
                picked.push_back(x);
        }
        return picked;
    };
    std::set<std::string> in_system;
    const int reaction_count = draw.count(2, 8);
    for (int r = 0; r < reaction_count; ++r) {
        ReactionRequest request;
        request.name = "R" + std::to_string(r);
        const std::vector<constants::Constant> *table = nullptr;
        if (draw.chance(0.6)) {
            request.type = SynthesisType;
            table = &constants::synthesis();
            const int activators = draw.chance(0.25) ? 0 : draw.count(1, 4);
            const int repressors = draw.chance(0.25) ? 0 : draw.count(1, 4);
            request.inputs = distinct(activators, {});
            request.repressors = distinct(repressors, {request.inputs.begin(), request.inputs.end()});
            request.one_step = draw.chance(0.3);
            if (!request.one_step) {
                std::set<std::string> taken(request.inputs.begin(), request.inputs.end());
                taken.insert(request.repressors.begin(), request.repressors.end());
                request.microRNA = distinct(draw.chance(0.5) ? 0 : draw.count(1, 3), taken);
            }
            // Any species, one of its own regulators included.
            request.product = species[std::size_t(draw.count(0, species_count - 1))];
        } else {
            request.type = ComplexationType;
            table = &constants::complexation();
            request.inputs = distinct(std::min(draw.count(2, 4), species_count - 1), {});
            request.product = distinct(1, {request.inputs.begin(), request.inputs.end()}).front();
        }
        for (const constants::Constant &c : *table)
            request.constants.push_back(draw.constant(c));
        request.constants[indexOf(*table, constants::productLoss(*table).key)] =
            loss[request.product];
        for (const auto *group : {&request.inputs, &request.repressors, &request.microRNA})
            in_system.insert(group->begin(), group->end());
        in_system.insert(request.product);
        made.request.reactions.push_back(request.name);
        const std::string refused = made.model.addReaction(request);
        if (!refused.empty())
            qFatal("reaction refused: %s", refused.c_str());
    }
    // Species no reaction names have no place in the system: take them out.
    for (const std::string &name : species)
        if (!in_system.count(name) && !made.model.removeSpecies(name).empty())
            qFatal("species %s not removed", name.c_str());

    const std::vector<std::string> candidates(in_system.begin(), in_system.end());
    std::set<std::string> driven;
    for (int n = std::min<int>(draw.count(0, 4), int(candidates.size())); int(driven.size()) < n;)
        driven.insert(candidates[std::size_t(draw.count(0, int(candidates.size()) - 1))]);
    made.request.name = "Sys";
    made.request.driven.assign(driven.begin(), driven.end());
    std::shuffle(made.request.driven.begin(), made.request.driven.end(), draw.random);
    for (std::size_t i = 0; i < made.request.driven.size(); ++i) {
        drive_schedule::Levels levels;
        levels.low = draw.initialValue();
        levels.high = draw.initialValue();
        levels.starts_high = draw.chance(0.5);
        made.request.levels.push_back(levels);
    }
    // Times over a range that keeps the number of samples small.
    made.request.simulation_time = draw.logUniform(value_ranges::kSimulationTime.minimum, 1000.0);
    made.request.step_time =
        std::max(value_ranges::kStepTime.minimum, made.request.simulation_time / draw.count(20, 200));
    return made;
}

} // namespace full_range
