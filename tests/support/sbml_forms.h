#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Small SBML documents as other tools write them, built through libsbml from
// formulas in its infix syntax, and their right-hand sides as libsbml itself
// evaluates each law. Kept apart from the model's headers because libsbml
// declares Model, Species and Reaction in the global namespace too.
namespace sbml_forms {

struct StatedSpecies
{
    std::string id;
    double initial = 0.0;
    bool boundary = false;
    bool constant = false;
    std::string substance_units = {}; // its own; empty: the model's
    std::string conversion_factor = {}; // Level 3: a parameter scaling what laws move of it
};

struct StatedLaw
{
    std::string id;
    std::vector<std::string> reactants, products, modifiers;
    std::string law; // infix, e.g. "cell * V * K^n / (K^n + R^n)"
    std::vector<std::pair<std::string, double>> locals;
    bool reversible = false;
};

// A unit definition: each part a base unit's kind ("second"), exponent,
// scale and multiplier.
struct StatedUnit
{
    struct Part
    {
        std::string kind;
        double exponent = 1.0;
        int scale = 0;
        double multiplier = 1.0;
    };
    std::string id;
    std::vector<Part> parts;
};

struct Document
{
    int level = 3, version = 2;
    double volume = 1.0; // of the one compartment, "cell"
    // Level 3: the model's units, by the id of a base unit or of one of
    // `units`; empty leaves one undeclared. Tolvane's own by default.
    std::string time_units = "second", substance_units = "mole", volume_units = "litre";
    std::vector<StatedUnit> units;
    std::vector<StatedSpecies> species;
    std::vector<std::pair<std::string, double>> parameters;
    std::vector<StatedLaw> reactions;
    std::vector<std::pair<std::string, std::string>> rules;       // assignment rules
    std::vector<std::pair<std::string, std::string>> assignments; // initial assignments
    std::vector<std::pair<std::string, std::string>> functions;   // id, "lambda(x, ...)"
};

// The document's text; aborts the test program on a formula libsbml cannot parse.
std::string text(const Document &document);

// d[species]/dt of every species that is not a boundary species, at the
// concentrations `state` (species the state leaves out keep their initial
// values): each law, its assignment rules' parameters and its function
// calls evaluated by libsbml, divided by the compartment's size, times the
// stoichiometry.
std::map<std::string, double> rates(const std::string &text,
                                    const std::map<std::string, double> &state);

} // namespace sbml_forms
