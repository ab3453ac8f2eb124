#include "kinetics/model_network.h"

#include "kinetics/general_law.h"

#include "model/model.h"
#include "model/species_use.h"
#include "model/system_checks.h"
#include "model/system_request.h"

#include <unordered_map>

namespace kinetics {

namespace {

std::vector<std::string> namesOf(const std::vector<Species> &species)
{
    std::vector<std::string> names;
    for (const Species &s : species)
        names.push_back(s.getName());
    return names;
}

// The species in the order the test bench declares them, each starting where
// the test bench would hold it.
std::vector<SpeciesInput> speciesOf(const Model &model,
                                    const std::vector<const Reaction *> &reactions)
{
    std::vector<SpeciesInput> species;
    for (const Species &copy : speciesMet(reactions)) {
        const Species *stored = model.findSpecies(copy.getName());
        species.push_back({copy.getName(), (stored ? *stored : copy).getInitialValue()});
    }
    return species;
}

} // namespace

SystemInput systemInputOf(const Model &model, const SystemRequest &request, QString *error)
{
    SystemInput input;
    const string problem = system_checks::systemProblem(model, request);
    if (!problem.empty()) {
        *error = widen(problem);
        return input;
    }
    // Each of them stored and chosen once, as the checks made sure.
    const std::vector<const Reaction *> reactions =
        system_checks::chosenReactions(model, request.reactions);
    input.species = speciesOf(model, reactions);
    std::unordered_map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < input.species.size(); ++i)
        position.emplace(input.species[i].name, i);
    const auto state_of = [&position](const std::string &name) { return position.at(name); };
    for (const Reaction *reaction : reactions) {
        const std::string product = reaction->product.getName();
        switch (reaction->type) {
        case SynthesisType:
            input.syntheses.push_back({reaction->name, namesOf(reaction->inputs),
                                       namesOf(reaction->repressors),
                                       namesOf(reaction->microRNA), product,
                                       SynthesisConstants::fromDialog(reaction->constants),
                                       reaction->one_step});
            break;
        case ComplexationType:
            input.complexations.push_back(
                {reaction->name, namesOf(reaction->inputs), product,
                 ComplexationConstants::fromDialog(reaction->constants)});
            break;
        case GeneralType:
            input.generals.push_back({reaction->name, generalLaw(model, *reaction, state_of),
                                      generalChanges(model, *reaction),
                                      namesOf(reaction->modifiers)});
            break;
        }
    }
    input.driven = request.driven;
    input.levels = request.levels;
    input.step_time = request.step_time;
    input.sim_time = request.simulation_time;
    return input;
}

BuildResult networkOf(const Model &model, const SystemRequest &request)
{
    QString error;
    const SystemInput input = systemInputOf(model, request, &error);
    if (!error.isEmpty()) {
        BuildResult refused;
        refused.error = error;
        return refused;
    }
    return buildNetwork(input);
}

} // namespace kinetics
