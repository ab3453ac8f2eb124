#pragma once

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
// changes the model or creates a system, and answers through the contract.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(WindowContract &window);
    ~Manager() override;

    const Model &model() const { return network; }
    const std::vector<Species> &speciesStore() const { return network.speciesStore(); }
    const std::vector<Reaction> &reactionStore() const { return network.reactionStore(); }

    // The stored species of that exact name, or nullptr.
    const Species *findSpecies(const string &name) const { return network.findSpecies(name); }
    // The stored reaction of that exact entity name, or nullptr.
    const Reaction *findReaction(const string &entity_name) const
    {
        return network.findReaction(entity_name);
    }

    // Takes `replacement` as the whole model, as when a model file is opened.
    void replaceModel(Model &&replacement) { network = std::move(replacement); }

    // The command file of a system of `reactions` that drives no species.
    bool writeCommandFile(const QString &name, const std::vector<const Reaction *> &reactions,
                          const QList<double> &timing) const;

public slots:
    void speciesAddRequest(string name, float initial_value);
    void speciesRemoveRequest(string name);
    void speciesModifyRequest(string name, float initial_value);
    void reactionAddRequest(ReactionRequest request);
    void reactionRemoveRequest(string name);
    void systemCreationRequest(SystemRequest request);

private:
    void announceChange(bool accepted);
    CreationResult createInWorkingFolders(const SystemRequest &request) const;
    // Whether `refusal` is empty; reports it on the standard error stream
    // and to the window.
    bool accepted(const string &refusal);

    // The contract's requests reach the slots only while it lives, and the
    // slots answer through it.
    WindowContract *const window;
    Model network;
};
