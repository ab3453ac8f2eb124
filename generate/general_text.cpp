#include "generate/general_text.h"

#include "generate/component_files.h"
#include "generate/law_text.h"
#include "generate/naming.h"
#include "generate/paths.h"
#include "generate/pattern_fill.h"
#include "generate/real_literal.h"
#include "kinetics/general_law.h"
#include "model/constants.h"
#include "model/law_expression.h"
#include "model/model.h"

#include <algorithm>
#include <map>

namespace general_text {
namespace {

// The functions of ieee.math_real and std.standard the law's text may call:
// a generic of the same name would hide them.
const char *const kCalled[] = {"realmax", "realmin", "sign", "exp", "log", "NOW"};

string sideText(const std::vector<Participant> &side)
{
    string text;
    for (const Participant &p : side)
        text += (text.empty() ? "" : " + ")
                + (p.stoichiometry == 1 ? string() : std::to_string(p.stoichiometry) + " ")
                + p.species.getName();
    return text.empty() ? "0" : text;
}

bool names(const std::vector<Species> &species, const string &name)
{
    return std::any_of(species.begin(), species.end(),
                       [&](const Species &s) { return s.getName() == name; });
}

} // namespace

// kinetics::generalChanges states the same with the volumes.
std::vector<string> changedSpecies(const Reaction &general)
{
    std::vector<string> changed;
    for (const Species &s : speciesNamed(general)) {
        int net = 0;
        for (const Participant &p : general.reactants)
            if (p.species.getName() == s.getName())
                net -= p.stoichiometry;
        for (const Participant &p : general.products)
            if (p.species.getName() == s.getName())
                net += p.stoichiometry;
        if (net != 0)
            changed.push_back(s.getName());
    }
    return changed;
}

namespace {

void collectConstants(const kinetics::Law &law, std::map<string, double> &values)
{
    if (law.op() == kinetics::LawOp::Constant)
        values.emplace(law.key(), law.value());
    for (const kinetics::Law &operand : law.operands())
        collectConstants(operand, values);
}

string genericComment(const Model &model, const string &name)
{
    for (const constants::Constant &c : constants::general())
        if (name == c.generic)
            return c.meaning;
    if (model.findCompartment(name))
        return "the volume of a compartment";
    return "a parameter of the model";
}

} // namespace

string scheme(const Reaction &general)
{
    string text = sideText(general.reactants) + (general.reversible ? " <-> " : " -> ")
                  + sideText(general.products);
    if (!general.modifiers.empty()) {
        text += ", modified by";
        for (const Species &m : general.modifiers)
            text += " " + m.getName();
    }
    return text;
}

std::vector<string> genericNames(const Reaction &general)
{
    std::vector<string> found;
    if (general.form == RateForm::Expression) {
        const std::vector<Species> species = speciesNamed(general);
        for (const string &name : law_expression::names(law_expression::parse(general.law).expr))
            if (!names(species, name))
                found.push_back(name);
        return found;
    }
    const std::vector<constants::Constant> &table = constants::general();
    for (size_t i = 0; i < table.size(); ++i)
        if (generalConstantUsed(general.form, general.reversible, i))
            found.push_back(table[i].generic);
    return found;
}

string generics(const Model &model, const Reaction &general)
{
    const std::vector<string> wanted = genericNames(general);
    if (wanted.empty())
        return {};
    std::map<string, double> values;
    collectConstants(kinetics::generalLaw(model, general, [](const std::string &) { return 0; }),
                     values);
    string text = "  generic (";
    for (size_t i = 0; i < wanted.size(); ++i) {
        const auto value = values.find(wanted[i]);
        text += "\n    " + wanted[i] + " : real := "
                + realLiteral(value == values.end() ? 0.0 : value->second)
                + (i + 1 < wanted.size() ? ";" : ");") + "  -- " + genericComment(model, wanted[i]);
    }
    return text + "\n";
}

string terminals(const Reaction &general)
{
    string text;
    for (const Species &s : speciesNamed(general))
        text += (text.empty() ? "" : ";\n") + string("    terminal ") + naming::terminal(s.getName())
                + " : " + naming::nature(s.getName());
    return text;
}

string quantities(const Reaction &general)
{
    string text;
    for (const Species &s : speciesNamed(general))
        text += "  quantity " + naming::inputConcentration(s.getName()) + " across "
                + naming::terminal(s.getName()) + " to " + naming::entityCellAlias(s.getName())
                + ";\n";
    for (const string &x : changedSpecies(general))
        text += "  quantity " + naming::generalFlux(x) + " through " + naming::entityCellAlias(x)
                + " to " + naming::terminal(x) + ";\n";
    return text;
}

string equations(const Model &model, const Reaction &general)
{
    const std::vector<Species> species = speciesNamed(general);
    const auto state_of = [&species](const std::string &name) {
        return std::size_t(std::find_if(species.begin(), species.end(),
                                        [&](const Species &s) { return s.getName() == name; })
                           - species.begin());
    };
    const string law = law_text::vhdl(kinetics::generalLaw(model, general, state_of),
                                      [&species](std::size_t state) {
                                          return naming::inputConcentration(
                                              species[state].getName());
                                      });
    string text;
    for (const kinetics::SpeciesChange &change : kinetics::generalChanges(model, general))
        text += "  " + naming::generalFlux(change.species) + " == "
                + (change.factor == 1.0    ? law
                   : change.factor == -1.0 ? "-(" + law + ")"
                                           : realLiteral(change.factor) + "*(" + law + ")")
                + ";\n";
    return text;
}

std::vector<string> portAssociations(const Reaction &general)
{
    std::vector<string> ports;
    for (const Species &s : speciesNamed(general))
        ports.push_back(naming::terminal(s.getName()) + " => " + naming::terminal(s.getName()));
    return ports;
}

std::vector<std::vector<Declaration>> declarationScopes(const Reaction &general)
{
    std::vector<Declaration> entity;
    for (const Species &s : speciesNamed(general)) {
        const string x = s.getName();
        entity.push_back({naming::terminal(x), "the port of species " + x});
        entity.push_back({naming::inputConcentration(x), "the concentration of species " + x});
    }
    for (const string &x : changedSpecies(general))
        entity.push_back({naming::generalFlux(x), "the flux into species " + x});
    for (const string &g : genericNames(general))
        entity.push_back({g, "the generic " + g});
    for (const char *f : kCalled)
        entity.push_back({f, string("the function ") + f + " the law calls"});
    return {entity};
}

bool writeEntity(DesignOutput &out, const Reaction &general, const Model &model)
{
    const Reaction &r = general;
    return fillPatternFile(out, kPattern, paths::reactionSource(r.name), {
        {"%%general_name%%", [&r] { return r.name; }},
        {"%%general_scheme%%", [&r] { return scheme(r); }},
        {"%%general_generics%%", [&] { return generics(model, r); }},
        {"%%general_terminals%%", [&r] { return terminals(r); }},
        {"%%general_quantities%%", [&r] { return quantities(r); }},
        {"%%general_equations%%", [&] { return equations(model, r); }},
    });
}

std::vector<string> patternFiles(const Reaction &)
{
    // The test bench stores the species the reaction changes.
    return {kPattern, component_files::kCapacitorPattern};
}

} // namespace general_text
