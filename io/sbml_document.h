#pragma once

#include "kinetics/network_builder.h"
#include "model/system_request.h"

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The seam between the model and libsbml. Debian's libsbml declares its
// classes (Model, Species, Reaction) in the global namespace, as the model
// does, so no file includes both: the libsbml side sees only these plain
// records.
namespace sbml_export {

// Everything the document states about one system.
struct ExportInput
{
    std::vector<std::pair<std::string, double>> model_species; // the store's order
    // The document identifiers species were imported under, by name: written
    // back where they are free SBML identifiers.
    std::map<std::string, std::string> source_ids;
    std::vector<std::string> reaction_order; // the store's order, exported ones only
    std::map<std::string, std::vector<double>> dialog_values; // by reaction name
    std::map<std::string, double> driven_initial; // the driven species' own values
    // General reactions, in the order of input.generals: their species by
    // role, the constants their form reads (by generic) and the compartment
    // whose volume turns their law into an amount per second (empty: the
    // default one).
    struct GeneralReaction
    {
        std::string name;
        std::vector<std::pair<std::string, int>> reactants, products;
        bool reversible = false;
        std::string compartment;
        std::vector<std::pair<std::string, double>> constants;
    };
    std::vector<GeneralReaction> generals;
    std::vector<std::pair<std::string, double>> compartments; // the model's, with their volumes
    std::map<std::string, std::string> species_compartment;   // where not the default
    std::vector<std::pair<std::string, double>> parameters;   // the model's
    SystemRequest request;
    kinetics::SystemInput input;
    kinetics::Network network;
};

struct Written
{
    std::string text;
    QString error;
};

// The SBML text; refused when an identifier would name two elements or
// libsbml's consistency checks find an error.
Written writeDocument(const ExportInput &input);

} // namespace sbml_export
