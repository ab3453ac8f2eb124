#pragma once

#include "model/model.h"

#include <QString>

#include <string>

// SBML Level 3 Version 2 of one system of a model: the species, the messenger
// RNAs and one reaction per flux of the kinetics description (a reversible
// binding and its unbinding are one reversible reaction), with kinetic laws
// that compute what kinetics::fluxValue computes. Driven species follow the
// test bench's waveform through events.
namespace sbml_export {

struct Export
{
    std::string document; // the SBML text; empty when refused
    QString error;        // why the system could not be exported
    bool ok() const { return error.isEmpty(); }
};

// The SBML text of the system named `system_name` of `model`.
Export exportSystem(const Model &model, const string &system_name);

// Writes the export to `path` (through a temporary file that then replaces
// it); answers why it failed, empty when written.
QString save(const Model &model, const string &system_name, const QString &path);

} // namespace sbml_export
