#pragma once

#include "model/narrow_string.h"

// A named constant of the whole model that any general reaction's law may
// read. Its name shares one namespace with the species and compartments.
struct Parameter
{
    string name;
    double value = 0.0;
    // The range the value keeps (an analysis scans within it).
    double minimum = 0.0;
    double maximum = 1e6;
    string description;
};

// A compartment: a volume the species in it share. Species without one live
// in the default compartment, of volume 1, which is not stored.
struct Compartment
{
    string name;
    double volume = 1.0; // litres
};
