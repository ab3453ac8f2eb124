#include "app/manager.h"

#include "app/window_contract.h"
#include "generate/file_transaction.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/system.h"
#include "generate/system_creation.h"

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
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        diagnose(kAllocationError);
        std::exit(-1);
    }
}

} // namespace

Manager::Manager(WindowContract &contract) : window(&contract)
{
    connect(window, &WindowContract::addSpeciesRequestFromUi, this, &Manager::speciesAddRequest);
    connect(window, &WindowContract::removeSpeciesRequestFromUi, this,
            &Manager::speciesRemoveRequest);
    connect(window, &WindowContract::modifySpeciesRequestFromUi, this,
            &Manager::speciesModifyRequest);
    connect(window, &WindowContract::addReactionRequestFromUi, this, &Manager::reactionAddRequest);
    connect(window, &WindowContract::removeReactionRequestFromUi, this,
            &Manager::reactionRemoveRequest);
    connect(window, &WindowContract::createSystemRequestFromUi, this,
            &Manager::systemCreationRequest);
}

Manager::~Manager() = default;

bool Manager::accepted(const string &refusal)
{
    if (!refusal.empty())
        diagnose(refusal);
    emit window->modelReasons(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    return refusal.empty();
}

void Manager::announceChange(bool accepted)
{
    if (accepted)
        emit window->modelChanged();
}

void Manager::speciesAddRequest(string name, float initial_value)
{
    const bool result = orExit([&] { return accepted(network.addSpecies(name, initial_value)); });
    emit window->speciesAddingResult(result, name, initial_value);
    announceChange(result);
}

void Manager::speciesRemoveRequest(string name)
{
    const bool result = orExit([&] { return accepted(network.removeSpecies(name)); });
    emit window->speciesRemovingResult(result, name);
    announceChange(result);
}

void Manager::speciesModifyRequest(string name, float initial_value)
{
    const bool result = accepted(network.modifySpecies(name, initial_value));
    emit window->speciesModifiingResult(result, name, initial_value);
    announceChange(result);
}

void Manager::reactionAddRequest(ReactionRequest request)
{
    if (request.type != ComplexationType && request.type != SynthesisType)
        return;
    // A binding has no repressors and no microRNAs, whatever came in.
    if (!traitsOf(request.type).regulated) {
        request.repressors.clear();
        request.microRNA.clear();
    }
    const bool result = orExit([&] { return accepted(network.addReaction(request)); });
    emit window->reactionAddingResult(result, request);
    announceChange(result);
}

void Manager::reactionRemoveRequest(string name)
{
    // The window's removal answer is the only report of an unknown name.
    const string refusal = orExit([&] { return network.removeReaction(name); });
    emit window->modelReasons(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    emit window->reactionRemovingResult(refusal.empty(), name);
    announceChange(refusal.empty());
}

bool Manager::writeCommandFile(const QString &name, const std::vector<const Reaction *> &reactions,
                               const QList<double> &timing) const
{
    FileTransaction files(paths::kGeneratedDir);
    const string system = narrow(name);
    const System design(reactions, naming::entity(system), system, system, {}, timing.value(1));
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
    if (patterns.found())
        return createSystem(network, request,
                            {paths::kGeneratedDir, QFile::encodeName(patterns.folder).toStdString()});
    CreationResult refused;
    refused.reasons = checkSystem(network, request);
    if (refused.reasons.empty())
        refused.reasons.push_back(patterns.missingText().toStdString());
    return refused;
}

void Manager::systemCreationRequest(SystemRequest request)
{
    const CreationResult result = createInWorkingFolders(request);
    // The writers have reported each failed file already.
    if (result.failed_paths.empty())
        for (const string &reason : result.reasons)
            diagnose(reason);
    emit window->modelReasons(reasonList(result.reasons));
    if (result.written)
        network.rememberSystem(request);
    emit window->systemCreationResult(result.written, request.name);
    announceChange(result.written);
}
