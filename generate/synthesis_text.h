#pragma once

#include "generate/design_units.h"
#include "model/narrow_string.h"
#include "model/reaction.h"

#include <QStringList>

#include <vector>

struct DesignOutput;

// The VHDL-AMS of a synthesis: its entity, filled from its pattern, and the
// components it uses. Each text is a piece of the entity or of a component.
namespace synthesis_text {

inline constexpr const char *kPattern = "synthesis2_pattern.txt";
// A one-step synthesis: no messenger RNA between the gene and its protein.
inline constexpr const char *kOneStepPattern = "synthesis1_pattern.txt";

string resvarName(const Reaction &synthesis);
string resvarNature(const Reaction &synthesis);
string resvarTerminals(const Reaction &synthesis);
string resvarQuantities(const Reaction &synthesis);
string resvarConcentration(const Reaction &synthesis);
string terminalsSpeciesIn(const Reaction &synthesis);
string quantitiesSpeciesIn(const Reaction &synthesis);
string resistorsSpeciesIn(const Reaction &synthesis);
string equation(const Reaction &synthesis);
QStringList resistorNames(const Reaction &synthesis);
QStringList resistorNatures(const Reaction &synthesis);
string arnmNature(const Reaction &synthesis);
string arnmCellNature(const Reaction &synthesis);
string arnmResistorName(const Reaction &synthesis);
string arnmCapacitorName(const Reaction &synthesis);
string protNature(const Reaction &synthesis);
string protCellNature(const Reaction &synthesis);
string protResistorName(const Reaction &synthesis);
string protCapacitorName(const Reaction &synthesis);

// What the synthesis's entity declares, a scope of its own: the names that
// come from species.
std::vector<std::vector<Declaration>> declarationScopes(const Reaction &synthesis);

// The entity pattern of the synthesis's form.
const char *patternOf(const Reaction &synthesis);

// Each writer answers whether its output could be staged; the components'
// answer is that of the protein's capacitor.
bool writeEntity(DesignOutput &out, const Reaction &synthesis);
bool writeComponents(DesignOutput &out, const Reaction &synthesis);
// The pattern files those writers fill.
std::vector<string> patternFiles(const Reaction &synthesis);

} // namespace synthesis_text
