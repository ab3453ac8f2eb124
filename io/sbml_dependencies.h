#pragma once

#include <QString>

#include <sbml/SBMLTypes.h>

#include <string>
#include <vector>

// How a model's function definitions, initial assignments, assignment rules
// and kinetic laws read each other: each defines its symbol (a law, its
// reaction) by a formula over others. Found in one pass over the document, so that a long chain costs no
// more than its length.
namespace sbml_dependencies {

struct Dependencies
{
    // The symbols of one cycle, each read by the one before it; empty when
    // there is none.
    std::vector<std::string> cycle;
    // Every defined symbol once, each after the defined symbols it reads.
    std::vector<std::string> order;
};

Dependencies of(const Model &model);

// Why a document with `cycle` cannot be read, its members named.
QString cycleProblem(const std::vector<std::string> &cycle);

} // namespace sbml_dependencies
