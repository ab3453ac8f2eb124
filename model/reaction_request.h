#pragma once

#include "model/narrow_string.h"
#include "model/reaction_type.h"

#include <vector>

// A reaction as the dialogs, model files and SBML documents describe it, by
// species names. The model turns it into a Reaction once every name resolves.
struct ReactionRequest
{
    string name;
    ReactionType type = SynthesisType;
    // A synthesis' activators, or the species a complexation binds.
    std::vector<string> inputs;
    std::vector<string> repressors; // synthesis only
    std::vector<string> microRNA;   // synthesis only
    string product;
    // The dialog's values in the order of the kind's table in
    // model/constants.h; empty means the defaults, and constants left out at
    // the end take theirs.
    std::vector<double> constants;
    // Synthesis only: the protein is made in one step, without a messenger RNA.
    bool one_step = false;

    // General reactions only (model/reaction.h); `product` and the lists
    // above stay empty, `constants` follow constants::general().
    struct Share
    {
        string species;
        int stoichiometry = 1;
        bool operator==(const Share &other) const
        {
            return species == other.species && stoichiometry == other.stoichiometry;
        }
    };
    std::vector<Share> reactants = {};
    std::vector<Share> products = {};
    std::vector<string> modifiers = {};
    bool reversible = false;
    RateForm form = RateForm::MassAction;
    string law = {};
};
