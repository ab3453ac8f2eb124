#pragma once

#include "model/narrow_string.h"
#include "model/reaction.h"

#include <QStringList>

#include <vector>

// The names of the reactions that name the species `species` in any role
// (bound, activator, repressor, microRNA or product), in the given order.
QStringList reactionsUsing(const std::vector<Reaction> &reactions,
                           const string &species);

// Each species the reactions name, once, in the order a system meets them: a
// reaction's inputs, then its microRNAs, then its product. Each is the first
// copy met. The test bench declares species in this order and the preview
// numbers its states by it.
std::vector<Species> speciesMet(const std::vector<const Reaction *> &reactions);

// What the test bench does with a species of a system, and so what the
// preview and the SBML export integrate.
enum class SpeciesRole {
    Driven, // follows its drive: no storage, no loss, no initial value
    Stored, // integrated from its initial value
    Held,   // held at its initial value
};

// A driven species follows its drive, whatever reaction makes or binds it.
// Otherwise a product is stored, and so is a species a binding consumes,
// which runs out as it binds; a species that is only sensed is held.
SpeciesRole speciesRole(bool driven, bool made, bool bound);
