/*
 * Turns requests from the window into calls on the model and sends each outcome back as signals. A
 * slot converts its Qt arguments to the model's form where needed, runs the change, then emits the
 * reasons, the answer and, on success, modelChanged, in that order. The model reports a refusal as
 * text, and empty text means the change was made. System creation writes its files first, and the
 * model remembers the request only once they are written.
 */
#include "model/manager.h"

#include "generate/file_transaction.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/system.h"
#include "generate/system_creation.h"
#include "model/constants.h"

#include <QFile>

#include <cstdlib>
#include <iostream>
#include <new>

namespace {

const char *const kAllocationError = "Dynamic allocation error";

void diagnose(const string &line)
{
    std::cerr << line << std::endl;
}

QStringList reasonList(const std::vector<string> &reasons)
{
    QStringList list;
    for (const string &reason : reasons)
        list << widen(reason);
    return list;
}

// The model cannot go on without the memory for its store: say so and end.
template<typename Operation>
auto orExit(Operation operation)
{
    // Only a failed allocation ends the program; other exceptions pass on to the caller.
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        diagnose(kAllocationError);
        std::exit(-1);
    }
}

} // namespace

bool Manager::accepted(const string &refusal)
{
    if (!refusal.empty())
        diagnose(refusal);
    // Emitted on success too, with an empty list.
    emit reasonsGiven(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    return refusal.empty();
}

Manager::~Manager() = default;

void Manager::announceChange(bool accepted)
{
    if (accepted)
        emit modelChanged();
}

void Manager::speciesAddRequest(string name, float initial_value)
{
    const bool result = orExit([&] { return accepted(network.addSpecies(name, initial_value)); });
    emit speciesAddingSuccess(result, name, initial_value);
    announceChange(result);
}

void Manager::speciesRemoveRequest(string name)
{
    const bool result = orExit([&] { return accepted(network.removeSpecies(name)); });
    emit speciesRemovingSuccess(result, name);
    announceChange(result);
}

void Manager::speciesModifyRequest(string name, float initial_value)
{
    const bool result = accepted(network.modifySpecies(name, initial_value));
    emit speciesModifiingSuccess(result, name, initial_value);
    announceChange(result);
}

void Manager::reactionAddRequest(QString name, int type, QStringList speciesin, QString speciesout,
                                 QStringList speciesoptional, QList<float> parameters,
                                 QStringList microRNA)
{
    // The cast to ReactionType below checks nothing, so other numbers must stop here. Such a
    // request gets no signal at all, neither reasons nor an answer.
    if (type != ComplexationType && type != SynthesisType)
        return;

    ReactionRequest request;
    request.name = narrow(name);
    request.type = ReactionType(type);
    request.inputs = narrowAll(speciesin);
    request.product = narrow(speciesout);
    if (type == SynthesisType) {
        request.repressors = narrowAll(speciesoptional);
        request.microRNA = narrowAll(microRNA);
    }
    // The order must be kept, since the model matches constants to the type's table by position.
    // An empty list stays empty and the model then takes the defaults.
    for (float value : parameters)
        request.constants.push_back(constants::dialogValue(value));
    const bool result = orExit([&] { return accepted(network.addReaction(request)); });

    // Echoes the window's own arguments rather than the stored reaction. The last argument is 0
    // whatever constants were stored.
    emit reactionAddingSuccess(result, name, type, speciesin, speciesout,
                               type == SynthesisType ? speciesoptional : QStringList(), 0);
    announceChange(result);
}

// Does without accepted(), which would also write the refusal to standard error.
void Manager::reactionRemoveRequest(string name)
{
    // The window's removal answer is the only report of an unknown name.
    const string refusal = orExit([&] { return network.removeReaction(name); });
    emit reasonsGiven(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    emit reactionRemovingSuccess(refusal.empty(), name);
    announceChange(refusal.empty());
}

bool Manager::writeCommandFile(const QString &name, const std::vector<const Reaction *> &reactions,
                               const QList<double> &timing) const
{
    FileTransaction files(paths::kGeneratedDir);
    const string system = narrow(name);
    // QList::value() gives 0.0 for a missing entry, so a short timing list is not read out of
    // range.
    const System design(reactions, naming::entity(system), system, system, {}, timing.value(1));
    // The leading :: picks the free function; without it the name would mean this method. Nothing
    // is published when the writing fails.
    return ::writeCommandFile(files, system, design.designUnits(), timing.value(0),
                              timing.value(1))
           && files.publish();
}

// The window's road: generated_files of the working directory, and the
// pattern files wherever the search finds them. Without any, the request's
// own faults are told first, as when creation checks them.
CreationResult Manager::createInWorkingFolders(const SystemRequest &request) const
{
    const PatternLocation patterns = locatePatternFolder();
    // The folder goes through QFile::encodeName() and not narrow(), which would turn characters
    // outside Latin-1 into "?" and so name another folder.
    if (patterns.found())
        return createSystem(network, request,
                            {paths::kGeneratedDir, QFile::encodeName(patterns.folder).toStdString()});
    CreationResult refused;
    refused.reasons = checkSystem(network, request);
    if (refused.reasons.empty())
        refused.reasons.push_back(patterns.missingText().toStdString());
    return refused;
}

void Manager::systemCreationRequest(QString name, QStringList reactions, QStringList var_species,
                                    QList<double> timing)
{
    const SystemRequest request = systemRequestFromDialog(name, reactions, var_species, timing);
    const CreationResult result = createInWorkingFolders(request);
    // The writers have reported each failed file already.
    if (result.failed_paths.empty())
        for (const string &reason : result.reasons)
            diagnose(reason);
    // The window gets the reasons even when a failed file kept them off standard error above.
    emit reasonsGiven(reasonList(result.reasons));
    // Done before the signals below, so a directly connected slot that reads the model already
    // finds this system.
    if (result.written)
        network.rememberSystem(request);
    emit systemCreationSuccess(result.written, name);
    announceChange(result.written);
}
