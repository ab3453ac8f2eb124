#include "generate/naming.h"

#include "model/constants.h"
#include "model/reaction.h"

namespace naming {

const char *const kArchitecture = "conservative";
const char *const kComplexProductPort = "Comp_term";
const char *const kSynthesisProductPort = "Prot_term";

const char *const kTermPort = "a";
const char *const kCellPort = "b";
const char *const kInitialGeneric = "initial";
const char *const kResistanceGeneric = "resistance";
const char *const kArnmTerminal = "ARNm_term";
const char *const kArnmFlux = "FARNm";
const char *const kComplexFlux = "Fcomp";
const char *const kProteinFlux = "prot_flux";
const char *const kComplexConcentration = "comp_conc";
const char *const kUnbindingRate = constants::generic::kUnbindingRate;
const char *const kBindingRate = constants::generic::kBindingRate;
const char *const kActivatorSensing = constants::generic::kActivatorSensing;
const char *const kRepressorSensing = constants::generic::kRepressorSensing;
const char *const kTranscriptionRate = constants::generic::kTranscriptionRate;
const char *const kBasalLevel = constants::generic::kBasalLevel;
const char *const kActivationThreshold = constants::generic::kActivationThreshold;
const char *const kActivationHill = constants::generic::kActivationHill;
const char *const kRepressionThreshold = constants::generic::kRepressionThreshold;
const char *const kRepressionHill = constants::generic::kRepressionHill;

string nature(const string &x) { return x; }
string referenceTerminal(const string &x) { return x + "_REF"; }
string packageCellAlias(const string &x) { return x + "_CELL"; }
string arnmReferenceTerminal(const string &p) { return p + "_ARNM_REF"; }
string packageArnmCellAlias(const string &p) { return p + "_ARNM_CELL"; }

string entityCellAlias(const string &x) { return x + "_cell"; }
string terminal(const string &x) { return x + "_term"; }
string inputConcentration(const string &x) { return "C_" + x; }
string arnmNature(const string &p) { return p + "_arnm"; }
string arnmCellAlias(const string &p) { return p + "_arnm_cell"; }
string resvarArnmCellAlias(const string &p) { return p + "_ARNm_cell"; }
string resvarNature(const string &p) { return p + "_ARNm"; }
string resistorLabel(const string &x) { return "r_" + x; }
string resvarLabel(const string &p) { return "rvar_" + p; }

string resistor(const string &x) { return x + "_resistor"; }
string capacitor(const string &x) { return x + "_capacitor"; }
string arnmResistor(const string &p) { return p + "_arnm_resistor"; }
string arnmCapacitor(const string &p) { return p + "_arnm_capacitor"; }
string rescomp(const string &r, const string &s) { return "rescomp_" + r + "_" + s; }
string resvar(const string &r, const string &p, const string &m)
{
    return "resvar_" + r + "_" + p + "_ARNm_" + m;
}
string complexPartnerTerminal(const string &t) { return "Comp_" + t; }
string complexPartnerConcentration(const string &t) { return "Ccomp_" + t; }
string microRNAConcentration(const string &m) { return "C" + m; }
string unbindingFlux(const string &x) { return "Funbind_" + x; }
string generalFlux(const string &x) { return "F_" + x; }

string entity(const string &name) { return entityNameOf(name); }
string instanceLabel(const string &r) { return r; }
string driveSignal(const string &x) { return "s_" + x; }
string acrossQuantity(const string &x) { return "C" + x; }
string throughQuantity(const string &x) { return "F" + x; }
string capacitorLabel(const string &x) { return entity(capacitor(x)); }
string lossLabel(const string &x) { return entity(resistor(x)); }

} // namespace naming
