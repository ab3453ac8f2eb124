/*
 * Turns patterns and ready-made lines into output text and hands it to the transaction, which
 * receives each file as one string. Substitutions run in list order on each line separately, so a
 * key that spans two lines is not found, and an earlier value can introduce a later key.
 */
#include "generate/pattern_fill.h"

#include "generate/paths.h"
#include <stdexcept>

namespace {

const char *const kEmptyKey = "A pattern substitution has an empty key";

// An empty key is found everywhere, even inside what replaced it.
void refuseEmptyKeys(const Substitutions &substitutions)
{
    for (const Substitution &substitution : substitutions)
        if (substitution.key.empty())
            throw std::invalid_argument(kEmptyKey);
}

void replaceIn(string &text, const Substitution &substitution)
{
    const string &key = substitution.key;
    size_t at = text.find(key);
    if (at == string::npos)
        return;
    // Computed after the first match, and reused for further matches in the same text.
    const string value = substitution.value();
    do {
        text.replace(at, key.size(), value);
        if (!substitution.every_occurrence)
            return;
        // The search resumes behind the inserted value, so a value containing its own key cannot
        // loop: X replaced by XX in "aX" gives "aXX" and continues from position 3.
        at = text.find(key, at + value.size());
    } while (at != string::npos);
}

} // namespace

string fillText(string text, const Substitutions &substitutions)
{
    refuseEmptyKeys(substitutions);
    for (const Substitution &substitution : substitutions)
        replaceIn(text, substitution);
    return text;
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
