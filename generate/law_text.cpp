#include "generate/law_text.h"

#include "generate/real_literal.h"

namespace law_text {

string vhdl(const kinetics::Law &law, const std::function<string(std::size_t)> &species)
{
    kinetics::Spelling spelling;
    spelling.species = species;
    spelling.constant = [](const kinetics::Law &constant) { return constant.key(); };
    spelling.number = [](double value) { return realLiteral(value); };
    spelling.max = "realmax";
    spelling.min = "realmin";
    spelling.abs = "abs";
    spelling.sign = "sign";
    spelling.exp = "exp";
    spelling.log = "log";
    spelling.separator = ", ";
    spelling.plus = " + ";
    spelling.minus = " - ";
    spelling.power_operator = true;
    spelling.fold_coefficients = false;
    // VHDL-AMS's NOW: the analog solver's time, a real in seconds.
    spelling.time = "NOW";
    return kinetics::spelled(law, spelling);
}

} // namespace law_text
