#include "model/species.h"

Species::Species(const string &name, float initial_value)
    : name(name), initial_value(initial_value)
{
}
