#include "app/manager.h"

#include "app/window_contract.h"
#include "generate/file_transaction.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/system.h"
#include "generate/system_creation.h"
#include "kinetics/law_display.h"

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
    // Every change, undo and redo included, reaches the window.
    connect(&editor, &ModelEditor::modelChanged, window, &WindowContract::modelChanged);
    connect(&editor, &ModelEditor::fileStateChanged, window, &WindowContract::fileStateChanged);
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
    connect(window, &WindowContract::renameRequestFromUi, this, &Manager::renameRequest);
    connect(window, &WindowContract::removeWithDependantsRequestFromUi, this,
            &Manager::removeWithDependantsRequest);
    connect(window, &WindowContract::replaceReactionRequestFromUi, this,
            &Manager::replaceReactionRequest);
    connect(window, &WindowContract::duplicateReactionRequestFromUi, this,
            &Manager::duplicateReactionRequest);
    connect(window, &WindowContract::removeTakenOutRequestFromUi, this,
            &Manager::removeTakenOutRequest);
    connect(window, &WindowContract::keepSystemRequestFromUi, this, &Manager::keepSystemRequest);
}

Manager::~Manager() = default;

bool Manager::accepted(const string &refusal)
{
    if (!refusal.empty())
        diagnose(refusal);
    emit window->modelReasons(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    return refusal.empty();
}

void Manager::speciesAddRequest(string name, double initial_value)
{
    const bool result = orExit([&] { return accepted(editor.addSpecies(name, initial_value)); });
    emit window->speciesAddingResult(result, name, initial_value);
}

void Manager::speciesRemoveRequest(string name)
{
    const bool result = orExit([&] { return accepted(editor.remove(Part::Species, name)); });
    emit window->speciesRemovingResult(result, name);
}

void Manager::speciesModifyRequest(string name, double initial_value)
{
    const bool result = accepted(editor.modifySpecies(name, initial_value));
    emit window->speciesModifiingResult(result, name, initial_value);
}

void Manager::reactionAddRequest(ReactionRequest request)
{
    if (request.type != ComplexationType && request.type != SynthesisType
        && request.type != GeneralType)
        return;
    // A binding has no repressors and no microRNAs, whatever came in.
    if (!traitsOf(request.type).regulated) {
        request.repressors.clear();
        request.microRNA.clear();
    }
    const bool result = orExit([&] { return accepted(editor.addReaction(request)); });
    emit window->reactionAddingResult(result, request);
}

void Manager::reactionRemoveRequest(string name)
{
    // The window's removal answer is the only report of an unknown name.
    const string refusal = orExit([&] { return editor.remove(Part::Reaction, name); });
    emit window->modelReasons(refusal.empty() ? QStringList() : QStringList{widen(refusal)});
    emit window->reactionRemovingResult(refusal.empty(), name);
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
        return createSystem(model(), request,
                            {paths::kGeneratedDir, QFile::encodeName(patterns.folder).toStdString()});
    CreationResult refused;
    refused.reasons = checkSystem(model(), request);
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
    // Remembering a system that was just checked and written is not refused.
    if (result.written) {
        orExit([&] { return editor.rememberSystem(request); });
        emit window->systemFolder(QFile::decodeName(result.folder.c_str()));
    }
    emit window->systemCreationResult(result.written, request.name);
}

QString Manager::reactionProblem(const string &replaced, const ReactionRequest &request) const
{
    Model trial = model();
    return widen(replaced.empty() ? trial.addReaction(request)
                                  : trial.replaceReaction(replaced, request));
}

void Manager::renameRequest(Part part, string name, string new_name)
{
    const bool result = orExit([&] {
        switch (part) {
        case Part::Species:
            return accepted(editor.renameSpecies(name, new_name));
        case Part::Reaction:
            return accepted(editor.renameReaction(name, new_name));
        case Part::System:
            return accepted(editor.renameSystem(name, new_name));
        }
        return false;
    });
    emit window->editResult(result, new_name);
}

void Manager::removeWithDependantsRequest(Part part, string name)
{
    const bool result =
        orExit([&] { return accepted(editor.removeWithDependants(part, name)); });
    emit window->editResult(result, name);
}

void Manager::replaceReactionRequest(string name, ReactionRequest request)
{
    const bool result =
        orExit([&] { return accepted(editor.replaceReaction(name, request)); });
    emit window->editResult(result, request.name);
}

void Manager::duplicateReactionRequest(string name)
{
    const string copy = model().copyNameFor(name);
    const bool result = orExit([&] { return accepted(editor.duplicateReaction(name)); });
    emit window->editResult(result, copy);
}

void Manager::removeTakenOutRequest(string reaction)
{
    const bool result = orExit([&] { return accepted(editor.removeTakenOut(reaction)); });
    emit window->editResult(result, reaction);
}

void Manager::keepSystemRequest(SystemRequest request)
{
    const bool result = orExit([&] { return accepted(editor.rememberSystem(request)); });
    emit window->editResult(result, request.name);
}

QString Manager::reactionLaw(const string &replaced, const ReactionRequest &request,
                             QString *problem) const
{
    Model trial = model();
    const string refusal =
        replaced.empty() ? trial.addReaction(request) : trial.replaceReaction(replaced, request);
    if (!refusal.empty()) {
        *problem = widen(refusal);
        return {};
    }
    const Reaction *taken = trial.findReaction(entityNameOf(request.name));
    return taken ? widen(kinetics::reactionLawText(trial, *taken)) : QString();
}

QString Manager::reactionLaw(const Reaction &reaction) const
{
    return widen(kinetics::reactionLawText(model(), reaction));
}

QString Manager::answer(const string &refusal)
{
    accepted(refusal);
    return widen(refusal);
}

QString Manager::addParameter(const Parameter &parameter)
{
    return orExit([&] { return answer(editor.addParameter(parameter)); });
}

QString Manager::modifyParameter(const string &name, const Parameter &parameter)
{
    return orExit([&] { return answer(editor.modifyParameter(name, parameter)); });
}

QString Manager::renameParameter(const string &name, const string &new_name)
{
    return orExit([&] { return answer(editor.renameParameter(name, new_name)); });
}

QString Manager::removeParameterWithDependants(const string &name)
{
    return orExit([&] { return answer(editor.removeParameterWithDependants(name)); });
}

QString Manager::addCompartment(const Compartment &compartment)
{
    return orExit([&] { return answer(editor.addCompartment(compartment)); });
}

QString Manager::modifyCompartment(const string &name, double volume)
{
    return orExit([&] { return answer(editor.modifyCompartment(name, volume)); });
}

QString Manager::renameCompartment(const string &name, const string &new_name)
{
    return orExit([&] { return answer(editor.renameCompartment(name, new_name)); });
}

QString Manager::removeCompartment(const string &name)
{
    return orExit([&] { return answer(editor.removeCompartment(name)); });
}

QString Manager::setSpeciesCompartment(const string &name, const string &compartment)
{
    return orExit([&] { return answer(editor.setSpeciesCompartment(name, compartment)); });
}

void Manager::addSpeciesIn(const string &name, double initial_value, const string &compartment)
{
    const bool result =
        orExit([&] { return accepted(editor.addSpecies(name, initial_value, compartment)); });
    emit window->speciesAddingResult(result, name, initial_value);
}
