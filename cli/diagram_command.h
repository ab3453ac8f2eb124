#pragma once

#include "cli/command_table.h"

// tolvane-cli diagram MODEL.json [--system NAME] -o OUT.svg|png: the model's
// regulation network as a picture, drawn on the offscreen platform.
namespace cli {

extern const Command diagramCommand;

} // namespace cli
