/*
 * Passes Reaction what marks a complexation, its type, its pattern file and an empty second
 * species list, and forwards the species count.
 */
#include "model/complex.h"

Complex::Complex(const string &entity_name, const string &name, const string &file_name,
                 const std::vector<Species> &species_in, const Species &result,
                 const std::vector<double> &rate_constants)
    : Reaction(ComplexationType, entity_name, name, file_name, "complexation2_pattern.txt",
               species_in, {}, result, rate_constants)
{
}

int Complex::countSpeciesIn() const
{
    return getNbSpeciesIn();
}
