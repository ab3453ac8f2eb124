#include "io/sbml_export.h"

#include "io/sbml_document.h"
#include "io/sbml_text.h"
#include "io/whole_file.h"
#include "kinetics/model_network.h"

#include <unordered_set>

namespace sbml_export {

using sbml_text::qt;
using sbml_text::tr;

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
