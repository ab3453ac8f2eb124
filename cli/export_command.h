#pragma once

#include "cli/command_table.h"

// tolvane-cli export FORMAT MODEL.json [--system NAME] -o OUT: any output
// format the back ends list, by its name.
namespace cli {

extern const Command exportCommand;

} // namespace cli
