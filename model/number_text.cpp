#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

QString shortestText(double value)
{
    const double size = std::fabs(value);
    const bool plain = size == 0.0 || (size >= 1e-4 && size < 1e6);
    char buffer[64];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    plain ? std::chars_format::fixed
                                          : std::chars_format::scientific)
                          .ptr;
    string text(buffer, end);
    const size_t e = text.find('e');
    if (e != string::npos) {
        // "1.5e+06" as "1.5e6", "1e-06" as "1e-6".
        string exponent = text.substr(e + 1);
        const bool negative = exponent[0] == '-';
        exponent.erase(0, 1);
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
    }
    return widen(text);
}

string roundTripText(double value)
{
    // to_chars ignores the locale, unlike printf.
    char buffer[32];
    return string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

string realText(double value)
{
    // -0.0 would be written "-0.0": the same number, but a surprise to read.
    if (value == 0.0)
        value = 0.0;
    string text = roundTripText(value);
    const size_t mantissa_end = text.find('e');
    if (text.substr(0, mantissa_end).find('.') == string::npos)
        text.insert(mantissa_end == string::npos ? text.size() : mantissa_end, ".0");
    return text;
}
