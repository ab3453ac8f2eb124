#include "generate/synthesis_text.h"

#include "generate/component_files.h"
#include "generate/entity_text.h"
#include "generate/law_text.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_fill.h"
#include "generate/real_literal.h"
#include "kinetics/network_builder.h"

namespace synthesis_text {
namespace {

string product(const Reaction &synthesis)
{
    return synthesis.product.getName();
}

string sensingInstances(const std::vector<Species> &group, const string &resistance)
{
    string text;
    for (const Species &s : group) {
        const string x = s.getName();
        text += entity_text::instanceOpening(naming::resistorLabel(x), naming::resistor(x),
                                             resistance, naming::terminal(x),
                                             naming::entityCellAlias(x))
                + ");\n";
    }
    return text;
}

} // namespace

string resvarName(const Reaction &synthesis)
{
    if (synthesis.microRNA.empty())
        return {};
    return naming::resvar(synthesis.name, product(synthesis),
                          synthesis.microRNA.front().getName());
}

string resvarNature(const Reaction &synthesis)
{
    return naming::resvarNature(product(synthesis));
}

string resvarTerminals(const Reaction &synthesis)
{
    string text;
    for (const Species &m : synthesis.microRNA)
        text += ";\n\t\t  terminal " + naming::terminal(m.getName()) + " : "
                + naming::nature(m.getName());
    return text;
}

string resvarQuantities(const Reaction &synthesis)
{
    string text;
    for (const Species &m : synthesis.microRNA)
        text += "quantity " + naming::microRNAConcentration(m.getName()) + " across "
                + naming::terminal(m.getName()) + " to "
                + naming::entityCellAlias(m.getName()) + ";\n";
    return text;
}

string resvarConcentration(const Reaction &synthesis)
{
    string text;
    for (const Species &m : synthesis.microRNA)
        text += naming::microRNAConcentration(m.getName()) + "+";
    return text;
}

string terminalsSpeciesIn(const Reaction &synthesis)
{
    return entity_text::terminalDeclarations(sensedOrBound(synthesis))
           + entity_text::terminalDeclarations(synthesis.microRNA);
}

string quantitiesSpeciesIn(const Reaction &synthesis)
{
    return entity_text::concentrationQuantities(sensedOrBound(synthesis));
}

string resistorsSpeciesIn(const Reaction &synthesis)
{
    string text = sensingInstances(synthesis.inputs, naming::kActivatorSensing) + "\n"
                  + sensingInstances(synthesis.repressors, naming::kRepressorSensing) + "\n";
    if (synthesis.microRNA.empty())
        return text;
    const string p = product(synthesis);
    // The rate is the reaction's own, read as the kinetics read it: no
    // generic map reaches this instance.
    const double rate =
        kinetics::SynthesisConstants::fromDialog(synthesis.constants).microRNA_rate;
    text += entity_text::instanceOpening(naming::resvarLabel(p), resvarName(synthesis),
                                         realLiteral(rate), naming::kArnmTerminal,
                                         naming::resvarArnmCellAlias(p));
    for (const Species &m : synthesis.microRNA)
        text += ", " + naming::terminal(m.getName()) + " => " + naming::terminal(m.getName());
    return text + ");\n";
}

string arnmStart(const Reaction &synthesis)
{
    // The capacitor starts at 0 unless told: a messenger RNA that starts
    // there leaves the entity as it always was.
    const double start =
        kinetics::SynthesisConstants::fromDialog(synthesis.constants).messenger_start;
    if (start == 0.0)
        return {};
    return "\n      generic map (initial => " + realLiteral(start) + ")";
}

string equation(const Reaction &synthesis)
{
    // The regulators as the law's states: the activators, then the repressors.
    std::vector<string> names;
    std::vector<std::size_t> activators, repressors;
    for (const Species &s : synthesis.inputs) {
        activators.push_back(names.size());
        names.push_back(naming::inputConcentration(s.getName()));
    }
    for (const Species &s : synthesis.repressors) {
        repressors.push_back(names.size());
        names.push_back(naming::inputConcentration(s.getName()));
    }
    const kinetics::Law law = kinetics::transcriptionLaw(
        synthesis.name, kinetics::SynthesisConstants::fromDialog(synthesis.constants), activators,
        repressors);
    // Without a messenger RNA the term makes the protein itself.
    const char *flux = hasMessenger(synthesis) ? naming::kArnmFlux : naming::kProteinFlux;
    return string(flux) + " == "
           + law_text::vhdl(law, [&names](std::size_t state) { return names.at(state); })
           + ";\n";
}

QStringList resistorNames(const Reaction &synthesis)
{
    QStringList names;
    for (const Species &s : sensedOrBound(synthesis))
        names << widen(naming::resistor(s.getName()));
    return names;
}

QStringList resistorNatures(const Reaction &synthesis)
{
    QStringList natures;
    for (const Species &s : sensedOrBound(synthesis))
        natures << widen(naming::nature(s.getName()));
    return natures;
}

string arnmNature(const Reaction &synthesis)
{
    return naming::arnmNature(product(synthesis));
}

string arnmCellNature(const Reaction &synthesis)
{
    return naming::arnmCellAlias(product(synthesis));
}

string arnmResistorName(const Reaction &synthesis)
{
    return naming::arnmResistor(product(synthesis));
}

string arnmCapacitorName(const Reaction &synthesis)
{
    return naming::arnmCapacitor(product(synthesis));
}

string protNature(const Reaction &synthesis)
{
    return naming::nature(product(synthesis));
}

string protCellNature(const Reaction &synthesis)
{
    return naming::entityCellAlias(product(synthesis));
}

string protResistorName(const Reaction &synthesis)
{
    return naming::resistor(product(synthesis));
}

string protCapacitorName(const Reaction &synthesis)
{
    return naming::capacitor(product(synthesis));
}

std::vector<std::vector<Declaration>> declarationScopes(const Reaction &synthesis)
{
    std::vector<Declaration> entity{{naming::kSynthesisProductPort, "the product's port"}};
    if (hasMessenger(synthesis))
        entity.push_back({naming::kArnmTerminal, "the messenger RNA's terminal"});
    for (const Species &s : sensedOrBound(synthesis)) {
        const string x = s.getName();
        entity.push_back({naming::terminal(x), "the port of species " + x});
        entity.push_back({naming::inputConcentration(x), "the concentration of species " + x});
        entity.push_back({naming::resistorLabel(x), "the sensing resistor of species " + x});
    }
    for (const Species &m : synthesis.microRNA)
        entity.push_back({naming::terminal(m.getName()), "the port of microRNA " + m.getName()});
    // The microRNA resistor's names are the test bench's too (X_term, CX),
    // which its own check covers.
    return {entity};
}

bool writeEntity(DesignOutput &out, const Reaction &synthesis)
{
    const Reaction &r = synthesis;
    // The one-step form's pattern has no messenger RNA to name.
    return fillPatternFile(out, patternOf(r), paths::reactionSource(r.name), {
        {"%%Synthesis_name%%", [&r] { return r.name; }},
        {"%%ARNm_nature%%", [&r] { return arnmNature(r); }},
        {"%%Prot_nature%%", [&r] { return protNature(r); }},
        {"%%ARNm_cell_nature%%", [&r] { return arnmCellNature(r); }},
        {"%%Prot_cell_nature%%", [&r] { return protCellNature(r); }},
        {"%%Resistor_arnm_name%%", [&r] { return arnmResistorName(r); }},
        {"%%Capacitor_arnm_name%%", [&r] { return arnmCapacitorName(r); }},
        {"%%ARNm_start%%", [&r] { return arnmStart(r); }},
        {"%%Resistor_prot_name%%", [&r] { return protResistorName(r); }},
        {"%%Capacitor_prot_name%%", [&r] { return protCapacitorName(r); }},
        {"%%terminals_species_in%%", [&r] { return terminalsSpeciesIn(r); }},
        {"%%quantities_species_in%%", [&r] { return quantitiesSpeciesIn(r); }},
        {"%%resistors_species_in%%", [&r] { return resistorsSpeciesIn(r); }},
        {"%%synthesis_equation%%", [&r] { return equation(r); }},
    });
}

bool writeComponents(DesignOutput &out, const Reaction &synthesis)
{
    using namespace component_files;
    const QStringList names = resistorNames(synthesis);
    const QStringList natures = resistorNatures(synthesis);
    for (qsizetype i = 0; i < names.size(); ++i)
        writeResistor(out, kResistorPattern, narrow(names[i]), narrow(natures[i]));
    const bool messenger = hasMessenger(synthesis);
    if (messenger)
        writeResistor(out, kResistorPattern, arnmResistorName(synthesis), arnmNature(synthesis));
    writeResistor(out, kResistorPattern, protResistorName(synthesis), protNature(synthesis));
    if (messenger)
        writeCapacitor(out, kCapacitorPattern, arnmCapacitorName(synthesis),
                       arnmNature(synthesis));
    const bool protein_capacitor = writeCapacitor(out, kCapacitorPattern,
                                                  protCapacitorName(synthesis),
                                                  protNature(synthesis));
    if (!synthesis.microRNA.empty())
        writeVariableResistor(out, kVariableResistorPattern, resvarName(synthesis),
                              resvarNature(synthesis), resvarTerminals(synthesis),
                              resvarQuantities(synthesis), resvarConcentration(synthesis));
    return protein_capacitor;
}

const char *patternOf(const Reaction &synthesis)
{
    return hasMessenger(synthesis) ? kPattern : kOneStepPattern;
}

std::vector<string> patternFiles(const Reaction &synthesis)
{
    std::vector<string> names{patternOf(synthesis), component_files::kResistorPattern,
                              component_files::kCapacitorPattern};
    if (!synthesis.microRNA.empty())
        names.push_back(component_files::kVariableResistorPattern);
    return names;
}

} // namespace synthesis_text
