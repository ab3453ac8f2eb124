#pragma once

#include "kinetics/general_law.h"
#include "kinetics/network.h"

#include <QString>

#include <string>
#include <vector>

// Builds the network a generated design means from a system's description:
// which species are driven, held or integrated, and each reaction's fluxes.
namespace kinetics {

// A synthesis's constants as its entity's generics read them (nr positive).
struct SynthesisConstants
{
    double Kxa, Kxr, na, nr, ktr, ktl, kdm, kdp;
    double basal;          // a
    double valr_act, valr_rep;
    double microRNA_rate;  // kmi
    double messenger_start; // mRNA0, the messenger RNA's initial concentration

    // From the dialog's values, in the order of constants::synthesis(); the
    // constants no dialog sets take the pattern's defaults.
    static SynthesisConstants fromDialog(const std::vector<double> &values);
};

// A complexation's constants, in the order of constants::complexation().
struct ComplexationConstants
{
    double kp1, kdc;
    double km1 = 0.0; // unbinding; 0 for an irreversible binding

    static ComplexationConstants fromDialog(const std::vector<double> &values);
};

struct SynthesisInput
{
    std::string name;
    std::vector<std::string> activators;
    std::vector<std::string> repressors;
    std::vector<std::string> microRNAs;
    std::string product;
    SynthesisConstants constants;
    bool one_step = false; // the protein made at the transcription's rate, no messenger RNA
};

struct ComplexationInput
{
    std::string name;
    std::vector<std::string> bound;
    std::string product;
    ComplexationConstants constants;
};

// A general reaction: its law over the states numbered as SystemInput's
// species list them, and what it does to each species.
struct GeneralInput
{
    std::string name;
    Law law;
    std::vector<SpeciesChange> changes;
    std::vector<std::string> modifiers; // read, not changed
};

struct SpeciesInput
{
    std::string name;
    double initial = 0.0;
};

// A system as the preview needs it. `species` lists each species of the
// system once, in the order its columns should appear, with the initial value
// the test bench would use.
struct SystemInput
{
    std::vector<SpeciesInput> species;
    std::vector<SynthesisInput> syntheses;
    std::vector<ComplexationInput> complexations;
    std::vector<std::string> driven;  // in the order the test bench drives them
    double step_time = 0.0;
    double sim_time = 0.0;
    // Of the driven species, in their order; one left out takes the defaults.
    std::vector<drive_schedule::Levels> levels = {};
    std::vector<GeneralInput> generals = {};
};

struct BuildResult
{
    Network network;
    QString error; // empty when the network was built
    bool ok() const { return error.isEmpty(); }
};

// The laws of a synthesis's transcription and a complexation's binding and
// unbinding over the given states, their constants named by `owner` and their
// generics: the network's fluxes hold them, and the VHDL-AMS entities spell them.
Law transcriptionLaw(const std::string &owner, const SynthesisConstants &constants,
                     const std::vector<std::size_t> &activators,
                     const std::vector<std::size_t> &repressors);
Law bindingLaw(const std::string &owner, const ComplexationConstants &constants,
               const std::vector<std::size_t> &bound);
Law unbindingLaw(const std::string &owner, const ComplexationConstants &constants,
                 std::size_t complex);

// The state name of the messenger RNA of `product` made by `reaction`; a
// product made by several syntheses has one messenger RNA for each.
std::string messengerName(const std::string &product, const std::string &reaction,
                          bool product_has_several_syntheses);

// Refuses, with the reason, a system whose reactions name a species not in
// `species`, whose driven species are not in it, whose times are not positive,
// or that gives one product that is not driven two loss rates.
BuildResult buildNetwork(const SystemInput &system);

} // namespace kinetics
