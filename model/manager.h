#pragma once

#include "model/narrow_string.h"
#include "model/reaction.h"
#include "model/species.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

// Owns the model and answers the window's requests. It knows the window only
// as the object whose request signals and answer slots it connects to, by
// signature text, so it never depends on a widget type.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(QObject *window);
    ~Manager() override;

    const std::vector<Species> &speciesStore() const { return species; }
    const std::vector<std::unique_ptr<Reaction>> &reactionStore() const { return reactions; }

    // The stored species of that exact name, or nullptr.
    const Species *findSpecies(const string &name) const;
    // The stored reaction of that exact entity name, or nullptr.
    const Reaction *findReaction(const string &entity_name) const;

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

private:
    bool speciesExists(const string &name) const;
    bool reactionExists(const string &entity_name) const;
    bool addSpecies(const string &name, float initial_value);
    bool removeSpecies(const string &name);
    bool modifySpecies(const string &name, float initial_value);
    bool addReaction(std::unique_ptr<Reaction> reaction);
    bool removeReaction(const string &name);

    std::vector<Species> resolveSpecies(const QStringList &names) const;
    void reindexSpecies();
    void reindexReactions();

    QObject *window;
    std::vector<Species> species;
    std::vector<std::unique_ptr<Reaction>> reactions;
    // Positions by case-folded name: VHDL-AMS ignores letter case, so the
    // stores never hold two names that differ only in it.
    std::unordered_map<string, size_t> species_index;
    std::unordered_map<string, size_t> reaction_index;
};
