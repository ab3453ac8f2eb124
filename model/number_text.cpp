#include "model/number_text.h"

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}
