#include "model/complex.h"

#include "generate/entity_text.h"
#include "generate/naming.h"

#include <functional>

namespace {

string product(const Complex &complex)
{
    return complex.getResult().getName();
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

} // namespace

string Complex::cplxTerminalsSpeciesIn() const
{
    return entity_text::terminalDeclarations(species_in);
}

string Complex::cplxNature() const
{
    return naming::nature(product(*this));
}

string Complex::cplxQuantitiesSpeciesIn() const
{
    // Measured from terminal to cell like every other concentration: the
    // binding flux then comes out positive whatever the number of species.
    return entity_text::concentrationQuantities(species_in);
}

string Complex::cplxCellNature() const
{
    return naming::entityCellAlias(product(*this));
}

string Complex::cplxResistorsSpeciesIn() const
{
    string text;
    for (size_t i = 0; i < species_in.size(); ++i) {
        const string s = species_in[i].getName();
        // At the binding rate, times its partners: each species loses what
        // the binding gives the complex.
        text += entity_text::instanceOpening(naming::resistorLabel(s), naming::rescomp(name, s),
                                             naming::kBindingRate, naming::terminal(s),
                                             naming::entityCellAlias(s));
        for (size_t j = 0; j < species_in.size(); ++j)
            if (j != i)
                text += ", " + naming::complexPartnerTerminal(species_in[j].getName()) + " => "
                        + naming::terminal(species_in[j].getName());
        text += ");\n";
    }
    return text;
}

string Complex::cplxResistorName() const
{
    return naming::resistor(product(*this));
}

string Complex::cplxEquation() const
{
    string equation = string(naming::kComplexFlux) + " == " + naming::kBindingRate;
    for (const Species &s : species_in)
        equation += "*" + naming::inputConcentration(s.getName());
    return equation + ";";
}

QStringList Complex::cplxRescompNames() const
{
    QStringList names;
    for (const Species &s : species_in)
        names << widen(naming::rescomp(name, s.getName()));
    return names << widen(naming::resistor(product(*this)));
}

QStringList Complex::cplxRescompNatures() const
{
    QStringList natures;
    for (const Species &s : species_in)
        natures << widen(naming::nature(s.getName()));
    return natures << widen(naming::nature(product(*this)));
}

QStringList Complex::cplxRescompTerminals() const
{
    return perPartner(species_in, [](const string &t) {
        return ";\n\t\t  terminal " + naming::complexPartnerTerminal(t) + " : "
               + naming::nature(t);
    });
}

QStringList Complex::cplxRescompQuantities() const
{
    return perPartner(species_in, [](const string &t) {
        return "\nquantity " + naming::complexPartnerConcentration(t) + " across "
               + naming::complexPartnerTerminal(t) + " to " + naming::entityCellAlias(t) + ";";
    });
}

QStringList Complex::cplxRescompPartnerFactors() const
{
    // Each bound species is drawn at kp1 times the product of all bound
    // concentrations: exactly what the binding adds to the complex.
    return perPartner(species_in, [](const string &t) {
        return "*" + naming::complexPartnerConcentration(t);
    });
}
