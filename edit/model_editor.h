#pragma once

#include "model/model.h"
#include "model/model_delta.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class QUndoStack;

// The model and its undo history. Each edit asks the model; only an accepted
// edit that changes something becomes one step of the stack, holding what it
// changed both ways (a ModelDelta), so the history grows with the changes and
// not with the model. Undo and redo give back exactly the models before and
// after, and never touch a file: what was written stays written. The model's
// file travels with the steps: undoing an Open gives back the model before it
// with its own file, so that Save always writes the model shown into the file
// named.
class ModelEditor : public QObject
{
    Q_OBJECT

public:
    explicit ModelEditor(QObject *parent = nullptr);
    ~ModelEditor() override;

    const Model &model() const { return current; }
    // The window builds its Edit menu from the stack, and its unsaved mark
    // from cleanChanged.
    QUndoStack *undoStack() const { return stack; }

    // As the Model's functions of the same names: the refusal, or empty.
    string addSpecies(const string &name, double initial_value, const string &compartment = {});
    string modifySpecies(const string &name, double initial_value);
    string renameSpecies(const string &name, const string &new_name);
    string addReaction(const ReactionRequest &request);
    string replaceReaction(const string &name, const ReactionRequest &request);
    string renameReaction(const string &name, const string &new_name);
    string duplicateReaction(const string &name);
    string rememberSystem(const SystemRequest &request);
    string replaceSystem(const string &name, const SystemRequest &request);
    string renameSystem(const string &name, const string &new_name);
    // Refused while something depends on it.
    string remove(Part part, const string &name);
    string removeWithDependants(Part part, const string &name);
    // Model parameters and compartments, one step each; removing a parameter
    // with its dependants takes the reactions whose laws read it and their
    // systems along.
    string addParameter(const Parameter &parameter);
    string modifyParameter(const string &name, const Parameter &parameter);
    string renameParameter(const string &name, const string &new_name);
    string removeParameterWithDependants(const string &name);
    string addCompartment(const Compartment &compartment);
    string modifyCompartment(const string &name, double volume);
    string renameCompartment(const string &name, const string &new_name);
    string removeCompartment(const string &name);
    // Moves the species into `compartment` (empty: the default one).
    string setSpeciesCompartment(const string &name, const string &compartment);
    // Takes the reaction out of every system that uses it (a system left
    // with no reaction goes), then removes it: one step.
    string removeTakenOut(const string &reaction);

    // A whole new model (New, Open, an SBML import), one step named `text`;
    // `file` is the model file it was read from, empty when none.
    void replaceModel(const Model &model, const QString &text, const QString &file = QString());

    // The file the model shown belongs to; empty while it has none.
    QString file() const { return files[document]; }
    // Whether the model shown differs from what its file holds, as this
    // editor last read or wrote it; without a file, whether it is not empty.
    bool unsaved() const;
    // The model shown was written to `path`, which becomes its file.
    void markSaved(const QString &path);

    // How many species, reactions and systems the undo history keeps copies of.
    std::size_t heldElements() const;

signals:
    // After every change of the model, undo and redo included.
    void modelChanged();
    // After the file or the unsaved state may have changed.
    void fileStateChanged();

private:
    class Step;
    // Runs `change` on a copy of the model; pushes the step when accepted.
    template<typename Change>
    string edit(const QString &text, Change change);
    // After a step changed the model: it now belongs to that document.
    void shown(size_t shown_document);

    Model current;
    QUndoStack *stack;
    // The file of each model replaced in, by the index its steps hold; a
    // Save As renames the entry of the model shown.
    std::vector<QString> files{QString()};
    size_t document = 0;
    // What each file held when it was last read or written here, by its
    // absolute path.
    QHash<QString, Model> on_disk;
};
