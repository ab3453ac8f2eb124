#pragma once

#include "model/model.h"
#include "model/narrow_string.h"
#include "model/reaction_request.h"
#include "model/system_request.h"

#include <QObject>
#include <QStringList>

// What a window and the Manager say to each other. The window owns one and
// emits the requests (its dialogs' signals connect straight to them); the
// Manager answers through the result signals, which the window connects to
// what it shows. The tests' fake window uses the same object.
class WindowContract : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Requests, from the window to the Manager.
    void addSpeciesRequestFromUi(string name, double initial_value);
    void removeSpeciesRequestFromUi(string name);
    void modifySpeciesRequestFromUi(string name, double initial_value);
    void addReactionRequestFromUi(ReactionRequest request);
    void removeReactionRequestFromUi(string name);
    void createSystemRequestFromUi(SystemRequest request);
    // The edits of what exists; each is answered by editResult.
    void renameRequestFromUi(Part part, string name, string new_name);
    void removeWithDependantsRequestFromUi(Part part, string name);
    void replaceReactionRequestFromUi(string name, ReactionRequest request);
    void duplicateReactionRequestFromUi(string name);
    // The reaction taken out of its systems, then removed.
    void removeTakenOutRequestFromUi(string reaction);
    // The system remembered as typed, without writing its files.
    void keepSystemRequestFromUi(SystemRequest request);

    // Answers, from the Manager to the window. The model's reasons for
    // refusing come first (empty when the request was done).
    void modelReasons(QStringList reasons);
    void speciesAddingResult(bool res, string name, double initial_value);
    void speciesRemovingResult(bool res, string name);
    void speciesModifiingResult(bool res, string name, double initial_value);
    void reactionAddingResult(bool res, ReactionRequest request);
    void reactionRemovingResult(bool res, string name);
    void systemCreationResult(bool res, string name);
    // `name` is what the edit made or changed: the new name of a rename, the
    // copy of a duplicate.
    void editResult(bool res, string name);
    // After a system is written: the folder it went to.
    void systemFolder(QString folder);
    // After every accepted request: the model differs from its saved file.
    void modelChanged();
    // After the model's file or whether it is saved may have changed:
    // undo, redo, open, save.
    void fileStateChanged();
};
