#pragma once

#include <string>
#include <vector>

// The numbers of an SBML document as libsbml reads them, sign dropped: the
// parameters, the species' starts and the numbers in the kinetic laws and
// the events' assignments. Apart from the model's headers, whose Model,
// Species and Reaction libsbml declares too.
namespace sbml_numbers {

std::vector<double> read(const std::string &document);

} // namespace sbml_numbers
