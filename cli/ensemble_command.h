#pragma once

#include "cli/command_table.h"

// tolvane-cli ensemble MODEL.json [--system NAME] --runs N [--seed S] [--volume V]
//                     [--method direct|tau-leap] [--percentiles P,...] [--species NAME]...
//                     --csv OUT.csv [--distribution OUT.csv --at T...] [--png OUT.png]
// Under mpirun the runs are shared among the ranks; rank 0 writes the tables.
namespace cli {

extern const Command ensembleCommand;

} // namespace cli
