#pragma once

#include "model/reaction_type.h"

#include <string>

// The names Tolvane's SBML uses to recognise its own documents: shared by the
// writer and the reader, so each is spelled once.
namespace sbml_names {

constexpr const char *kNamespace = "urn:tolvane:sbml:1";
constexpr const char *kPrefix = "tolvane";
constexpr const char *kCompartment = "cell";
constexpr const char *kSimulationTime = "simulation_time";
// The annotation that keeps Tolvane's name of a species written under the
// identifier it was imported with.
constexpr const char *kNamed = "named";

// Flux kinds as the reactions' annotations name them.
constexpr const char *kTranscription = "transcription";
constexpr const char *kMessengerLoss = "messenger_loss";
constexpr const char *kMicroRNADraw = "microRNA_draw";
constexpr const char *kTranslation = "translation";
constexpr const char *kSensingDraw = "sensing_draw";
constexpr const char *kBinding = "binding";
constexpr const char *kUnbinding = "unbinding";
constexpr const char *kSpeciesLoss = "loss";
constexpr const char *kGeneral = "general";

// A reaction's kind as the model's note names it, and the role its inputs take
// there.
struct KindNote
{
    const char *kind;
    const char *inputs;
};
inline KindNote kindNote(ReactionType type)
{
    switch (type) {
    case SynthesisType:
        return {"synthesis", "activator"};
    case ComplexationType:
        return {"complexation", "bound"};
    case GeneralType:
        return {"general", "reactant"};
    }
    unknownKind(type);
}

// SBO terms that tell a transcription's activators from its repressors.
constexpr int kStimulatorTerm = 459;
constexpr int kInhibitorTerm = 20;

// The global parameter holding constant `constant` of reaction `reaction`;
// a model parameter (no reaction) keeps its own name.
inline std::string parameterId(const std::string &reaction, const std::string &constant)
{
    return reaction.empty() ? constant : reaction + "_" + constant;
}


} // namespace sbml_names
