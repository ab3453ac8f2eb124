#pragma once

#include "generate/design_units.h"
#include "model/narrow_string.h"
#include "model/reaction.h"

#include <QStringList>

#include <vector>

struct DesignOutput;

// The VHDL-AMS of a complexation: its entity, filled from its pattern, and
// the components it uses. The Rescomp lists hold one entry per bound species,
// the names and natures then one more for the complex's loss resistor.
namespace complexation_text {

inline constexpr const char *kPattern = "complexation2_pattern.txt";
// A binding that comes apart again (km1 > 0).
inline constexpr const char *kReversiblePattern = "complexation_reversible_pattern.txt";

string terminalsSpeciesIn(const Reaction &complexation);
string nature(const Reaction &complexation);
string quantitiesSpeciesIn(const Reaction &complexation);
string cellNature(const Reaction &complexation);
string resistorsSpeciesIn(const Reaction &complexation);
string resistorName(const Reaction &complexation);
string equation(const Reaction &complexation);
// A reversible binding's flux back to each bound species, declared and stated.
string unbindingQuantities(const Reaction &complexation);
string unbindingEquations(const Reaction &complexation);
QStringList rescompNames(const Reaction &complexation);
QStringList rescompNatures(const Reaction &complexation);
QStringList rescompTerminals(const Reaction &complexation);
QStringList rescompQuantities(const Reaction &complexation);
QStringList rescompPartnerFactors(const Reaction &complexation);

// What the complexation's entity declares, a scope of its own: the names
// that come from species.
std::vector<std::vector<Declaration>> declarationScopes(const Reaction &complexation);

// The entity pattern of the complexation's form.
const char *patternOf(const Reaction &complexation);

// Each writer answers whether its output could be staged.
bool writeEntity(DesignOutput &out, const Reaction &complexation);
bool writeComponents(DesignOutput &out, const Reaction &complexation);
// The pattern files those writers fill.
std::vector<string> patternFiles(const Reaction &complexation);

} // namespace complexation_text
