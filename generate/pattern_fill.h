#pragma once

#include "generate/file_transaction.h"
#include "generate/pattern_set.h"
#include "model/narrow_string.h"

#include <functional>
#include <vector>

// One placeholder of a pattern and the text that replaces it. The value is
// computed only where the key is found, once per line that holds it.
struct Substitution
{
    string key;
    std::function<string()> value;
    bool every_occurrence = false; // otherwise only the first in each line
};
using Substitutions = std::vector<Substitution>;

// What the writers of one creation write through: the patterns they fill and
// the transaction their files go into. Output paths are relative to the
// transaction's folder.
struct DesignOutput
{
    PatternSet &patterns;
    FileTransaction &files;
};

// Replaces the keys in `text`, taking the substitutions in order; each key is
// searched in what the earlier ones left of the pattern's own text, never in
// a value written in. The values are identifiers, numbers and code made of
// them, which hold no key, so the filled text grows only by the values: a
// value that holds a key keeps it as written. An empty key is a fault of the
// caller: std::invalid_argument, whatever the text.
string fillText(string text, const Substitutions &substitutions);

// Fills the pattern line by line, each line followed by a line end, and
// stages the result as `output`. A missing pattern is a failure of the
// output. Answers whether the output was staged.
bool fillPatternFile(DesignOutput &out, const string &pattern_name, const string &output,
                     const Substitutions &substitutions,
                     FailureLine failure_line = FailureLine::WithPath);

// Stages `lines`, each followed by a line end, as `output`.
bool writeLinesFile(FileTransaction &files, const string &output,
                    const std::vector<string> &lines,
                    FailureLine failure_line = FailureLine::WithPath);

// Why a file filled from `pattern_name` cannot be made when it is missing.
string missingPatternClause(const PatternSet &patterns, const string &pattern_name);
