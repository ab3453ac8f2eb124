#include "generate/complexation_text.h"

#include "generate/component_files.h"
#include "generate/entity_text.h"
#include "generate/law_text.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_fill.h"
#include "generate/reaction_constants.h"
#include "kinetics/network_builder.h"

#include <functional>

namespace complexation_text {
namespace {

string product(const Reaction &complexation)
{
    return complexation.product.getName();
}

// One entry per bound species: `piece` applied to each other bound species,
// in order, and concatenated.
QStringList perPartner(const std::vector<Species> &bound,
                       const std::function<string(const string &)> &piece)
{
    QStringList entries;
    for (size_t i = 0; i < bound.size(); ++i) {
        string entry;
        for (size_t j = 0; j < bound.size(); ++j)
            if (j != i)
                entry += piece(bound[j].getName());
        entries << widen(entry);
    }
    return entries;
}

// The bound species as the laws' states 0..n-1; the complex is state n.
std::vector<std::size_t> boundStates(const Reaction &complexation)
{
    std::vector<std::size_t> states;
    for (std::size_t i = 0; i < complexation.inputs.size(); ++i)
        states.push_back(i);
    return states;
}

string lawText(const Reaction &complexation, const kinetics::Law &law)
{
    return law_text::vhdl(law, [&complexation](std::size_t state) -> string {
        if (state < complexation.inputs.size())
            return naming::inputConcentration(complexation.inputs[state].getName());
        return naming::kComplexConcentration;
    });
}

} // namespace

string terminalsSpeciesIn(const Reaction &complexation)
{
    return entity_text::terminalDeclarations(complexation.inputs);
}

string nature(const Reaction &complexation)
{
    return naming::nature(product(complexation));
}

string quantitiesSpeciesIn(const Reaction &complexation)
{
    // Measured from terminal to cell like every other concentration: the
    // binding flux then comes out positive whatever the number of species.
    return entity_text::concentrationQuantities(complexation.inputs);
}

string cellNature(const Reaction &complexation)
{
    return naming::entityCellAlias(product(complexation));
}

string resistorsSpeciesIn(const Reaction &complexation)
{
    const std::vector<Species> &bound = complexation.inputs;
    string text;
    for (size_t i = 0; i < bound.size(); ++i) {
        const string s = bound[i].getName();
        // At the binding rate, times its partners: each species loses what
        // the binding gives the complex.
        text += entity_text::instanceOpening(naming::resistorLabel(s),
                                             naming::rescomp(complexation.name, s),
                                             naming::kBindingRate, naming::terminal(s),
                                             naming::entityCellAlias(s));
        for (size_t j = 0; j < bound.size(); ++j)
            if (j != i)
                text += ", " + naming::complexPartnerTerminal(bound[j].getName()) + " => "
                        + naming::terminal(bound[j].getName());
        text += ");\n";
    }
    return text;
}

string resistorName(const Reaction &complexation)
{
    return naming::resistor(product(complexation));
}

string equation(const Reaction &complexation)
{
    const std::vector<std::size_t> bound = boundStates(complexation);
    const auto constants = kinetics::ComplexationConstants::fromDialog(complexation.constants);
    kinetics::Law law = kinetics::bindingLaw(complexation.name, constants, bound);
    if (reaction_constants::unbinds(complexation))
        law = kinetics::Law::difference(
            law, kinetics::unbindingLaw(complexation.name, constants, bound.size()));
    return string(naming::kComplexFlux) + " == " + lawText(complexation, law) + ";";
}

string unbindingQuantities(const Reaction &complexation)
{
    // From cell to terminal: what comes apart returns to each bound species.
    string text;
    for (const Species &s : complexation.inputs)
        text += "  quantity " + naming::unbindingFlux(s.getName()) + " through "
                + naming::entityCellAlias(s.getName()) + " to " + naming::terminal(s.getName())
                + ";\n";
    return text;
}

string unbindingEquations(const Reaction &complexation)
{
    const kinetics::Law law = kinetics::unbindingLaw(
        complexation.name, kinetics::ComplexationConstants::fromDialog(complexation.constants),
        complexation.inputs.size());
    string text;
    for (const Species &s : complexation.inputs)
        text += "  " + naming::unbindingFlux(s.getName()) + " == " + lawText(complexation, law)
                + ";\n";
    return text;
}

const char *patternOf(const Reaction &complexation)
{
    return reaction_constants::unbinds(complexation) ? kReversiblePattern : kPattern;
}

QStringList rescompNames(const Reaction &complexation)
{
    QStringList names;
    for (const Species &s : complexation.inputs)
        names << widen(naming::rescomp(complexation.name, s.getName()));
    return names << widen(naming::resistor(product(complexation)));
}

QStringList rescompNatures(const Reaction &complexation)
{
    QStringList natures;
    for (const Species &s : complexation.inputs)
        natures << widen(naming::nature(s.getName()));
    return natures << widen(naming::nature(product(complexation)));
}

QStringList rescompTerminals(const Reaction &complexation)
{
    return perPartner(complexation.inputs, [](const string &t) {
        return ";\n\t\t  terminal " + naming::complexPartnerTerminal(t) + " : "
               + naming::nature(t);
    });
}

QStringList rescompQuantities(const Reaction &complexation)
{
    return perPartner(complexation.inputs, [](const string &t) {
        return "\nquantity " + naming::complexPartnerConcentration(t) + " across "
               + naming::complexPartnerTerminal(t) + " to " + naming::entityCellAlias(t) + ";";
    });
}

QStringList rescompPartnerFactors(const Reaction &complexation)
{
    // Each bound species is drawn at kp1 times the product of all bound
    // concentrations: exactly what the binding adds to the complex.
    return perPartner(complexation.inputs, [](const string &t) {
        return "*" + naming::complexPartnerConcentration(t);
    });
}

std::vector<std::vector<Declaration>> declarationScopes(const Reaction &complexation)
{
    const bool unbinds = reaction_constants::unbinds(complexation);
    std::vector<Declaration> entity{{naming::kComplexProductPort, "the complex's port"}};
    if (unbinds)
        entity.push_back({naming::kComplexConcentration, "the complex's concentration"});
    for (const Species &s : complexation.inputs) {
        const string x = s.getName();
        entity.push_back({naming::terminal(x), "the port of species " + x});
        entity.push_back({naming::inputConcentration(x), "the concentration of species " + x});
        entity.push_back({naming::resistorLabel(x), "the binding resistor of species " + x});
        if (unbinds)
            entity.push_back({naming::unbindingFlux(x), "what comes apart into species " + x});
    }
    return {entity};
}

bool writeEntity(DesignOutput &out, const Reaction &complexation)
{
    const Reaction &r = complexation;
    return fillPatternFile(out, patternOf(r), paths::reactionSource(r.name), {
        {"%%complexation_name%%", [&r] { return r.name; }},
        {"%%terminals_species_in%%", [&r] { return terminalsSpeciesIn(r); }},
        {"%%comp_nature%%", [&r] { return nature(r); }},
        {"%%quantities_species_in%%", [&r] { return quantitiesSpeciesIn(r); }},
        {"%%comp_cell_nature%%", [&r] { return cellNature(r); }},
        {"%%resistors_species_in%%", [&r] { return resistorsSpeciesIn(r); }},
        {"%%resistor_comp_name%%", [&r] { return resistorName(r); }},
        {"%%complexation_equation%%", [&r] { return equation(r); }},
        {"%%unbinding_quantities%%", [&r] { return unbindingQuantities(r); }},
        {"%%unbinding_equations%%", [&r] { return unbindingEquations(r); }},
    });
}

bool writeComponents(DesignOutput &out, const Reaction &complexation)
{
    using namespace component_files;
    const QStringList names = rescompNames(complexation);
    const QStringList natures = rescompNatures(complexation);
    const QStringList terminals = rescompTerminals(complexation);
    const QStringList quantities = rescompQuantities(complexation);
    const QStringList factors = rescompPartnerFactors(complexation);
    const qsizetype n = terminals.size();
    for (qsizetype i = 0; i < n; ++i)
        writeBindingResistor(out, kBindingResistorPattern, narrow(names[i]), narrow(natures[i]),
                             narrow(terminals[i]), narrow(quantities[i]), narrow(factors[i]));
    // The test bench places the complex's capacitor and this resistor, its loss.
    writeResistor(out, kResistorPattern, narrow(names[n]), narrow(natures[n]));
    return true;
}

std::vector<string> patternFiles(const Reaction &complexation)
{
    return {patternOf(complexation), component_files::kResistorPattern,
            component_files::kCapacitorPattern, component_files::kBindingResistorPattern};
}

} // namespace complexation_text
