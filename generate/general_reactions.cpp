#include "generate/general_reactions.h"

#include "model/shown_text.h"

#include <QtGlobal>

namespace general_reactions {

std::string designProblem(const std::vector<const Reaction *> &reactions)
{
    for (const Reaction *reaction : reactions)
        if (reaction && traitsOf(reaction->type).general)
            return "General reactions are not yet written as VHDL-AMS: reaction \""
                   + shown_text::shown(reaction->name)
                   + "\" can be previewed, not made a design";
    return {};
}

std::string netlistProblem(const kinetics::Network &network)
{
    for (const kinetics::Flux &flux : network.fluxes)
        if (flux.kind == kinetics::FluxKind::General)
            return "General reactions are not yet written as a SPICE netlist: reaction \""
                   + shown_text::shown(flux.reaction) + "\" can be previewed, not run in ngspice";
    return {};
}

void unwritten(const Reaction &reaction)
{
    qFatal("general reaction %s reached the design writer", reaction.name.c_str());
}

} // namespace general_reactions
