#include "model/synth.h"

#include "generate/entity_text.h"
#include "generate/naming.h"
#include "generate/real_literal.h"
#include "model/pattern_defaults.h"

namespace {

const char *const kMicroRNARate = "1.0";

string product(const Synth &synth)
{
    return synth.getResult().getName();
}

// The concentrations of a group added up: "C_X1+C_X2...".
string concentrationSum(const std::vector<Species> &group)
{
    string sum;
    for (const Species &s : group)
        sum += (sum.empty() ? "" : "+") + naming::inputConcentration(s.getName());
    return sum;
}

// "(1.0+(K/(realmax(S, 0.0)+1.0e-18))**n)": the Hill factor of one group of
// regulators, read as the kinetics read it.
string hillFactor(const string &threshold, const std::vector<Species> &group,
                  const string &exponent)
{
    return "(1.0+(" + threshold + "/(realmax(" + concentrationSum(group) + ", "
           + realLiteral(float(pattern_defaults::kRegulatorFloor)) + ")+"
           + realLiteral(float(pattern_defaults::kNoDivisionByZero)) + "))**" + exponent + ")";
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

string Synth::synthResvarName() const
{
    if (microRNA.empty())
        return {};
    return naming::resvar(name, product(*this), microRNA.front().getName());
}

string Synth::synthResvarNature() const
{
    return naming::resvarNature(product(*this));
}

string Synth::synthResvarTerminals() const
{
    string text;
    for (const Species &m : microRNA)
        text += ";\n\t\t  terminal " + naming::terminal(m.getName()) + " : "
                + naming::nature(m.getName());
    return text;
}

string Synth::synthResvarQuantities() const
{
    string text;
    for (const Species &m : microRNA)
        text += "quantity " + naming::microRNAConcentration(m.getName()) + " across "
                + naming::terminal(m.getName()) + " to "
                + naming::entityCellAlias(m.getName()) + ";\n";
    return text;
}

string Synth::synthResvarConcentration() const
{
    string text;
    for (const Species &m : microRNA)
        text += naming::microRNAConcentration(m.getName()) + "+";
    return text;
}

string Synth::synthTerminalsSpeciesIn() const
{
    return entity_text::terminalDeclarations(species_in)
           + entity_text::terminalDeclarations(microRNA);
}

string Synth::synthQuantitiesSpeciesIn() const
{
    return entity_text::concentrationQuantities(species_in);
}

string Synth::synthResistorsSpeciesIn() const
{
    string text = sensingInstances(activators, naming::kActivatorSensing) + "\n"
                  + sensingInstances(repressors, naming::kRepressorSensing) + "\n";
    if (microRNA.empty())
        return text;
    const string p = product(*this);
    text += entity_text::instanceOpening(naming::resvarLabel(p), synthResvarName(),
                                         kMicroRNARate, naming::kArnmTerminal,
                                         naming::resvarArnmCellAlias(p));
    for (const Species &m : microRNA)
        text += ", " + naming::terminal(m.getName()) + " => " + naming::terminal(m.getName());
    return text + ");\n";
}

string Synth::synthEquation() const
{
    using namespace naming;
    // A group without species leaves its factor out: with it, the empty sum
    // would make the factor about 1e35 and silence the gene.
    std::vector<string> factors;
    if (!activators.empty())
        factors.push_back(hillFactor(kActivationThreshold, activators, kActivationHill));
    if (!repressors.empty())
        factors.push_back(
            hillFactor(kRepressionThreshold, repressors, string("(-") + kRepressionHill + ")"));
    string denominator = factors.empty() ? string("1.0") : factors.front();
    if (factors.size() == 2)
        denominator = "(" + factors[0] + "*" + factors[1] + ")";
    return string(kArnmFlux) + " == " + kTranscriptionRate + "*(" + kBasalLevel + " + 1.0/"
           + denominator + ");\n";
}

QStringList Synth::synthResistorNames() const
{
    QStringList names;
    for (const Species &s : species_in)
        names << widen(naming::resistor(s.getName()));
    return names;
}

QStringList Synth::synthResistorNatures() const
{
    QStringList natures;
    for (const Species &s : species_in)
        natures << widen(naming::nature(s.getName()));
    return natures;
}

string Synth::synthArnmNature() const { return naming::arnmNature(product(*this)); }
string Synth::synthArnmCellNature() const { return naming::arnmCellAlias(product(*this)); }
string Synth::synthArnmResistorName() const { return naming::arnmResistor(product(*this)); }
string Synth::synthArnmCapacitorName() const { return naming::arnmCapacitor(product(*this)); }
string Synth::synthProtNature() const { return naming::nature(product(*this)); }
string Synth::synthProtCellNature() const { return naming::entityCellAlias(product(*this)); }
string Synth::synthProtResistorName() const { return naming::resistor(product(*this)); }
string Synth::synthProtCapacitorName() const { return naming::capacitor(product(*this)); }
