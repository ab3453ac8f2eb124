#pragma once

#include <map>
#include <string>
#include <vector>

// A second reading of an SBML document, for the tests: libsbml parses it, and
// a small evaluator of its own walks every kinetic law. Kept apart from the
// model's headers because libsbml declares Model, Species and Reaction in the
// global namespace too.
namespace sbml_rates {

struct Check
{
    std::vector<std::string> errors;   // severity error or fatal, with line numbers
    std::vector<std::string> warnings;
};

// libsbml's reading and full consistency check of `text`.
Check consistency(const std::string &text);

struct Rates
{
    std::map<std::string, double> of; // d[species]/dt by species id
    std::string error;
};

// The rate of change of every species at the concentrations `state` (by
// species id; parameters and the compartment come from the document):
// each reaction's law divided by its compartment's size, times its
// stoichiometry. Boundary species do not move.
Rates rates(const std::string &text, const std::map<std::string, double> &state);

// `text` with every Hill share of its laws, as the export writes it,
// written in another, equal form that never raises a large ratio to a power:
// piecewise((L/K)^e/(1+(L/K)^e) where (K/L)^e > 1, else 1/(1+(K/L)^e)).
std::string withSharesRewritten(const std::string &text);

} // namespace sbml_rates
