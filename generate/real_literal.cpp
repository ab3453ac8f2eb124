#include "generate/real_literal.h"

#include "model/number_text.h"

string realLiteral(double value)
{
    return realText(value);
}
