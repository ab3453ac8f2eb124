#pragma once

#include "cli/command_table.h"

// tolvane-cli steady-state MODEL.json [--system NAME] [--starts N] [--seed S]
//                         [--from-run] [--csv OUT.csv]
namespace cli {

extern const Command steadyStateCommand;

} // namespace cli
