#include "model/complex.h"

string Complex::cplxTerminalsSpeciesIn() const { return {}; }
string Complex::cplxNature() const { return {}; }
string Complex::cplxQuantitiesSpeciesIn() const { return {}; }
string Complex::cplxCellNature() const { return {}; }
string Complex::cplxResistorsSpeciesIn() const { return {}; }
string Complex::cplxResistorName() const { return {}; }
string Complex::cplxEquation() const { return {}; }
QStringList Complex::cplxRescompNames() const { return {}; }
QStringList Complex::cplxRescompNatures() const { return {}; }
QStringList Complex::cplxRescompTerminals() const { return {}; }
QStringList Complex::cplxRescompQuantities() const { return {}; }
QStringList Complex::cplxRescompConcentrations() const { return {}; }
