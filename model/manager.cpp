#include "model/manager.h"

#include "model/complex.h"
#include "model/identifier_rules.h"
#include "model/synth.h"

#include <cstdlib>
#include <iostream>
#include <new>

namespace {

const char *const kSpeciesExists = "Species already exists in the list";
const char *const kSpeciesMissing = "Species does not exists in the list";
const char *const kReactionExists = "Reaction already exists in the list";
const char *const kAllocationError = "Dynamic allocation error";

void diagnose(const string &line)
{
    std::cerr << line << std::endl;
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

Manager::Manager(QObject *window) : QObject(nullptr), window(window)
{
    connect(window, SIGNAL(addSpeciesRequestFromUi(string,float)),
            this, SLOT(speciesAddRequest(string,float)));
    connect(this, SIGNAL(speciesAddingSuccess(bool,string,float)),
            window, SLOT(speciesAddingResult(bool,string,float)));
    connect(window, SIGNAL(removeSpeciesRequestFromUi(string)),
            this, SLOT(speciesRemoveRequest(string)));
    connect(this, SIGNAL(speciesRemovingSuccess(bool,string)),
            window, SLOT(speciesRemovingResult(bool,string)));
    connect(window, SIGNAL(modifySpeciesRequestFromUi(string,float)),
            this, SLOT(speciesModifyRequest(string,float)));
    connect(this, SIGNAL(speciesModifiingSuccess(bool,string,float)),
            window, SLOT(speciesModifiingResult(bool,string,float)));
    connect(window,
            SIGNAL(addReactionRequestFromUi(QString,int,QStringList,QString,QStringList,QList<float>,QStringList)),
            this,
            SLOT(reactionAddRequest(QString,int,QStringList,QString,QStringList,QList<float>,QStringList)));
    connect(this, SIGNAL(reactionAddingSuccess(bool,QString,int,QStringList,QString,QStringList)),
            window, SLOT(reactionAddingResult(bool,QString,int,QStringList,QString,QStringList)));
    connect(window, SIGNAL(removeReactionRequestFromUi(string)),
            this, SLOT(reactionRemoveRequest(string)));
    connect(this, SIGNAL(reactionRemovingSuccess(bool,string)),
            window, SLOT(reactionRemovingResult(bool,string)));
    connect(window, SIGNAL(createSystemRequestFromUi(QString,QStringList,QStringList,QList<double>)),
            this, SLOT(systemCreationRequest(QString,QStringList,QStringList,QList<double>)));
    connect(this, SIGNAL(systemCreationSuccess(bool,QString)),
            window, SLOT(systemCreationResult(bool,QString)));
}

Manager::~Manager() = default;

const Species *Manager::findSpecies(const string &name) const
{
    const auto found = species_index.find(identifier_rules::folded(name));
    if (found == species_index.end() || species[found->second].getName() != name)
        return nullptr;
    return &species[found->second];
}

const Reaction *Manager::findReaction(const string &entity_name) const
{
    const auto found = reaction_index.find(identifier_rules::folded(entity_name));
    if (found == reaction_index.end()
        || reactions[found->second]->getEntityName() != entity_name)
        return nullptr;
    return reactions[found->second].get();
}

bool Manager::speciesExists(const string &name) const
{
    return findSpecies(name) != nullptr;
}

bool Manager::reactionExists(const string &entity_name) const
{
    return findReaction(entity_name) != nullptr;
}

void Manager::speciesAddRequest(string name, float initial_value)
{
    const bool result = orExit([&] { return addSpecies(name, initial_value); });
    emit speciesAddingSuccess(result, name, initial_value);
}

void Manager::speciesRemoveRequest(string name)
{
    const bool result = orExit([&] { return removeSpecies(name); });
    emit speciesRemovingSuccess(result, name);
}

void Manager::speciesModifyRequest(string name, float initial_value)
{
    const bool result = modifySpecies(name, initial_value);
    emit speciesModifiingSuccess(result, name, initial_value);
}

bool Manager::addSpecies(const string &name, float initial_value)
{
    const string problem = identifier_rules::problem(name);
    if (!problem.empty()) {
        diagnose(problem);
        return false;
    }
    const string key = identifier_rules::folded(name);
    if (species_index.count(key) != 0) {
        diagnose(kSpeciesExists);
        return false;
    }
    species.emplace_back(name, initial_value);
    species_index.emplace(key, species.size() - 1);
    return true;
}

bool Manager::removeSpecies(const string &name)
{
    if (!speciesExists(name)) {
        diagnose(kSpeciesMissing);
        return false;
    }
    species.erase(species.begin() + qsizetype(species_index.at(identifier_rules::folded(name))));
    reindexSpecies();
    return true;
}

bool Manager::modifySpecies(const string &name, float initial_value)
{
    if (!speciesExists(name)) {
        diagnose(kSpeciesMissing);
        return false;
    }
    species[species_index.at(identifier_rules::folded(name))].setInitialValue(initial_value);
    return true;
}

std::vector<Species> Manager::resolveSpecies(const QStringList &names) const
{
    std::vector<Species> resolved;
    for (const QString &name : names)
        if (const Species *stored = findSpecies(narrow(name)))
            resolved.push_back(*stored);
    return resolved;
}

void Manager::reactionAddRequest(QString name, int type, QStringList speciesin, QString speciesout,
                                 QStringList speciesoptional, QList<float> parameters,
                                 QStringList microRNA)
{
    if (type != ComplexationType && type != SynthesisType)
        return;

    const bool result = orExit([&] {
        const string n = narrow(name);
        const string problem = identifier_rules::problem(n);
        if (!problem.empty()) {
            diagnose(problem);
            return false;
        }
        const Species *stored_product = findSpecies(narrow(speciesout));
        const Species product = stored_product ? *stored_product : Species();
        std::unique_ptr<Reaction> reaction;
        if (type == ComplexationType)
            reaction = std::make_unique<Complex>(entityNameOf(n), n, n,
                                                 resolveSpecies(speciesin), product);
        else
            reaction = std::make_unique<Synth>(entityNameOf(n), n, n, resolveSpecies(speciesin),
                                               resolveSpecies(speciesoptional), product,
                                               parameters, resolveSpecies(microRNA));
        return addReaction(std::move(reaction));
    });

    emit reactionAddingSuccess(result, name, type, speciesin, speciesout,
                               type == SynthesisType ? speciesoptional : QStringList(), 0);
}

bool Manager::addReaction(std::unique_ptr<Reaction> reaction)
{
    const string key = identifier_rules::folded(reaction->getEntityName());
    if (reaction_index.count(key) != 0) {
        diagnose(kReactionExists);
        return false;
    }
    reactions.push_back(std::move(reaction));
    reaction_index.emplace(key, reactions.size() - 1);
    return true;
}

void Manager::reactionRemoveRequest(string name)
{
    const bool result = orExit([&] { return removeReaction(name); });
    emit reactionRemovingSuccess(result, name);
}

bool Manager::removeReaction(const string &name)
{
    const string entity_name = entityNameOf(name);
    if (!reactionExists(entity_name))
        return false;
    reactions.erase(reactions.begin()
                    + qsizetype(reaction_index.at(identifier_rules::folded(entity_name))));
    reindexReactions();
    return true;
}

void Manager::reindexSpecies()
{
    species_index.clear();
    for (size_t i = 0; i < species.size(); ++i)
        species_index.emplace(identifier_rules::folded(species[i].getName()), i);
}

void Manager::reindexReactions()
{
    reaction_index.clear();
    for (size_t i = 0; i < reactions.size(); ++i)
        reaction_index.emplace(identifier_rules::folded(reactions[i]->getEntityName()), i);
}
