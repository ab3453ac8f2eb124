#include "generate/pattern_fill.h"

#include "generate/paths.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

const char *const kEmptyKey = "A pattern substitution has an empty key";

// An empty key is found everywhere, even inside what replaced it.
void refuseEmptyKeys(const Substitutions &substitutions)
{
    for (const Substitution &substitution : substitutions)
        if (substitution.key.empty())
            throw std::invalid_argument(kEmptyKey);
}

// A stretch of the filled text: either read from the pattern, where later
// keys are searched, or a value written in, which is never read again.
struct Piece
{
    std::string_view text;
    bool written = false;
};

// Puts into `out` the line's pieces as they are once `substitution` has
// replaced its key in the pattern's pieces; answers whether it found the key.
// `values` keeps each value computed, reserved ahead so the views into it
// stay valid.
bool replaceInto(const std::vector<Piece> &pieces, const Substitution &substitution,
                 std::vector<string> &values, std::vector<Piece> &out)
{
    const string &key = substitution.key;
    out.clear();
    std::optional<std::string_view> value;
    bool done = false;
    for (const Piece &piece : pieces) {
        if (piece.written || done) {
            out.push_back(piece);
            continue;
        }
        std::string_view rest = piece.text;
        for (size_t at = rest.find(key); at != std::string_view::npos; at = rest.find(key)) {
            if (!value) {
                values.push_back(substitution.value());
                value = values.back();
            }
            if (at > 0)
                out.push_back({rest.substr(0, at), false});
            out.push_back({*value, true});
            rest.remove_prefix(at + key.size());
            if (!substitution.every_occurrence) {
                done = true;
                break;
            }
        }
        if (!rest.empty())
            out.push_back({rest, false});
    }
    return value.has_value();
}

} // namespace

string fillText(string text, const Substitutions &substitutions)
{
    refuseEmptyKeys(substitutions);
    std::vector<string> values;
    values.reserve(substitutions.size());
    std::vector<Piece> pieces{{text, false}}, next;
    for (const Substitution &substitution : substitutions)
        if (replaceInto(pieces, substitution, values, next))
            pieces.swap(next);
    if (values.empty())
        return text;
    size_t length = 0;
    for (const Piece &piece : pieces)
        length += piece.text.size();
    string filled;
    filled.reserve(length);
    for (const Piece &piece : pieces)
        filled += piece.text;
    return filled;
}

string missingPatternClause(const PatternSet &patterns, const string &pattern_name)
{
    return "its pattern file " + paths::join(patterns.folder(), pattern_name)
           + " cannot be read";
}

bool fillPatternFile(DesignOutput &out, const string &pattern_name, const string &output,
                     const Substitutions &substitutions, FailureLine failure_line)
{
    // Checked before the pattern is read, so an empty key throws even if the pattern is missing or
    // has no lines.
    refuseEmptyKeys(substitutions);
    const std::vector<string> *lines = out.patterns.lines(pattern_name);
    if (!lines) {
        out.files.fail(output, missingPatternClause(out.patterns, pattern_name), failure_line);
        return false;
    }
    string text;
    for (const string &line : *lines) {
        text += fillText(line, substitutions);
        text += '\n';
    }
    return out.files.stage(output, text, failure_line);
}

bool writeLinesFile(FileTransaction &files, const string &output,
                    const std::vector<string> &lines, FailureLine failure_line)
{
    string text;
    for (const string &line : lines) {
        text += line;
        text += '\n';
    }
    return files.stage(output, text, failure_line);
}
