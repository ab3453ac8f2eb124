#include "io/float_text.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace float_text {

double toJsonNumber(float value)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double number = 0.0;
    std::from_chars(text, written.ptr, number);
    return number;
}

// Converting the double to float directly can miss by one step when the
// decimal text lies very near the middle of two floats; the right float is
// then a neighbour, and it is the one whose text gives this double.
float fromJsonNumber(double number)
{
    const float nearest = float(number);
    if (!std::isfinite(nearest) || toJsonNumber(nearest) == number)
        return nearest;
    const float infinity = std::numeric_limits<float>::infinity();
    for (float neighbour : {std::nextafter(nearest, -infinity), std::nextafter(nearest, infinity)})
        if (toJsonNumber(neighbour) == number)
            return neighbour;
    return nearest;
}

} // namespace float_text
