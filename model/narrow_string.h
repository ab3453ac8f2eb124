#pragma once

#include <string>

// The model speaks narrow byte strings. Signals and slots that carry them spell
// the type `string`, because their connections are made by signature text.
using string = std::string;
