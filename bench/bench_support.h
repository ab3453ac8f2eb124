#pragma once

#include <QString>

#include <sys/resource.h>

// What the benchmarks share: the peak memory of this process and the names of
// the species they grow the model with.
inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline QString speciesName(int i)
{
    return QStringLiteral("S%1").arg(i);
}
