#pragma once

#include "edit/model_editor.h"
#include "generate/system_creation.h"
#include "model/model.h"
#include "model/narrow_string.h"
#include "model/reaction.h"
#include "model/reaction_request.h"
#include "model/species.h"
#include "model/system_request.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class WindowContract;

// Adapts the Model to a window: takes the requests of the window's contract,
// changes the model through its editor (one undo step per accepted change)
// or creates a system, and answers through the contract.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(WindowContract &window);
    ~Manager() override;

    const Model &model() const { return editor.model(); }
    const std::vector<Species> &speciesStore() const { return model().speciesStore(); }
    const std::vector<Reaction> &reactionStore() const { return model().reactionStore(); }
    // The history of the model's changes; clean where the model matches its file.
    QUndoStack *undoStack() const { return editor.undoStack(); }

    // The stored species of that exact name, or nullptr.
    const Species *findSpecies(const string &name) const { return model().findSpecies(name); }
    // The stored reaction of that exact entity name, or nullptr.
    const Reaction *findReaction(const string &entity_name) const
    {
        return model().findReaction(entity_name);
    }

    // What depends on a species, reaction or system, to be removed with it.
    Dependants dependantsOf(Part part, const string &name) const
    {
        return model().dependantsOf(part, name);
    }
    // The model's reason for refusing `request` as the reaction `replaced`
    // (as a new reaction when `replaced` is empty); empty when it would be taken.
    QString reactionProblem(const string &replaced, const ReactionRequest &request) const;

    // The rate the reaction `request` would be integrated at, as kinetics
    // reads it over the model with it taken (in the place of `replaced`,
    // when given); empty with the model's reason in `problem` when refused.
    QString reactionLaw(const string &replaced, const ReactionRequest &request,
                        QString *problem) const;
    // The stored reaction's rate, as kinetics reads it.
    QString reactionLaw(const Reaction &reaction) const;

    // Parameters and compartments, each one undo step: the model's refusal,
    // reported as the other edits' are, or empty when made.
    QString addParameter(const Parameter &parameter);
    QString modifyParameter(const string &name, const Parameter &parameter);
    QString renameParameter(const string &name, const string &new_name);
    QString removeParameterWithDependants(const string &name);
    QString addCompartment(const Compartment &compartment);
    QString modifyCompartment(const string &name, double volume);
    QString renameCompartment(const string &name, const string &new_name);
    QString removeCompartment(const string &name);
    QString setSpeciesCompartment(const string &name, const string &compartment);
    // A new species in that compartment, one step, answered as speciesAddRequest is.
    void addSpeciesIn(const string &name, double initial_value, const string &compartment);

    // Takes `replacement` as the whole model, as when a model file is opened:
    // one undo step, named `text`; `file` is the model file it comes from,
    // empty when none (New, an SBML import).
    void replaceModel(Model &&replacement, const QString &text, const QString &file)
    {
        editor.replaceModel(replacement, text, file);
    }
    // The model file the model shown belongs to, empty while none; it
    // follows undo and redo.
    QString modelFile() const { return editor.file(); }
    // Whether the model shown differs from what its file holds.
    bool unsaved() const { return editor.unsaved(); }
    // The model shown was written to `path`, which becomes its file.
    void markSaved(const QString &path) { editor.markSaved(path); }

    // The command file of a system of `reactions` that drives no species.
    bool writeCommandFile(const QString &name, const std::vector<const Reaction *> &reactions,
                          const QList<double> &timing) const;

public slots:
    void speciesAddRequest(string name, double initial_value);
    void speciesRemoveRequest(string name);
    void speciesModifyRequest(string name, double initial_value);
    void reactionAddRequest(ReactionRequest request);
    void reactionRemoveRequest(string name);
    void systemCreationRequest(SystemRequest request);
    void renameRequest(Part part, string name, string new_name);
    void removeWithDependantsRequest(Part part, string name);
    void replaceReactionRequest(string name, ReactionRequest request);
    void duplicateReactionRequest(string name);
    void removeTakenOutRequest(string reaction);
    void keepSystemRequest(SystemRequest request);

private:
    CreationResult createInWorkingFolders(const SystemRequest &request) const;
    // Whether `refusal` is empty; reports it on the standard error stream
    // and to the window.
    bool accepted(const string &refusal);
    // `refusal` reported as accepted() does, and given back.
    QString answer(const string &refusal);

    // The contract's requests reach the slots only while it lives, and the
    // slots answer through it.
    WindowContract *const window;
    ModelEditor editor;
};
