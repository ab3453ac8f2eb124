#include "generate/real_literal.h"

#include <charconv>

string realLiteral(float value)
{
    // -0.0 would be written "-0.0": the same number, but a surprise to read.
    if (value == 0.0f)
        value = 0.0f;
    char buffer[32];
    string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    // VHDL reads "2" and "2e-05" as integer literals, and an integer literal
    // may not have a negative exponent.
    const size_t mantissa_end = text.find('e');
    if (text.substr(0, mantissa_end).find('.') == string::npos)
        text.insert(mantissa_end == string::npos ? text.size() : mantissa_end, ".0");
    return text;
}
