#pragma once

#include <QStringList>

#include <sbml/SBMLTypes.h>

// What a document must pass before it is read: libsbml's consistency checks,
// units and modelling practice aside, in time that grows with the document.
namespace sbml_checks {

// One line per problem of at least error severity libsbml has logged, with
// its line number.
QStringList logged(const SBMLDocument &document);

// The problems of a document that libsbml read without errors; empty when it
// passes.
QStringList problems(SBMLDocument &document);

} // namespace sbml_checks
