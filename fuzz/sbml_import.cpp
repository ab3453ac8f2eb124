// SBML import over any bytes: it never crashes, a refused document yields no
// model and says why, and an imported model is one the model file takes.
// Inputs may stand for long documents (repeated_input.h), up to one byte
// over the size limit and far deeper than the nesting limit.
#include "io/sbml_import.h"
#include "repeated_input.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text =
        repeated_input::expanded(data, size, std::size_t(sbml_import::kMaxFileSize));
    const sbml_import::Import imported = sbml_import::parse(text);
    if (!imported.ok()) {
        if (imported.error.isEmpty() || imported.model) {
            std::cerr << "refused without a reason, or with a model\n";
            std::abort();
        }
        // One problem a line, none of them driving the terminal.
        for (const QChar c : imported.error)
            if (c != QLatin1Char('\n') && c.category() == QChar::Other_Control) {
                std::cerr << "a control character in the refusal\n";
                std::abort();
            }
        // The import's last check: the model it built must read back as a
        // model file; failing it means the import let through what a model
        // refuses.
        if (imported.error.startsWith(QStringLiteral("the imported model"))) {
            std::cerr << imported.error.toStdString() << '\n';
            std::abort();
        }
        return 0;
    }
    if (!imported.error.isEmpty()) {
        std::cerr << "imported with an error: " << imported.error.toStdString() << '\n';
        std::abort();
    }
    for (const auto &left_out : imported.report.reactions)
        if (left_out.reason.isEmpty())
            std::abort();
    for (const auto &refused : imported.report.species)
        if (refused.reason.isEmpty())
            std::abort();
    return 0;
}
