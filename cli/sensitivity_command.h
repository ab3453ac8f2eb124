#pragma once

#include "cli/command_table.h"

// tolvane-cli sensitivity MODEL.json [--system NAME] [--constant REACTION:CONSTANT]...
//                        [--species NAME]... --csv OUT.csv
namespace cli {

extern const Command sensitivityCommand;

} // namespace cli
