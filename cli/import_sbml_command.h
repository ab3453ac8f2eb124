#pragma once

#include "cli/command_table.h"

namespace cli {

extern const Command importSbmlCommand;

} // namespace cli
