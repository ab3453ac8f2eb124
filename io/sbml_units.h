#pragma once

#include <QString>

#include <sbml/SBMLTypes.h>

// What a document's units are in Tolvane's: seconds for time, and moles per
// litre for a concentration, the units Tolvane's own export declares. A
// unit is followed through the document's unit definitions and SBML Level
// 2's built-in ones down to SBML's base units; one that is no time, no
// amount of substance or no volume, or one of mass, which needs a molar mass
// Tolvane does not have, cannot be converted, and the reason says why.
namespace sbml_units {

// How many of Tolvane's units one of the document's is.
struct Scale
{
    double factor = 1.0;
    bool declared = false; // the document names the unit (a Level 3 model may not)
    QString text;          // the document's unit as the report names it
    QString refusal;       // why it cannot be converted; empty when it can
};

// Seconds in the document's unit of time.
Scale timeScale(const ::Model &model);

// Moles per litre in the document's unit of concentration for species
// `species`: its unit of substance over its compartment's unit of volume.
// A Level 3 conversion factor other than 1 refuses it.
Scale concentrationScale(const ::Model &model, const ::Species &species);

} // namespace sbml_units
