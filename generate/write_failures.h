#pragma once

#include "model/narrow_string.h"

#include <vector>

// Collects the files that could not be written while it lives. The writers
// keep their own answers as they are; whoever needs to know whether a whole
// set of files was written opens one of these around the writing.
class WriteFailures
{
public:
    WriteFailures();
    ~WriteFailures();
    WriteFailures(const WriteFailures &) = delete;
    WriteFailures &operator=(const WriteFailures &) = delete;

    bool empty() const { return failed.empty(); }
    const std::vector<string> &paths() const { return failed; }

    // Called by the writers; reaches every collector that is open.
    static void record(const string &path);

private:
    WriteFailures *outer;
    std::vector<string> failed;
};
