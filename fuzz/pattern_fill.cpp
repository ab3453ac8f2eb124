// The fill engine against a naive substitution that walks each line once,
// character by character. An input is a list of substitutions, a line
// "=====", then the pattern:
//
//   key=value      the first occurrence in each line
//   *key=value     every occurrence
//
// "\n" in a value stands for a line end. An empty key must be refused.
#include "generate/file_transaction.h"
#include "generate/pattern_fill.h"
#include "generate/pattern_set.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fills one pattern twice, with fillPatternFile and with the naive functions here, and aborts when
// the texts or the call counts differ. The input is cut at the first separator into rules and
// pattern; each rule becomes an engine substitution whose callback counts its calls. The pattern
// goes through real files in the scratch directory, and the output is read back after publish().
// Rules with an empty key take another path: the engine must throw std::invalid_argument and leave
// no output.
const char *const kSeparator = "=====\n";

struct Rule
{
    std::string key;
    std::string value;
    bool every = false;
};

// Only a backslash directly followed by n is converted; any other backslash, including one at the
// very end, is copied as it is.
std::string unescaped(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first '=' ends the key, so "*a=b=c" gives key "a", value "b=c" and every set. Only one
// leading star is taken off, and a line without '=' is dropped. "=x" gives the empty key that the
// engine has to refuse.
std::vector<Rule> parseRules(const std::string &head)
{
    std::vector<Rule> rules;
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(start, end - start);
        // Advanced before the continue below, which would otherwise read the same line forever.
        start = end + 1;
        Rule rule;
        if (!line.empty() && line[0] == '*') {
            rule.every = true;
            line.erase(0, 1);
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        rule.key = line.substr(0, equals);
        rule.value = unescaped(line.substr(equals + 1));
        rules.push_back(rule);
    }
    return rules;
}

// One rule over one line: scan left to right, copying or replacing.
std::string naiveReplace(const std::string &line, const Rule &rule, int &calls)
{
    std::string out;
    bool replaced = false;
    size_t i = 0;
    while (i < line.size()) {
        // compare() stops at the end of the line, so a key longer than the rest never matches. The
        // key must not be empty: it would match without advancing i. Inserted values are not
        // scanned again by the same rule: with every set, "aa" to "b" turns "aaa" into "ba".
        if ((rule.every || !replaced) && line.compare(i, rule.key.size(), rule.key) == 0) {
            out += rule.value;
            i += rule.key.size();
            replaced = true;
        } else {
            out += line[i++];
        }
    }
    // Counts a line once however many replacements it had, which is how often the engine may
    // compute the value.
    calls += replaced ? 1 : 0;
    return out;
}

// A final line end adds no empty line: "a\n" gives one line, "a\n\nb" three. One '\r' before the
// line end is dropped, so the expected text ends its lines in "\n" alone.
std::vector<std::string> naiveLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void fail(const std::string &why)
{
    std::cerr << why << "\n";
    std::abort();
}

// Runs in a scratch working directory of its own, with the output tree made,
// on a memory file system where there is one.
struct Scratch
{
    Scratch()
        : dir(QDir("/dev/shm").exists() ? "/dev/shm/tolvane_fuzz_XXXXXX"
                                        : QDir::tempPath() + "/tolvane_fuzz_XXXXXX")
    {
        if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkpath("pattern_files")
            || !QDir().mkpath("generated_files"))
            fail("no scratch directory");
    }
    QTemporaryDir dir;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scratch scratch;
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t separator = input.find(kSeparator);
    if (separator == std::string::npos)
        return 0;
    const std::vector<Rule> rules = parseRules(input.substr(0, separator));
    const std::string pattern = input.substr(separator + std::string(kSeparator).size());

    // Sized once and not resized later, because the callbacks keep pointers to its elements.
    std::vector<int> calls(rules.size(), 0);
    Substitutions substitutions;
    bool empty_key = false;
    for (size_t i = 0; i < rules.size(); ++i) {
        const std::string value = rules[i].value;
        int *count = &calls[i];
        substitutions.push_back({rules[i].key, [value, count] {
                                     ++*count;
                                     return value;
                                 },
                                 rules[i].every});
        empty_key = empty_key || rules[i].key.empty();
    }

    std::string expected;
    std::vector<int> expected_calls(rules.size(), 0);
    // With an empty key there is no text to expect, and naiveReplace would not end on one.
    // Otherwise each rule works on the result of the one before: a=b followed by b=c turns "a"
    // into "c".
    for (const std::string &line : empty_key ? std::vector<std::string>() : naiveLines(pattern)) {
        std::string filled = line;
        for (size_t i = 0; i < rules.size(); ++i)
            filled = naiveReplace(filled, rules[i], expected_calls[i]);
        expected += filled + "\n";
    }

    // The directory outlives each input, so an output left by an earlier one could be mistaken for
    // this one's.
    QFile::remove("generated_files/out.vhd");
    QFile pattern_file("pattern_files/p.txt");
    if (!pattern_file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || pattern_file.write(pattern.data(), qint64(pattern.size())) != qint64(pattern.size()))
        fail("cannot write the pattern");
    // Closing flushes the buffered bytes, so the engine reads the whole pattern.
    pattern_file.close();

    try {
        PatternSet patterns("pattern_files");
        FileTransaction files("generated_files");
        DesignOutput out{patterns, files};
        const bool staged = fillPatternFile(out, "p.txt", "out.vhd", substitutions);
        if (empty_key)
            fail("an empty key was not refused");
        if (!staged || !files.publish())
            fail("the output was not written");
        if (empty_key)
            fail("an empty key was not refused");
    } catch (const std::invalid_argument &) {
        if (!empty_key)
            fail("refused substitutions without an empty key");
        // The transaction was destroyed when the exception left the try block, so this also covers
        // anything its destructor might do.
        if (QFile::exists("generated_files/out.vhd"))
            fail("a refused fill left an output");
        return 0;
    }

    QFile output("generated_files/out.vhd");
    if (!output.open(QIODevice::ReadOnly))
        fail("no output");
    if (output.readAll().toStdString() != expected)
        fail("the output differs from the naive substitution");
    // For "*a=x" over the lines "aa" and "b", exactly one call is expected.
    if (calls != expected_calls)
        fail("a value was computed other than once per line holding its key");
    return 0;
}
