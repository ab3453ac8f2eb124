#include "model/number_text.h"

#include <charconv>

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

string floatText(float value)
{
    // -0.0 would be written "-0.0": the same number, but a surprise to read.
    if (value == 0.0f)
        value = 0.0f;
    char buffer[32];
    string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    const size_t mantissa_end = text.find('e');
    if (text.substr(0, mantissa_end).find('.') == string::npos)
        text.insert(mantissa_end == string::npos ? text.size() : mantissa_end, ".0");
    return text;
}
