#pragma once

#include "model/narrow_string.h"

#include <optional>
#include <unordered_map>
#include <vector>

// The pattern files of one folder, each read at most once and then kept, so
// that a creation filling a pattern thousands of times reads it once.
class PatternSet
{
public:
    explicit PatternSet(string folder);

    const string &folder() const { return pattern_folder; }

    // The lines of the pattern, without line ends; nullptr when it cannot
    // be read.
    const std::vector<string> *lines(const string &pattern_name);

    // The pattern's lines joined with nothing between them.
    std::optional<string> joined(const string &pattern_name);

    // Those of `pattern_names` that cannot be read, each once, in order.
    std::vector<string> missing(const std::vector<string> &pattern_names);

private:
    string pattern_folder;
    std::unordered_map<string, std::optional<std::vector<string>>> read;
};
