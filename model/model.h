#pragma once

#include "model/narrow_string.h"
#include "model/parameter.h"
#include "model/reaction.h"
#include "model/reaction_request.h"
#include "model/species.h"
#include "model/system_request.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

// What a name in the model stands for.
enum class Part { Species, Reaction, System };

// What goes when something is removed with its dependants, by name in store
// order. The removed thing itself is not listed.
struct Dependants
{
    std::vector<string> reactions;
    std::vector<string> systems;

    bool empty() const { return reactions.empty() && systems.empty(); }
    size_t count() const { return reactions.size() + systems.size(); }
    bool operator==(const Dependants &other) const
    {
        return reactions == other.reactions && systems == other.systems;
    }
};

// The user's network: species, reactions and the systems created from them.
// Plain C++, no signals: the Manager adapts it to the window, model files and
// the command line use it directly. Every change answers the reason it was
// refused (empty when it was made); a refused change leaves the model as it was.
class Model
{
public:
    Model();
    ~Model();
    Model(Model &&) noexcept;
    Model &operator=(Model &&) noexcept;
    // A plain value: the undo history keeps copies of it.
    Model(const Model &);
    Model &operator=(const Model &);

    // The same species, reactions and systems in the same order: what a
    // model file keeps. A reaction's species count by name, since their
    // values are the store's.
    bool operator==(const Model &other) const;
    bool operator!=(const Model &other) const { return !(*this == other); }

    const std::vector<Species> &speciesStore() const { return species; }
    const std::vector<Parameter> &parameterStore() const { return parameters; }
    const std::vector<Compartment> &compartmentStore() const { return compartments; }
    const std::vector<Reaction> &reactionStore() const { return reactions; }
    // The latest creation request of each system name, first created first.
    const std::vector<SystemRequest> &systems() const { return system_requests; }

    // The stored species of that exact name, or nullptr.
    const Species *findSpecies(const string &name) const;
    // The stored reaction of that exact entity name, or nullptr. The
    // reactions are stored by value: the pointer holds until the next change
    // of the reactions.
    const Reaction *findReaction(const string &entity_name) const;
    // The stored parameter or compartment of that exact name, or nullptr.
    const Parameter *findParameter(const string &name) const;
    const Compartment *findCompartment(const string &name) const;
    // The volume of the species' compartment: 1 for the default one.
    double volumeOf(const Species &species) const;
    // The remembered system of that exact name, or nullptr.
    const SystemRequest *findSystem(const string &name) const;

    // What depends on a species, a reaction or a system: the reactions
    // that name it, and the systems that name it or one of those reactions.
    // A system is never shrunk: without one of its reactions or driven
    // species it would be another system, so it goes with them.
    Dependants dependantsOf(Part part, const string &name) const;

    // Names of reactions are reaction names here, not entity names.
    // Removing something others depend on is refused: removeWithDependants
    // removes it and all its dependants at once.
    string addSpecies(const string &name, double initial_value, const string &source_id = {},
                      const string &compartment = {});
    // Moves a species to a stored compartment, or to the default one (empty).
    string setSpeciesCompartment(const string &name, const string &compartment);

    // Parameters and compartments share the species' namespace. A parameter
    // or compartment a law reads cannot be removed; removing it with its
    // dependants takes those reactions and their systems along. A compartment
    // with species in it cannot be removed.
    string addParameter(const Parameter &parameter);
    string modifyParameter(const string &name, const Parameter &parameter); // same name
    string renameParameter(const string &name, const string &new_name);
    string removeParameter(const string &name);
    Dependants parameterDependants(const string &name) const;
    string removeParameterWithDependants(const string &name);
    string addCompartment(const Compartment &compartment);
    string modifyCompartment(const string &name, double volume);
    string renameCompartment(const string &name, const string &new_name);
    string removeCompartment(const string &name);
    string removeSpecies(const string &name);
    string modifySpecies(const string &name, double initial_value);
    string addReaction(const ReactionRequest &request);
    string removeReaction(const string &name);
    string removeSystem(const string &name);
    string removeWithDependants(Part part, const string &name);

    // Every reference follows the new name; the rules are those of adding.
    string renameSpecies(const string &name, const string &new_name);
    string renameReaction(const string &name, const string &new_name);
    string renameSystem(const string &name, const string &new_name);

    // The reaction `name` becomes `request`, in the same place; systems
    // follow a new name. Refused, as adding is, leaving the model as it was.
    string replaceReaction(const string &name, const ReactionRequest &request);
    // A copy of the reaction under copyNameFor(name), stored last.
    string duplicateReaction(const string &name);
    // The first free legal name of the form NAME_copy, NAME_copy2, ...
    // (NAME shortened to fit the longest name); empty for an unknown reaction.
    string copyNameFor(const string &name) const;

    // Keeps `request` as the latest creation of its system name (letter case
    // ignored), in the place of the earlier one. Refused when it names a
    // reaction or species the model lacks, or its times are out of range.
    string rememberSystem(const SystemRequest &request);
    // The system `name` becomes `request`, in the same place.
    string replaceSystem(const string &name, const SystemRequest &request);

private:
    // The undo history's differences restore stores the model itself made.
    friend class ModelDelta;

    // Why `request` cannot be kept as a system; `replaced` is the position
    // of the system it replaces, if any.
    string systemProblem(const SystemRequest &request, std::ptrdiff_t replaced) const;
    std::ptrdiff_t systemPosition(const string &name) const;
    std::ptrdiff_t reactionPosition(const string &name) const;
    string storeReaction(Reaction reaction);
    // Why the species `request` names cannot make its reaction; empty when they can.
    string speciesProblem(const ReactionRequest &request) const;
    std::vector<Species> resolveSpecies(const std::vector<string> &names) const;
    // Why `name` cannot be a new species, parameter or compartment name.
    string newConstantName(const string &name, const char *what, const string &self = {}) const;
    string generalProblem(const ReactionRequest &request) const;
    Reaction generalReaction(const ReactionRequest &request) const;
    void renameInLaws(const string &name, const string &new_name);
    // Why renaming `name` leaves a law that cannot be kept; empty when none.
    string lawRenameProblem(const string &name, const string &new_name) const;
    void reindexSpecies();
    void reindexReactions();

    std::vector<Species> species;
    std::vector<Reaction> reactions;
    std::vector<SystemRequest> system_requests;
    std::vector<Parameter> parameters;
    std::vector<Compartment> compartments;
    // Positions by case-folded name: VHDL-AMS ignores letter case, so the
    // stores never hold two names that differ only in it.
    std::unordered_map<string, size_t> species_index;
    std::unordered_map<string, size_t> reaction_index;
};
