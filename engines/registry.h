#pragma once

#include "engines/engine.h"

#include <string_view>

// Every engine, in the order the window offers them; the preview first.
namespace engines {

const std::vector<Engine> &all();
// Null when no engine has the name.
const Engine *find(std::string_view name);

} // namespace engines
