#include "model/manager.h"

#include "generate/system_creation.h"
#include "model/constants.h"

#include <cstdlib>
#include <iostream>
#include <new>

namespace {

const char *const kAllocationError = "Dynamic allocation error";

void diagnose(const string &line)
{
    std::cerr << line << std::endl;
}

// A model change's answer: the reason goes to the standard error stream.
bool accepted(const string &refusal)
{
    if (refusal.empty())
        return true;
    diagnose(refusal);
    return false;
}

std::vector<string> narrowAll(const QStringList &names)
{
    std::vector<string> narrowed;
    for (const QString &name : names)
        narrowed.push_back(narrow(name));
    return narrowed;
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

void Manager::speciesAddRequest(string name, float initial_value)
{
    const bool result = orExit([&] { return accepted(network.addSpecies(name, initial_value)); });
    emit speciesAddingSuccess(result, name, initial_value);
}

void Manager::speciesRemoveRequest(string name)
{
    const bool result = orExit([&] { return accepted(network.removeSpecies(name)); });
    emit speciesRemovingSuccess(result, name);
}

void Manager::speciesModifyRequest(string name, float initial_value)
{
    const bool result = accepted(network.modifySpecies(name, initial_value));
    emit speciesModifiingSuccess(result, name, initial_value);
}

void Manager::reactionAddRequest(QString name, int type, QStringList speciesin, QString speciesout,
                                 QStringList speciesoptional, QList<float> parameters,
                                 QStringList microRNA)
{
    if (type != ComplexationType && type != SynthesisType)
        return;

    ReactionRequest request;
    request.name = narrow(name);
    request.type = ReactionType(type);
    request.inputs = narrowAll(speciesin);
    request.product = narrow(speciesout);
    if (type == SynthesisType) {
        request.repressors = narrowAll(speciesoptional);
        request.microRNA = narrowAll(microRNA);
    }
    for (float value : parameters)
        request.constants.push_back(constants::dialogValue(value));
    const bool result = orExit([&] { return accepted(network.addReaction(request)); });

    emit reactionAddingSuccess(result, name, type, speciesin, speciesout,
                               type == SynthesisType ? speciesoptional : QStringList(), 0);
}

void Manager::reactionRemoveRequest(string name)
{
    // The window's removal answer is the only report of an unknown name.
    const bool result = orExit([&] { return network.removeReaction(name).empty(); });
    emit reactionRemovingSuccess(result, name);
}

bool Manager::writeCommandFile(const QString &name, const std::vector<const Reaction *> &reactions,
                               const QList<double> &timing) const
{
    return ::writeCommandFile(narrow(name), reactions, timing.value(0), timing.value(1));
}

void Manager::systemCreationRequest(QString name, QStringList reactions, QStringList var_species,
                                    QList<double> timing)
{
    SystemRequest request;
    request.name = narrow(name);
    request.reactions = narrowAll(reactions);
    request.driven = narrowAll(var_species);
    request.step_time = timing.value(0);
    request.simulation_time = timing.value(1);
    const CreationResult result = createSystem(network, request);
    for (const string &reason : result.reasons)
        diagnose(reason);
    if (result.written)
        network.rememberSystem(request);
    emit systemCreationSuccess(result.written, name);
}
