#include "model/value_ranges.h"

#include "model/number_text.h"

#include <cmath>

namespace value_ranges {

string rangeProblem(const string &what, double value, double minimum, double maximum)
{
    if (!std::isfinite(value))
        return what + " is not a finite number";
    if (value < minimum || value > maximum)
        return what + " = " + narrow(shortestText(value)) + " is outside the range "
               + narrow(shortestText(minimum)) + " to " + narrow(shortestText(maximum));
    return {};
}

} // namespace value_ranges
