#pragma once

#include "model/narrow_string.h"
#include "model/reaction.h"
#include "model/reaction_request.h"
#include "model/species.h"
#include "model/system_request.h"

#include <unordered_map>
#include <vector>

// The lowest initial value a species may take: it is a concentration.
inline constexpr float kLowestInitialValue = 0.0f;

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
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;

    const std::vector<Species> &speciesStore() const { return species; }
    const std::vector<Reaction> &reactionStore() const { return reactions; }
    // The latest creation request of each system name, first created first.
    const std::vector<SystemRequest> &systems() const { return system_requests; }

    // The stored species of that exact name, or nullptr.
    const Species *findSpecies(const string &name) const;
    // The stored reaction of that exact entity name, or nullptr. The
    // reactions are stored by value: the pointer holds until the next change
    // of the reactions.
    const Reaction *findReaction(const string &entity_name) const;
    // The remembered system of that exact name, or nullptr.
    const SystemRequest *findSystem(const string &name) const;

    string addSpecies(const string &name, float initial_value);
    string removeSpecies(const string &name);
    string modifySpecies(const string &name, float initial_value);
    string addReaction(const ReactionRequest &request);
    // `name` is the reaction's name, not its entity name.
    string removeReaction(const string &name);
    // Keeps `request` as the latest creation of its system name.
    void rememberSystem(const SystemRequest &request);

private:
    string storeReaction(Reaction reaction);
    // Why the species `request` names cannot make its reaction; empty when they can.
    string speciesProblem(const ReactionRequest &request) const;
    std::vector<Species> resolveSpecies(const std::vector<string> &names) const;
    void reindexSpecies();
    void reindexReactions();

    std::vector<Species> species;
    std::vector<Reaction> reactions;
    std::vector<SystemRequest> system_requests;
    // Positions by case-folded name: VHDL-AMS ignores letter case, so the
    // stores never hold two names that differ only in it.
    std::unordered_map<string, size_t> species_index;
    std::unordered_map<string, size_t> reaction_index;
};
