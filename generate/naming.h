#pragma once

#include "model/narrow_string.h"

// Every identifier and file base name the generated VHDL-AMS uses, one
// function a form. X is any species, P a product, M a microRNA, R a reaction
// and Y a system. VHDL-AMS ignores letter case, so forms that differ only in
// it name the same object; each writer uses the form its file needs.
namespace naming {

// Natures package
string nature(const string &x);              // X
string referenceTerminal(const string &x);   // X_REF
string packageCellAlias(const string &x);    // X_CELL (package, test bench)
string arnmReferenceTerminal(const string &p); // P_ARNM_REF
string packageArnmCellAlias(const string &p);  // P_ARNM_CELL

// Reaction entities
string entityCellAlias(const string &x);     // X_cell
string terminal(const string &x);            // X_term
string inputConcentration(const string &x);  // C_X
string arnmNature(const string &p);          // P_arnm
string arnmCellAlias(const string &p);       // P_arnm_cell
string resvarArnmCellAlias(const string &p); // P_ARNm_cell
string resvarNature(const string &p);        // P_ARNm
string resistorLabel(const string &x);       // r_X
string resvarLabel(const string &p);         // rvar_P

// Components
string resistor(const string &x);            // X_resistor
string capacitor(const string &x);           // X_capacitor
string arnmResistor(const string &p);        // P_arnm_resistor
string arnmCapacitor(const string &p);       // P_arnm_capacitor
// A variable resistor belongs to its reaction: two reactions binding one
// species with other partners need two different components.
string rescomp(const string &r, const string &s);                  // rescomp_R_S
string resvar(const string &r, const string &p, const string &m);  // resvar_R_P_ARNm_M
string complexPartnerTerminal(const string &t);      // Comp_T
string complexPartnerConcentration(const string &t); // Ccomp_T
string microRNAConcentration(const string &m);       // CM
// What a reversible binding gives back to bound species X.
string unbindingFlux(const string &x);               // Funbind_X
// What a general reaction gives species X (negative where it draws on it).
string generalFlux(const string &x);                 // F_X

// Test bench
string entity(const string &name);           // E_name, for a reaction or a system
string instanceLabel(const string &r);       // R, the label of reaction R's instance
string driveSignal(const string &x);         // s_X
string acrossQuantity(const string &x);      // CX
string throughQuantity(const string &x);     // FX
string capacitorLabel(const string &x);      // E_X_capacitor
string lossLabel(const string &x);           // E_X_resistor

// The architecture every component instance selects.
extern const char *const kArchitecture;      // conservative
// The product ports of the reaction entities, which the test bench binds.
extern const char *const kComplexProductPort;   // Comp_term
extern const char *const kSynthesisProductPort; // Prot_term

// Fixed identifiers of the reaction entities and components, declared by
// their pattern files and named by the generated texts.
extern const char *const kTermPort;          // a, a component's species port
extern const char *const kCellPort;          // b, its cell reference port
extern const char *const kInitialGeneric;    // initial, a capacitor's starting level
extern const char *const kResistanceGeneric; // resistance, a resistor's 1/rate
extern const char *const kArnmTerminal;      // ARNm_term, the messenger RNA node
extern const char *const kArnmFlux;          // FARNm, its production
extern const char *const kComplexFlux;       // Fcomp, the binding flux
extern const char *const kProteinFlux;       // prot_flux, a synthesis's making of its protein
extern const char *const kComplexConcentration; // comp_conc, the complex's, where it unbinds
extern const char *const kUnbindingRate;     // km1
extern const char *const kBindingRate;       // kp1
extern const char *const kActivatorSensing;  // valr_act
extern const char *const kRepressorSensing;  // valr_rep
extern const char *const kTranscriptionRate; // ktr
extern const char *const kBasalLevel;        // a
extern const char *const kActivationThreshold; // Kxa
extern const char *const kActivationHill;    // na
extern const char *const kRepressionThreshold; // Kxr
extern const char *const kRepressionHill;    // nr

} // namespace naming
