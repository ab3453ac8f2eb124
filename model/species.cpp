#include "model/species.h"

Species::Species(const string &name, double initial_value)
    : name(name), initial_value(initial_value)
{
}

QStringList speciesNames(const std::vector<Species> &species)
{
    QStringList names;
    for (const Species &s : species)
        names << widen(s.getName());
    return names;
}
