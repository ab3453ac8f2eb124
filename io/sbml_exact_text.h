#pragma once

#include <string>

class SBMLDocument;

namespace sbml_export {

// The document's SBML text with every number that libsbml would round (it
// writes 15 significant digits, a double may need 17) written as its
// shortest decimal text, so each reads back as exactly the double the
// document holds. The document is left as it was; empty when libsbml did
// not write every number where it was looked for.
std::string exactText(SBMLDocument &document);

} // namespace sbml_export
