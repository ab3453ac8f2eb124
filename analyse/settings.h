#pragma once

#include "kinetics/network.h"
#include "model/constants.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// What an analysis may change in a network before it runs: a reaction's
// constant (as its dialog and the model file state it), a species' initial
// value, or the level a driven species is held at.
namespace analyse {

struct Setting
{
    enum class Kind { Constant, Initial, DriveLevel };
    Kind kind = Kind::Constant;
    std::string reaction; // Constant: the reaction stating it
    std::string key;      // Constant: its dialog key, "Ka"
    std::string species;  // Initial, DriveLevel
    const constants::Constant *constant = nullptr; // Constant: its row of the table
    std::size_t state = 0; // Initial, DriveLevel: its state in the network

    // How the command line names it: "R1:Ka", "init:X", "drive:X".
    std::string label() const;
};

// Reads a setting's name against the network, or says why it cannot be one:
// an unknown reaction, constant or species, or a species of the wrong kind.
Setting settingOf(const kinetics::Network &network, const std::string &text, QString *error);

// Why `value` is outside what the setting may take; empty when it is not.
QString valueProblem(const Setting &setting, double value);

// The network with the setting at `value` (in the dialog's terms for a
// constant). A driven species set so is held at that level for the whole run.
kinetics::Network withSetting(const kinetics::Network &network, const Setting &setting,
                              double value);

// The setting's value in the network as it is.
double currentValue(const kinetics::Network &network, const Setting &setting);

// Every constant the network's laws name, in the order they first appear.
std::vector<Setting> constantsOf(const kinetics::Network &network);

} // namespace analyse
