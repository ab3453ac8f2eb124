#include "generate/reaction_files.h"

#include "generate/general_reactions.h"
#include "generate/complexation_text.h"
#include "generate/naming.h"
#include "generate/synthesis_text.h"

namespace reaction_files {
namespace {

struct KindFiles
{
    bool (*entity)(DesignOutput &, const Reaction &);
    bool (*components)(DesignOutput &, const Reaction &);
    std::vector<string> (*patterns)(const Reaction &);
    std::vector<std::vector<Declaration>> (*scopes)(const Reaction &);
    const char *product_port;
    bool product_capacitor;
};

const KindFiles &filesOf(const Reaction &reaction)
{
    static const KindFiles complexation{&complexation_text::writeEntity,
                                        &complexation_text::writeComponents,
                                        &complexation_text::patternFiles,
                                        &complexation_text::declarationScopes,
                                        naming::kComplexProductPort, false};
    static const KindFiles synthesis{&synthesis_text::writeEntity,
                                     &synthesis_text::writeComponents,
                                     &synthesis_text::patternFiles,
                                     &synthesis_text::declarationScopes,
                                     naming::kSynthesisProductPort, true};
    switch (reaction.type) {
    case ComplexationType:
        return complexation;
    case SynthesisType:
        return synthesis;
    case GeneralType:
        general_reactions::unwritten(reaction);
    }
    unknownKind(reaction.type);
}

} // namespace

void write(DesignOutput &out, const Reaction &reaction)
{
    const KindFiles &files = filesOf(reaction);
    files.entity(out, reaction);
    files.components(out, reaction);
}

std::vector<string> patternFiles(const Reaction &reaction)
{
    return filesOf(reaction).patterns(reaction);
}

std::vector<std::vector<Declaration>> declarationScopes(const Reaction &reaction)
{
    return filesOf(reaction).scopes(reaction);
}

const char *productPort(const Reaction &reaction)
{
    return filesOf(reaction).product_port;
}

bool writesProductCapacitor(const Reaction &reaction)
{
    return filesOf(reaction).product_capacitor;
}

} // namespace reaction_files
