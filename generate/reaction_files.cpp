#include "generate/reaction_files.h"

#include "generate/complexation_text.h"
#include "generate/general_text.h"
#include "generate/naming.h"
#include "generate/synthesis_text.h"

#include <QtGlobal>

namespace reaction_files {
namespace {

struct KindFiles
{
    bool (*entity)(DesignOutput &, const Reaction &, const Model *);
    bool (*components)(DesignOutput &, const Reaction &);
    std::vector<string> (*patterns)(const Reaction &);
    std::vector<std::vector<Declaration>> (*scopes)(const Reaction &);
    const char *product_port;
    bool product_capacitor;
};

const KindFiles &filesOf(const Reaction &reaction)
{
    static const KindFiles complexation{[](DesignOutput &out, const Reaction &r, const Model *) {
                                            return complexation_text::writeEntity(out, r);
                                        },
                                        &complexation_text::writeComponents,
                                        &complexation_text::patternFiles,
                                        &complexation_text::declarationScopes,
                                        naming::kComplexProductPort, false};
    static const KindFiles synthesis{[](DesignOutput &out, const Reaction &r, const Model *) {
                                         return synthesis_text::writeEntity(out, r);
                                     },
                                     &synthesis_text::writeComponents,
                                     &synthesis_text::patternFiles,
                                     &synthesis_text::declarationScopes,
                                     naming::kSynthesisProductPort, true};
    // No components of its own, and no single product: the test bench
    // stores every species it changes.
    static const KindFiles general{
        [](DesignOutput &out, const Reaction &r, const Model *model) {
            if (!model)
                qFatal("general reaction %s written without its model", r.name.c_str());
            return general_text::writeEntity(out, r, *model);
        },
        [](DesignOutput &, const Reaction &) { return true; }, &general_text::patternFiles,
        &general_text::declarationScopes, nullptr, false};
    switch (reaction.type) {
    case ComplexationType:
        return complexation;
    case SynthesisType:
        return synthesis;
    case GeneralType:
        return general;
    }
    unknownKind(reaction.type);
}

} // namespace

void write(DesignOutput &out, const Reaction &reaction, const Model *model)
{
    const KindFiles &files = filesOf(reaction);
    files.entity(out, reaction, model);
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
