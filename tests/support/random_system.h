#pragma once

#include "model/model.h"
#include "model/reaction_request.h"
#include "model/system_request.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace random_system {

// A random model of 8 to 30 species and 4 to 20 reactions of every form:
// syntheses with activators, repressors or both, with and without microRNAs,
// genes that regulate themselves, bindings of two to four species, products
// made by several reactions; and its system of every reaction, driving up to
// four species of any role, products and bound species included.
// With `later_forms`, also constitutive and one-step genes, basal levels and
// microRNA rates of any value, bindings that come apart and drive levels;
// without, the same models as before they existed, seed for seed.
struct RandomSystem
{
    Model model;
    SystemRequest request;
};

inline RandomSystem make(unsigned seed, bool later_forms = false)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto count = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    RandomSystem made;
    const int species_count = count(8, 30);
    std::vector<std::string> species;
    // The reactions making one species all lose it at one rate, so that no
    // system is refused for that.
    std::map<std::string, double> loss;
    const double losses[] = {0.0, 0.05, 0.1, 0.25};
    for (int i = 0; i < species_count; ++i) {
        species.push_back("Sp" + std::to_string(i));
        loss[species.back()] = losses[count(0, 3)];
        if (!made.model.addSpecies(species.back(), double(uniform(0.0, 5.0))).empty())
            qFatal("species refused");
    }
    const auto distinct = [&](int n, const std::set<std::string> &taken) {
        std::vector<std::string> picked;
        std::set<std::string> used = taken;
        while (int(picked.size()) < n) {
            const std::string &x = species[std::size_t(count(0, species_count - 1))];
            if (used.insert(x).second)
                picked.push_back(x);
        }
        return picked;
    };
    const int reaction_count = count(4, 20);
    std::set<std::string> in_system;
    for (int r = 0; r < reaction_count; ++r) {
        ReactionRequest request;
        request.name = "R" + std::to_string(r);
        if (count(0, 1) == 0) {
            request.type = SynthesisType;
            // activated, repressed, both, or (later forms) neither
            const int form = count(0, later_forms ? 3 : 2);
            const std::vector<std::string> regulators =
                form == 3 ? std::vector<std::string>{}
                          : distinct(form == 2 ? 2 + count(0, 1) : 1 + count(0, 1), {});
            const std::size_t activators =
                form == 1 ? 0 : form == 0 ? regulators.size() : std::min<std::size_t>(1, regulators.size());
            request.inputs.assign(regulators.begin(), regulators.begin() + long(activators));
            request.repressors.assign(regulators.begin() + long(activators), regulators.end());
            // A one-step gene has no messenger RNA for microRNAs to act on.
            request.one_step = later_forms && count(0, 2) == 0;
            if (!request.one_step)
                request.microRNA = distinct(count(0, 2), {regulators.begin(), regulators.end()});
            // Any species, one of its own regulators included.
            request.product = species[std::size_t(count(0, species_count - 1))];
            request.constants = {uniform(0.01, 2), uniform(0.01, 2), double(count(1, 4)),
                                 -double(count(1, 4)), uniform(0.01, 1), uniform(0.01, 1),
                                 uniform(0.01, 1), loss[request.product]};
            if (later_forms) {
                // basal, kmi, then mRNA0: each at its default half the time
                request.constants.push_back(count(0, 1) ? 0.01 : uniform(0.0, 0.5));
                request.constants.push_back(count(0, 1) ? 1.0 : uniform(0.0, 5.0));
                request.constants.push_back(count(0, 1) ? 0.0 : uniform(0.0, 2.0));
            }
        } else {
            request.type = ComplexationType;
            request.inputs = distinct(count(2, 4), {});
            request.product = distinct(1, {request.inputs.begin(), request.inputs.end()}).front();
            request.constants = {uniform(0.1, 5), loss[request.product]};
            if (later_forms) // km1: irreversible half the time
                request.constants.push_back(count(0, 1) ? 0.0 : uniform(0.01, 2.0));
        }
        for (const auto *group : {&request.inputs, &request.repressors, &request.microRNA})
            in_system.insert(group->begin(), group->end());
        in_system.insert(request.product);
        made.request.reactions.push_back(request.name);
        if (!made.model.addReaction(request).empty())
            qFatal("reaction refused");
    }
    const std::vector<std::string> candidates(in_system.begin(), in_system.end());
    std::set<std::string> driven;
    for (int n = count(0, 4); int(driven.size()) < n;)
        driven.insert(candidates[std::size_t(count(0, int(candidates.size()) - 1))]);
    made.request.name = "Sys";
    made.request.driven.assign(driven.begin(), driven.end());
    std::shuffle(made.request.driven.begin(), made.request.driven.end(), random);
    if (later_forms)
        for (std::size_t i = 0; i < made.request.driven.size(); ++i)
            made.request.levels.push_back(count(0, 1) ? drive_schedule::Levels{}
                                                      : drive_schedule::Levels{
                                                            uniform(0.0, 1.0), uniform(1.0, 5.0),
                                                            count(0, 1) == 1});
    made.request.simulation_time = 100.0;
    made.request.step_time = 0.5;
    return made;
}

} // namespace random_system
