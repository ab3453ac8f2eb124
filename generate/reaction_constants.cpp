#include "generate/reaction_constants.h"

#include "model/constants.h"

#include <cstring>

namespace reaction_constants {

bool unbinds(const Reaction &reaction)
{
    // Only a binding comes apart.
    if (!traitsOf(reaction.type).binds)
        return false;
    for (const constants::GenericValue &g :
         constants::mappedGenerics(constantTableOf(reaction.type), reaction.constants,
                                   hasMessenger(reaction)))
        if (std::strcmp(g.generic, constants::generic::kUnbindingRate) == 0)
            return true;
    return false;
}

} // namespace reaction_constants
