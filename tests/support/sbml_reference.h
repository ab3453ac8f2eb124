#pragma once

#include <map>
#include <string>
#include <vector>

// An integration of an SBML document as it is written, for the tests: libsbml
// reads it and evaluates every kinetic law and rule (SBMLTransforms), and CVODE
// integrates the amounts the reactions move. Nothing of Tolvane's model, model
// file or import takes part, so the preview of an imported model can be held
// against it. Kept apart from the model's headers because libsbml declares
// Model, Species and Reaction in the global namespace too.
namespace sbml_reference {

struct Options
{
    double relative_tolerance = 1e-12;
    // Times the largest starting value of any species (1 when all start at 0).
    double absolute_tolerance_share = 1e-14;
    // Species that start at these concentrations instead of the document's
    // (after its initial assignments): a start an import says it cannot keep.
    std::map<std::string, double> starts = {};
    // Species drawn besides the document's reactions, at these rates per unit
    // of the document's time: a first-order draw an import adds of its own.
    std::map<std::string, double> draws = {};
};

struct Trajectory
{
    std::vector<std::string> species;        // every species' id, in document order
    std::size_t reactions = 0;               // in the document
    std::vector<double> times;
    std::vector<std::vector<double>> values; // per sample, each species' concentration
    std::string error;                       // why the document was not integrated

    bool ok() const { return error.empty(); }
    // The column of species `id`, or -1.
    int column(const std::string &id) const;
};

// The concentration (amount over its compartment's size) of every species at
// each of `times` (ascending, from 0). Reads function definitions (expanded
// by libsbml's converter), local parameters, initial assignments and
// assignment rules to parameters and to species no reaction moves; boundary
// and constant species are held. Refuses rate and algebraic rules, events,
// rules to compartments or to species reactions move, and delays, which no
// document it is used on holds.
Trajectory integrate(const std::string &text, const std::vector<double> &times,
                     const Options &options = {});

} // namespace sbml_reference
