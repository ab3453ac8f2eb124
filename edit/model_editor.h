#pragma once

#include "model/model.h"

#include <QObject>
#include <QString>

class QUndoStack;

// The model and its undo history. Each edit asks the model; only an accepted
// edit that changes something becomes one step of the stack, holding the
// model before and after it. Undo and redo swap whole models and never touch
// a file: what was written stays written.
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
    string addSpecies(const string &name, double initial_value);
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

    // A whole new model (New, Open, an SBML import), one step named `text`.
    void replaceModel(const Model &model, const QString &text);

signals:
    // After every change of the model, undo and redo included.
    void modelChanged();

private:
    class Step;
    // Runs `change` on a copy of the model; pushes the step when accepted.
    template<typename Change>
    string edit(const QString &text, Change change);
    void show(const Model &model);

    Model current;
    QUndoStack *stack;
};
