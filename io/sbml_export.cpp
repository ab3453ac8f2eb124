#include "io/sbml_export.h"

#include "io/sbml_document.h"
#include "io/sbml_text.h"
#include "io/whole_file.h"
#include "kinetics/model_network.h"
#include "model/constants.h"

#include <unordered_set>

namespace sbml_export {

using sbml_text::qt;
using sbml_text::tr;

namespace {

ExportInput::GeneralReaction generalOf(const Model &model, const Reaction &reaction)
{
    ExportInput::GeneralReaction general;
    general.name = reaction.name;
    for (const Participant &p : reaction.reactants)
        general.reactants.emplace_back(p.species.getName(), p.stoichiometry);
    for (const Participant &p : reaction.products)
        general.products.emplace_back(p.species.getName(), p.stoichiometry);
    general.reversible = reaction.reversible;
    const std::vector<Participant> &first =
        reaction.reactants.empty() ? reaction.products : reaction.reactants;
    if (!first.empty())
        if (const Species *s = model.findSpecies(first.front().species.getName()))
            general.compartment = s->getCompartment();
    const auto &table = constants::general();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (generalConstantUsed(reaction.form, reaction.reversible, i))
            general.constants.emplace_back(table[i].generic, reaction.constants.at(i));
    return general;
}

} // namespace

Export exportSystem(const Model &model, const string &system_name)
{
    const SystemRequest *request = model.findSystem(system_name);
    if (!request)
        return {{}, tr("The model holds no system named %1.").arg(sbml_text::shown(system_name))};
    QString problem;
    kinetics::SystemInput input = kinetics::systemInputOf(model, *request, &problem);
    if (!problem.isEmpty())
        return {{}, problem};
    kinetics::BuildResult built = kinetics::buildNetwork(input);
    if (!built.ok())
        return {{}, built.error};

    ExportInput given;
    for (const Species &s : model.speciesStore()) {
        given.model_species.emplace_back(s.getName(), double(s.getInitialValue()));
        if (!s.getSourceId().empty())
            given.source_ids[s.getName()] = s.getSourceId();
    }
    const std::unordered_set<std::string> chosen(request->reactions.begin(),
                                                 request->reactions.end());
    for (const Reaction &reaction : model.reactionStore())
        if (chosen.count(reaction.name) != 0) {
            given.reaction_order.push_back(reaction.name);
            given.dialog_values[reaction.name] = reaction.constants;
        }
    for (const Reaction &reaction : model.reactionStore())
        if (chosen.count(reaction.name) != 0 && traitsOf(reaction.type).general)
            given.generals.push_back(generalOf(model, reaction));
    for (const Compartment &c : model.compartmentStore())
        given.compartments.emplace_back(c.name, c.volume);
    for (const Species &s : model.speciesStore())
        if (!s.getCompartment().empty())
            given.species_compartment[s.getName()] = s.getCompartment();
    for (const Parameter &p : model.parameterStore())
        given.parameters.emplace_back(p.name, p.value);
    for (const string &d : request->driven) {
        const Species *s = model.findSpecies(d);
        given.driven_initial[d] = s ? double(s->getInitialValue()) : 0.0;
    }
    given.request = *request;
    given.input = std::move(input);
    given.network = std::move(built.network);
    Written written = writeDocument(given);
    return {std::move(written.text), written.error};
}

QString save(const Model &model, const string &system_name, const QString &path)
{
    const Export exported = exportSystem(model, system_name);
    if (!exported.ok())
        return exported.error;
    return whole_file::write(path, QByteArray::fromStdString(exported.document));
}

} // namespace sbml_export
