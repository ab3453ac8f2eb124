#pragma once

#include "model/narrow_string.h"

#include <QStringList>

#include <vector>

// A species of the network: a name and its initial concentration.
class Species
{
public:
    Species() = default;
    Species(const string &name, double initial_value);

    string getName() const { return name; }
    void setName(const string &new_name) { name = new_name; }
    double getInitialValue() const { return initial_value; }
    void setInitialValue(double value) { initial_value = value; }
    // The SBML identifier of the species in the document it was imported
    // from, when that identifier could not be its name; an SBML export writes
    // it back. Empty otherwise; a rename drops it.
    const string &getSourceId() const { return source_id; }
    void setSourceId(const string &id) { source_id = id; }
    // The compartment the species lives in; empty for the default one, of
    // volume 1, where every species of an older model lives.
    const string &getCompartment() const { return compartment; }
    void setCompartment(const string &name) { compartment = name; }

private:
    string name;
    double initial_value = 0.0;
    string source_id;
    string compartment;
};

// The species' names, as the window and the dialogs list them.
QStringList speciesNames(const std::vector<Species> &species);
