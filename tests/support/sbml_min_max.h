#pragma once

#include <string>

// libsbml's evaluation of max and min loses the values of the names they
// read; the tests' integrations read a document's max(a, b) and min(a, b) as
// the equal piecewise(a, a > b, b) and piecewise(a, a < b, b), which it
// evaluates right. Apart from the model's headers for libsbml's global names.
namespace sbml_min_max {

std::string asPiecewise(const std::string &text);

} // namespace sbml_min_max
