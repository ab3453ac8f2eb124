#pragma once

#include "model/reaction.h"


// A synthesis: activators and repressors drive the messenger RNA of the
// protein `result`; microRNAs act on that messenger RNA.
class Synth : public Reaction
{
public:
    // `rate_constants` holds the dialog's values in the order of
    // constants::synthesis(); empty means its defaults.
    Synth(const string &entity_name, const string &name, const string &file_name,
          const std::vector<Species> &activators, const std::vector<Species> &repressors,
          const Species &result, const std::vector<double> &rate_constants,
          const std::vector<Species> &microRNA);

    int getNbActivators() const { return int(activators.size()); }
    int getNbRepressors() const { return int(repressors.size()); }
    const std::vector<Species> &getActivators() const { return activators; }
    const std::vector<Species> &getRepressors() const { return repressors; }
    const std::vector<Species> &getMicroRNA() const { return microRNA; }

    int countSpeciesIn() const override;
    int countMicroRNA() const override;
    string cplxTerminalsSpeciesIn() const override { return {}; }
    string cplxNature() const override { return {}; }
    string cplxQuantitiesSpeciesIn() const override { return {}; }
    string cplxCellNature() const override { return {}; }
    string cplxResistorsSpeciesIn() const override { return {}; }
    string cplxResistorName() const override { return {}; }
    string cplxEquation() const override { return {}; }
    QStringList cplxRescompNames() const override { return {}; }
    QStringList cplxRescompNatures() const override { return {}; }
    QStringList cplxRescompTerminals() const override { return {}; }
    QStringList cplxRescompQuantities() const override { return {}; }
    QStringList cplxRescompConcentrations() const override { return {}; }

    string synthResvarName() const override;
    string synthResvarNature() const override;
    string synthResvarTerminals() const override;
    string synthResvarQuantities() const override;
    string synthResvarConcentration() const override;
    string synthTerminalsSpeciesIn() const override;
    string synthQuantitiesSpeciesIn() const override;
    string synthResistorsSpeciesIn() const override;
    string synthEquation() const override;
    QStringList synthResistorNames() const override;
    QStringList synthResistorNatures() const override;
    string synthArnmNature() const override;
    string synthArnmCellNature() const override;
    string synthArnmResistorName() const override;
    string synthArnmCapacitorName() const override;
    string synthProtNature() const override;
    string synthProtCellNature() const override;
    string synthProtResistorName() const override;
    string synthProtCapacitorName() const override;

private:
    const std::vector<Species> activators;
    const std::vector<Species> repressors;
    const std::vector<Species> microRNA;
};
