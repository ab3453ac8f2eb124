#pragma once

#include "bench/bench_support.h"
#include "kinetics/network_builder.h"

#include <algorithm>
#include <string>
#include <unordered_set>

// The species bench_system's networks spread over.
constexpr int kSpeciesCount = 3000;

// bench_system's reactions: half syntheses (two activators, a repressor, a
// microRNA), half complexations of two or three species; by default its two
// driven species, step time 0.1 s and simulation time 1000 s.
inline kinetics::SystemInput benchSystem(int reaction_count, int species_count, int driven_count = 2,
                                  double sim_time = 1000)
{
    kinetics::SystemInput system;
    std::unordered_set<std::string> seen;
    auto name = [&](int i, int salt) {
        return speciesName((i * 37 + salt * 911) % species_count).toStdString();
    };
    auto add = [&](const std::string &x) {
        if (seen.insert(x).second)
            system.species.push_back({x, 1.0});
    };
    const auto synthesis =
        kinetics::SynthesisConstants::fromDialog({0.2, 0.02, 2, -2, 0.1, 0.1, 0.1, 0.1});
    const auto complexation = kinetics::ComplexationConstants::fromDialog({1.0, 0.01});
    for (int i = 0; i < reaction_count; ++i) {
        const std::string reaction = "R" + std::to_string(i);
        if (i % 2 == 0) {
            kinetics::SynthesisInput s{reaction, {name(i, 1), name(i, 2)}, {name(i, 4)},
                                       {name(i, 5)}, name(i, 3), synthesis};
            for (const auto *group : {&s.activators, &s.repressors, &s.microRNAs})
                for (const std::string &x : *group)
                    add(x);
            add(s.product);
            system.syntheses.push_back(s);
        } else {
            kinetics::ComplexationInput c{reaction, {name(i, 1), name(i, 2)}, name(i, 3),
                                          complexation};
            if (i % 4 != 1)
                c.bound.push_back(name(i, 6));
            for (const std::string &x : c.bound)
                add(x);
            add(c.product);
            system.complexations.push_back(c);
        }
    }
    // The first synthesis's two activators, then the first activator of each
    // synthesis after it, each once.
    system.driven = {name(0, 1), name(0, 2)};
    system.driven.resize(std::size_t(std::min(driven_count, 2)));
    for (std::size_t i = 1; int(system.driven.size()) < driven_count; ++i) {
        if (i >= system.syntheses.size())
            break;
        const std::string &x = system.syntheses[i].activators.front();
        if (std::find(system.driven.begin(), system.driven.end(), x) == system.driven.end())
            system.driven.push_back(x);
    }
    system.step_time = 0.1;
    system.sim_time = sim_time;
    return system;
}

