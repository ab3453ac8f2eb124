/*
 * Keeps a per-thread stack of open collectors, linked through `outer`, so that one recorded path
 * reaches all of them.
 */
#include "generate/write_failures.h"

namespace {
thread_local WriteFailures *innermost = nullptr;
}

WriteFailures::WriteFailures() : outer(innermost)
{
    innermost = this;
}

WriteFailures::~WriteFailures()
{
    innermost = outer;
}

void WriteFailures::record(const string &path)
{
    for (WriteFailures *collector = innermost; collector; collector = collector->outer)
        collector->failed.push_back(path);
}
