#pragma once

#include "generate/system_creation.h"
#include "model/model.h"
#include "model/narrow_string.h"
#include "model/reaction.h"
#include "model/species.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <vector>

// Adapts the Model to the window: turns its request signals into model
// changes and system creations, and answers through its result signals.
// The window's type is a template parameter, so the connects are checked
// when compiled while model/ still includes no widget header.
class Manager : public QObject
{
    Q_OBJECT

public:
    template <class Window>
    explicit Manager(Window *window);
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
    void reactionAddRequest(QString name, int type, QStringList speciesin, QString speciesout,
                            QStringList speciesoptional, QList<float> parameters,
                            QStringList microRNA);
    void reactionRemoveRequest(string name);
    void systemCreationRequest(QString name, QStringList reactions, QStringList var_species,
                               QList<double> timing);

signals:
    void speciesAddingSuccess(bool result, string name, float initial_value);
    void speciesRemovingSuccess(bool result, string name);
    void speciesModifiingSuccess(bool res, string name, float initial_value);
    void reactionAddingSuccess(bool res, QString name, int type, QStringList speciesin,
                               QString speciesout = QString(),
                               QStringList speciesoptional = QStringList(),
                               float parameters = 0);
    void reactionRemovingSuccess(bool res, string name);
    void systemCreationSuccess(bool res, QString name);
    // After every accepted request: the model differs from its saved file.
    void modelChanged();
    // The model's reasons for refusing a request, emitted just before its
    // answer above (empty when it was done).
    void reasonsGiven(QStringList reasons);

private:
    void announceChange(bool accepted);
    CreationResult createInWorkingFolders(const SystemRequest &request) const;
    // Whether `refusal` is empty; reports it on the standard error stream
    // and through reasonsGiven().
    bool accepted(const string &refusal);

    Model network;
};

namespace manager_detail {
// Whether a window has a slot that shows the model's reasons.
template <class Window, class = void>
struct ShowsReasons : std::false_type
{
};
template <class Window>
struct ShowsReasons<Window, std::void_t<decltype(&Window::modelReasons)>> : std::true_type
{
};
} // namespace manager_detail

template <class Window>
Manager::Manager(Window *window) : QObject(nullptr)
{
    connect(window, &Window::addSpeciesRequestFromUi, this, &Manager::speciesAddRequest);
    connect(this, &Manager::speciesAddingSuccess, window, &Window::speciesAddingResult);
    connect(window, &Window::removeSpeciesRequestFromUi, this, &Manager::speciesRemoveRequest);
    connect(this, &Manager::speciesRemovingSuccess, window, &Window::speciesRemovingResult);
    connect(window, &Window::modifySpeciesRequestFromUi, this, &Manager::speciesModifyRequest);
    connect(this, &Manager::speciesModifiingSuccess, window, &Window::speciesModifiingResult);
    connect(window, &Window::addReactionRequestFromUi, this, &Manager::reactionAddRequest);
    connect(this, &Manager::reactionAddingSuccess, window, &Window::reactionAddingResult);
    connect(window, &Window::removeReactionRequestFromUi, this, &Manager::reactionRemoveRequest);
    connect(this, &Manager::reactionRemovingSuccess, window, &Window::reactionRemovingResult);
    connect(window, &Window::createSystemRequestFromUi, this, &Manager::systemCreationRequest);
    connect(this, &Manager::systemCreationSuccess, window, &Window::systemCreationResult);
    // Only a window that shows the reasons takes them.
    if constexpr (manager_detail::ShowsReasons<Window>::value)
        connect(this, &Manager::reasonsGiven, window, &Window::modelReasons);
}
