#pragma once

#include "cli/command_table.h"

// tolvane-cli scan MODEL.json [--system NAME] --vary SETTING=FROM:TO:POINTS[:log]
//                 [--vary ...] [--readout final|steady|max|min|period|amplitude]
//                 [--species NAME]... --csv OUT.csv
// Under mpirun the points are shared among the ranks; rank 0 writes the table.
namespace cli {

extern const Command scanCommand;

} // namespace cli
