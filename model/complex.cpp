#include "model/complex.h"

#include "model/constants.h"

Complex::Complex(const string &entity_name, const string &name, const string &file_name,
                 const std::vector<Species> &species_in, const Species &result)
    : Reaction(ComplexationType, entity_name, name, file_name, "complexation2_pattern.txt",
               species_in, {}, result)
{
    constants = constants::defaults(constants::complexation());
}

int Complex::countSpeciesIn() const
{
    return getNbSpeciesIn();
}
