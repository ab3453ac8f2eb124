#pragma once

#include "model/narrow_string.h"

#include <functional>
#include <optional>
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

// Whether the failure line names the file that could not be written.
enum class FailureLine { WithPath, WithoutPath };

// Replaces the keys in `text`, taking the substitutions in order; each key is
// searched in the text as the earlier ones left it. An empty key is a fault
// of the caller: std::invalid_argument, whatever the text.
string fillText(string text, const Substitutions &substitutions);

// The lines of pattern_files/<pattern_name>, without line ends; nothing when
// the pattern cannot be read.
std::optional<std::vector<string>> readPatternLines(const string &pattern_name);

// The pattern's lines joined with nothing between them.
std::optional<string> readPatternJoined(const string &pattern_name);

// Fills the pattern line by line into `output_path`, replacing any earlier
// file only once the new one is complete. A missing pattern leaves an empty
// output. Failures go to the standard error stream and to WriteFailures. An
// empty key throws as in fillText and leaves any earlier file as it was.
// Answers whether the output could be opened.
bool fillPatternFile(const string &pattern_name, const string &output_path,
                     const Substitutions &substitutions,
                     FailureLine failure_line = FailureLine::WithPath);

// Writes `lines`, each followed by a line end, into `output_path` in the same
// safe way. Answers whether the file was written.
bool writeLinesFile(const string &output_path, const std::vector<string> &lines,
                    FailureLine failure_line = FailureLine::WithPath);

// The line written to the standard error stream when a file cannot be opened.
void reportOpenFailure(const string &output_path, FailureLine failure_line);
