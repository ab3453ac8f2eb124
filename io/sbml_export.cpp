#include "io/sbml_export.h"

#include "io/sbml_document.h"
#include "model/synth.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <unordered_set>

namespace sbml_export {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("sbml", text);
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

std::vector<std::string> namesOf(const std::vector<Species> &species)
{
    std::vector<std::string> list;
    for (const Species &s : species)
        list.push_back(s.getName());
    return list;
}

} // namespace

// The species in the order system creation meets them, each with the value
// the store holds now.
SystemOfModel systemInputOf(const Model &model, const SystemRequest &request)
{
    SystemOfModel result;
    kinetics::SystemInput &input = result.input;
    std::unordered_set<std::string> seen;
    const auto add = [&](const Species &copy) {
        if (!seen.insert(copy.getName()).second)
            return;
        const Species *stored = model.findSpecies(copy.getName());
        input.species.push_back(
            {copy.getName(), double((stored ? *stored : copy).getInitialValue())});
    };
    for (const string &name : request.reactions) {
        const Reaction *reaction = model.findReaction(entityNameOf(name));
        if (!reaction || reaction->getName() != name) {
            result.error = tr("System %1 names reaction %2, which the model does not hold.")
                               .arg(qt(request.name), qt(name));
            return result;
        }
        for (const Species &s : reaction->getSpeciesIn())
            add(s);
        for (const Species &s : reaction->getSpeciesOptional())
            add(s);
        add(reaction->getResult());
        if (const auto *synthesis = dynamic_cast<const Synth *>(reaction))
            input.syntheses.push_back(
                {name, namesOf(synthesis->getActivators()), namesOf(synthesis->getRepressors()),
                 namesOf(synthesis->getMicroRNA()), reaction->getResult().getName(),
                 kinetics::SynthesisConstants::fromDialog(reaction->getConstants())});
        else
            input.complexations.push_back(
                {name, namesOf(reaction->getSpeciesIn()), reaction->getResult().getName(),
                 kinetics::ComplexationConstants::fromDialog(reaction->getConstants())});
    }
    input.driven = request.driven;
    input.step_time = request.step_time;
    input.sim_time = request.simulation_time;
    return result;
}

Export exportSystem(const Model &model, const string &system_name)
{
    const SystemRequest *request = model.findSystem(system_name);
    if (!request)
        return {{}, tr("The model holds no system named %1.").arg(qt(system_name))};
    SystemOfModel system = systemInputOf(model, *request);
    if (!system.error.isEmpty())
        return {{}, system.error};
    kinetics::BuildResult built = kinetics::buildNetwork(system.input);
    if (!built.ok())
        return {{}, built.error};

    ExportInput given;
    for (const Species &s : model.speciesStore())
        given.model_species.emplace_back(s.getName(), double(s.getInitialValue()));
    const std::unordered_set<std::string> chosen(request->reactions.begin(),
                                                 request->reactions.end());
    for (const auto &reaction : model.reactionStore())
        if (chosen.count(reaction->getName()) != 0) {
            given.reaction_order.push_back(reaction->getName());
            given.dialog_values[reaction->getName()] = reaction->getConstants();
        }
    for (const string &d : request->driven) {
        const Species *s = model.findSpecies(d);
        given.driven_initial[d] = s ? double(s->getInitialValue()) : 0.0;
    }
    given.request = *request;
    given.input = std::move(system.input);
    given.network = std::move(built.network);
    Written written = writeDocument(given);
    return {std::move(written.text), written.error};
}

QString save(const Model &model, const string &system_name, const QString &path)
{
    const Export exported = exportSystem(model, system_name);
    if (!exported.ok())
        return exported.error;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(exported.document.data(), qint64(exported.document.size()))
               != qint64(exported.document.size())
        || !file.commit())
        return tr("Could not write %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace sbml_export
