#include "generate/real_literal.h"

#include "model/number_text.h"

string realLiteral(float value)
{
    return floatText(value);
}
