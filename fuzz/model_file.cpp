// Bytes read as a model file. A usable file gives a model whose names follow
// the name rules and whose initial values are finite and not negative, and
// whose saved text reads back as the same model; a refused file gives no
// model and says why.
#include "io/model_file.h"
#include "model/identifier_rules.h"
#include "model/reaction.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void fail(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

void checkName(const std::string &name)
{
    const std::string problem = identifier_rules::problem(name);
    if (!problem.empty())
        fail("a stored name breaks the name rules: \"" + name + "\": " + problem);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const model_file::Reading reading = model_file::parse(text, QStringLiteral("fuzzed.json"));
    if (!reading.model) {
        if (reading.error.isEmpty())
            fail("a refused file gave no reason");
        return 0;
    }
    if (!reading.error.isEmpty())
        fail("a usable file came with an error: " + reading.error.toStdString());

    const Model &model = *reading.model;
    for (const Species &species : model.speciesStore()) {
        checkName(species.getName());
        const float value = species.getInitialValue();
        if (!std::isfinite(value) || value < 0.0f)
            fail("a stored initial value is not usable: " + std::to_string(value));
    }
    for (const auto &reaction : model.reactionStore())
        checkName(reaction->getName());

    const QByteArray saved = model_file::text(model);
    const model_file::Reading again = model_file::parse(saved, QStringLiteral("saved.json"));
    if (!again.model)
        fail("the saved text of a usable model is refused: " + again.error.toStdString());
    if (model_file::text(*again.model) != saved)
        fail("the saved text does not read back as the same model");
    return 0;
}
