#include "generate/naming.h"

#include "model/reaction.h"

namespace naming {

const char *const kArchitecture = "conservative";
const char *const kComplexProductPort = "Comp_term";
const char *const kSynthesisProductPort = "Prot_term";

const char *const kTermPort = "a";
const char *const kCellPort = "b";
const char *const kInitialGeneric = "initial";
const char *const kArnmTerminal = "ARNm_term";
const char *const kArnmFlux = "FARNm";
const char *const kComplexFlux = "Fcomp";
const char *const kBindingRate = "kp1";
const char *const kActivatorSensing = "valr_act";
const char *const kRepressorSensing = "valr_rep";
const char *const kTranscriptionRate = "ktr";
const char *const kBasalLevel = "a";
const char *const kActivationThreshold = "Kxa";
const char *const kActivationHill = "na";
const char *const kRepressionThreshold = "Kxr";
const char *const kRepressionHill = "nr";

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

string entity(const string &name) { return entityNameOf(name); }
string instanceLabel(const string &r) { return r; }
string driveSignal(const string &x) { return "s_" + x; }
string acrossQuantity(const string &x) { return "C" + x; }
string throughQuantity(const string &x) { return "F" + x; }
string capacitorLabel(const string &x) { return entity(capacitor(x)); }

} // namespace naming
