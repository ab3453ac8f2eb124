#include "generate/reaction_constants.h"

#include "model/constants.h"

#include <cstring>

namespace reaction_constants {

double genericOf(const Reaction &reaction, const char *generic)
{
    const std::vector<constants::Constant> &table = constantTableOf(reaction.type);
    const std::vector<double> values = constants::completed(table, reaction.constants);
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].generic, generic) == 0)
            return constants::genericValue(table[i], values[i]);
    return 0.0;
}

bool unbinds(const Reaction &reaction)
{
    if (reaction.type != ComplexationType)
        return false;
    for (const constants::GenericValue &g :
         constants::mappedGenerics(constantTableOf(reaction.type), reaction.constants,
                                   hasMessenger(reaction)))
        if (std::strcmp(g.generic, constants::generic::kUnbindingRate) == 0)
            return true;
    return false;
}

} // namespace reaction_constants
