// Bytes read as a model file. A usable file gives a model whose names follow
// the name rules and whose initial values are finite and not negative, and
// whose saved text reads back as the same model; a refused file gives no
// model and says why. Inputs may stand for long files (repeated_input.h), up
// to one byte over the size limit.
#include "io/model_file.h"
#include "model/identifier_rules.h"
#include "model/reaction.h"
#include "repeated_input.h"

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

// A refusal is one short line that never drives the terminal, whatever
// the file holds.
void checkRefusal(const QString &error)
{
    if (error.isEmpty())
        fail("a refused file gave no reason");
    if (error.size() > 2048)
        fail("a refusal of " + std::to_string(error.size()) + " characters");
    for (const QChar c : error)
        if (c.category() == QChar::Other_Control)
            fail("a control character in the refusal: " + error.toStdString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromStdString(
        repeated_input::expanded(data, size, std::size_t(model_file::kMaxFileSize)));
    const model_file::Reading reading = model_file::parse(text, QStringLiteral("fuzzed.json"));
    if (!reading.model) {
        checkRefusal(reading.error);
        return 0;
    }
    if (!reading.error.isEmpty())
        fail("a usable file came with an error: " + reading.error.toStdString());

    const Model &model = *reading.model;
    for (const Species &species : model.speciesStore()) {
        checkName(species.getName());
        const double value = species.getInitialValue();
        if (!std::isfinite(value) || value < 0.0)
            fail("a stored initial value is not usable: " + std::to_string(value));
    }
    for (const Reaction &reaction : model.reactionStore())
        checkName(reaction.name);

    const QByteArray saved = model_file::text(model);
    const model_file::Reading again = model_file::parse(saved, QStringLiteral("saved.json"));
    if (!again.model)
        fail("the saved text of a usable model is refused: " + again.error.toStdString());
    if (model_file::text(*again.model) != saved)
        fail("the saved text does not read back as the same model");
    return 0;
}
