// Bytes read as a rate law's text. A refused text gives one short line that
// names a character of the text; an accepted one prints as text that parses
// back to the same expression and prints the same again, no longer than the
// reader takes, and evaluates (to any number, NaN included) without a fault.
// Inputs may stand for long texts (repeated_input.h), up to one character
// over the length limit, so deep nesting and long chains are reached.
#include "model/law_expression.h"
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

void checkRefusal(const std::string &error, std::size_t length)
{
    if (error.size() > 2048)
        fail("a refusal of " + std::to_string(error.size()) + " characters");
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            fail("a control character in the refusal: " + error);
    const std::string tag = "at character ";
    if (error.compare(0, tag.size(), tag) != 0)
        return; // about the whole text, such as its length
    const long at = std::strtol(error.c_str() + tag.size(), nullptr, 10);
    if (at < 1 || std::size_t(at) > length + 1)
        fail("the refusal names a character outside the text: " + error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = repeated_input::expanded(
        data, size, std::size_t(law_expression::kMaxTextLength));
    const law_expression::Parsed parsed = law_expression::parse(input);
    if (!parsed.ok()) {
        checkRefusal(parsed.error, input.size());
        return 0;
    }
    const std::string printed = law_expression::text(parsed.expr);
    const law_expression::Parsed again = law_expression::parse(printed);
    if (!again.ok())
        fail("the printed law \"" + printed + "\" is refused: " + again.error);
    if (!(again.expr == parsed.expr))
        fail("the printed law \"" + printed + "\" reads as another expression");
    if (law_expression::text(again.expr) != printed)
        fail("the printed law \"" + printed + "\" prints differently the second time");

    // Every name reads a value of its own, some of them at the edges.
    int calls = 0;
    const auto value_of = [&calls](const std::string &name) {
        static const double values[] = {0.0, 1.0, -1.0, 1e-300, 1e300, 0.5, -0.0, 3.0};
        ++calls;
        return values[(name.size() + std::size_t(calls)) % (sizeof values / sizeof *values)];
    };
    const double value = law_expression::evaluate(parsed.expr, value_of, 1e4);
    (void)std::isnan(value);
    for (const std::string &name : law_expression::names(parsed.expr))
        if (name.empty() || name == law_expression::kTimeName)
            fail("the law reads a name it cannot read: \"" + name + "\"");
    return 0;
}
