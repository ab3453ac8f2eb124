#pragma once

#include "kinetics/rate_law.h"
#include "model/narrow_string.h"

#include <cstddef>
#include <functional>

// A rate law in VHDL-AMS: the real expressions of ieee.math_real, each
// constant named by its generic.
namespace law_text {

string vhdl(const kinetics::Law &law, const std::function<string(std::size_t)> &species);

} // namespace law_text
