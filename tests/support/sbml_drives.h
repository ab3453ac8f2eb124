#pragma once

#include <string>
#include <vector>

// How an SBML document drives one species, as libsbml reads it: the events
// that set it, and its assignment rule evaluated by libsbml at given times.
// Kept apart from the model's headers because libsbml declares Model,
// Species and Reaction in the global namespace too.
namespace sbml_drives {

struct Jump
{
    double time;  // the trigger's time >= T
    double level; // what the assignment sets
};

struct Drive
{
    std::vector<Jump> events;         // in document order
    bool has_rule = false;
    std::vector<double> rule_levels;  // the rule's value at each time asked for
    std::string error;                // why the document was not read
};

Drive driveOf(const std::string &text, const std::string &species,
              const std::vector<double> &times);

} // namespace sbml_drives
