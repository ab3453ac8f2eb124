#pragma once

#include <QString>
#include <QStringList>

#include <sbml/SBMLTypes.h>

#include <map>
#include <memory>
#include <set>
#include <string>

// A copy of a document in the form the reader recognises: submodels
// flattened, function definitions expanded, constants that initial
// assignments and assignment rules fix turned into values, species standing
// for nothing taken out of their reactions, and a species on both sides of a
// reaction made its modifier, worked on the document itself, which holds
// about sixteen times its text.
namespace sbml_normal_form {

struct Normalised
{
    std::unique_ptr<SBMLDocument> document; // unset when refused
    QString refusal;                        // why the whole document cannot be read
    // Parameters the reader must not take as constants, with the reason.
    std::map<std::string, QString> unusable;
    // Species Tolvane wrote under the identifier they were imported with, by
    // the name its annotation keeps: that identifier.
    std::map<std::string, std::string> source_ids;
    QStringList derived; // what the normalisation changed, for the report
    QStringList notes;   // rules it could not turn into values
    // The place in `notes` of each species' rule, by the species' id: the
    // reader drops those of its own drives.
    std::map<std::string, qsizetype> species_rule_notes = {};
};

// Why the document cannot be read safely before libsbml checks it: a
// submodel held in another file is never opened, and submodels that would
// flatten into too many elements or instance each other too deep are never
// copied. Empty when it can.
QString unsafe(const SBMLDocument &document);

Normalised normalised(std::unique_ptr<SBMLDocument> document);

} // namespace sbml_normal_form
