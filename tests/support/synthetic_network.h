#pragma once

#include "model/model.h"
#include "model/system_request.h"

#include <string>

// A network grown to a size for the benchmarks and the crash test: species
// S0, S1, ... and reactions R0, R1, ... spread over them, half syntheses (two
// activators, a repressor, a microRNA), half complexations of two or three
// species, all with their default constants. The request takes every
// reaction and drives the two activators of R0.
struct SyntheticNetwork
{
    Model model;
    SystemRequest request;
};

inline std::string syntheticSpecies(int i)
{
    return "S" + std::to_string(i);
}

inline SyntheticNetwork syntheticNetwork(int reaction_count, int species_count)
{
    SyntheticNetwork network;
    for (int i = 0; i < species_count; ++i)
        network.model.addSpecies(syntheticSpecies(i), 1.0);
    for (int i = 0; i < reaction_count; ++i) {
        const auto pick = [&](int salt) {
            return syntheticSpecies((i * 37 + salt * 911) % species_count);
        };
        ReactionRequest reaction;
        reaction.name = "R" + std::to_string(i);
        reaction.product = pick(3);
        if (i % 2 == 0) {
            reaction.type = SynthesisType;
            reaction.inputs = {pick(1), pick(2)};
            reaction.repressors = {pick(4)};
            reaction.microRNA = {pick(5)};
        } else {
            reaction.type = ComplexationType;
            reaction.inputs = {pick(1), pick(2)};
            if (i % 4 == 3)
                reaction.inputs.push_back(pick(6));
        }
        if (network.model.addReaction(reaction).empty())
            network.request.reactions.push_back(reaction.name);
    }
    network.request.name = "Bench";
    network.request.driven = {syntheticSpecies(911 % species_count),
                              syntheticSpecies(2 * 911 % species_count)};
    network.request.step_time = 0.1;
    network.request.simulation_time = 1000;
    return network;
}
