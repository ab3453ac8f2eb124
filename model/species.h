#pragma once

#include "model/narrow_string.h"

#include <QStringList>

#include <vector>

// A species of the network: a name and its initial concentration.
class Species
{
public:
    Species() = default;
    Species(const string &name, float initial_value);

    string getName() const { return name; }
    void setName(const string &new_name) { name = new_name; }
    float getInitialValue() const { return initial_value; }
    void setInitialValue(float value) { initial_value = value; }

private:
    string name;
    float initial_value = 0.0f;
};

// The species' names, as the window and the dialogs list them.
QStringList speciesNames(const std::vector<Species> &species);
