/*
 * Gives complexations their place behind Reaction's common interface, which serves syntheses too.
 * The cplx queries are overridden to describe the binding, while the synth queries are answered
 * here with empty strings or lists. Code holding a Reaction can therefore call either group
 * without knowing which kind it has.
 */
#pragma once

#include "model/reaction.h"

// A complexation: the species of species_in bind into the complex `result`.
class Complex : public Reaction
{
public:
    // `rate_constants` holds the dialog's values in the order of
    // constants::complexation(); empty means its defaults.
    Complex(const string &entity_name, const string &name, const string &file_name,
            const std::vector<Species> &species_in, const Species &result,
            const std::vector<double> &rate_constants = {});

    int countSpeciesIn() const override;
    // Fixed at zero because the constructor accepts no microRNAs, only the species that bind and
    // the result.
    int countMicroRNA() const override { return 0; }
    string cplxTerminalsSpeciesIn() const override;
    string cplxNature() const override;
    string cplxQuantitiesSpeciesIn() const override;
    string cplxCellNature() const override;
    string cplxResistorsSpeciesIn() const override;
    string cplxResistorName() const override;
    string cplxEquation() const override;
    // Like its neighbours below, returns a list where the queries above return a single string.
    QStringList cplxRescompNames() const override;
    QStringList cplxRescompNatures() const override;
    QStringList cplxRescompTerminals() const override;
    QStringList cplxRescompQuantities() const override;
    QStringList cplxRescompConcentrations() const override;

    // The synth queries return an empty string, which adds nothing when appended to generated
    // text.
    string synthResvarName() const override { return {}; }
    string synthResvarNature() const override { return {}; }
    string synthResvarTerminals() const override { return {}; }
    string synthResvarQuantities() const override { return {}; }
    string synthResvarConcentration() const override { return {}; }
    string synthTerminalsSpeciesIn() const override { return {}; }
    string synthQuantitiesSpeciesIn() const override { return {}; }
    string synthResistorsSpeciesIn() const override { return {}; }
    string synthEquation() const override { return {}; }
    // An empty list, so a loop over the names runs zero times.
    QStringList synthResistorNames() const override { return {}; }
    QStringList synthResistorNatures() const override { return {}; }
    string synthArnmNature() const override { return {}; }
    string synthArnmCellNature() const override { return {}; }
    string synthArnmResistorName() const override { return {}; }
    string synthArnmCapacitorName() const override { return {}; }
    string synthProtNature() const override { return {}; }
    string synthProtCellNature() const override { return {}; }
    string synthProtResistorName() const override { return {}; }
    string synthProtCapacitorName() const override { return {}; }
};
