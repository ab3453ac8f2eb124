#include "model/synth.h"

string Synth::synthResvarName() const { return {}; }
string Synth::synthResvarNature() const { return {}; }
string Synth::synthResvarTerminals() const { return {}; }
string Synth::synthResvarQuantities() const { return {}; }
string Synth::synthResvarConcentration() const { return {}; }
string Synth::synthTerminalsSpeciesIn() const { return {}; }
string Synth::synthQuantitiesSpeciesIn() const { return {}; }
string Synth::synthResistorsSpeciesIn() const { return {}; }
string Synth::synthEquation() const { return {}; }
QStringList Synth::synthResistorNames() const { return {}; }
QStringList Synth::synthResistorNatures() const { return {}; }
string Synth::synthArnmNature() const { return {}; }
string Synth::synthArnmCellNature() const { return {}; }
string Synth::synthArnmResistorName() const { return {}; }
string Synth::synthArnmCapacitorName() const { return {}; }
string Synth::synthProtNature() const { return {}; }
string Synth::synthProtCellNature() const { return {}; }
string Synth::synthProtResistorName() const { return {}; }
string Synth::synthProtCapacitorName() const { return {}; }
