// Fills long pattern files as the writers of a creation do, line by line,
// and in the same run joins the same lines without replacing anything, the
// baseline. Shapes:
//   lines  SIZE lines, each with four of six keys, one of them twice
//   chain  SIZE lines of one key, whose value holds the next key twice, and
//          so on over 30 keys: values that would double the text if read again
//   line   one line of SIZE keys, each replaced at every occurrence
// Each line: medians of REPEATS runs, the fill against the copy, the fill's
// time ratio per doubling against the size before (2.0 for linear growth),
// the output's size and the process's peak memory so far.
// Usage: bench_pattern_fill lines|chain|line REPEATS SIZE...

#include "bench/bench_support.h"
#include "generate/pattern_fill.h"
#include "generate/pattern_set.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string key(int i)
{
    return "%%K" + std::to_string(i) + "%%";
}

Substitution fixed(const std::string &k, const std::string &value, bool every = false)
{
    return {k, [value] { return value; }, every};
}

constexpr int kChainKeys = 30;

struct Shape
{
    std::string pattern;
    Substitutions substitutions;
};

Shape shapeOf(const std::string &name, int size)
{
    Shape shape;
    if (name == "lines") {
        for (int i = 0; i < size; ++i)
            shape.pattern += "    signal " + key(i % 6) + " : " + key((i + 1) % 6) + " := "
                             + key((i + 2) % 6) + "; -- " + key(i % 6) + " " + key((i + 3) % 6)
                             + "\n";
        for (int k = 0; k < 6; ++k)
            shape.substitutions.push_back(
                fixed(key(k), "species_name_" + std::to_string(k) + "_conc", k % 2 == 0));
    } else if (name == "chain") {
        for (int i = 0; i < size; ++i)
            shape.pattern += "  x <= " + key(0) + ";\n";
        for (int k = 0; k < kChainKeys; ++k)
            shape.substitutions.push_back(fixed(key(k), key(k + 1) + key(k + 1), true));
    } else {
        for (int i = 0; i < size; ++i)
            shape.pattern += key(0) + " ";
        shape.pattern += "\n";
        shape.substitutions.push_back(fixed(key(0), "identifier_0", true));
    }
    return shape;
}

struct Timing
{
    double fill_ms = 0;
    double copy_ms = 0;
    qint64 output_bytes = 0;
};

// The pattern is read once from its file; the times are those of the lines
// filled and joined, or only joined, into the text the file is staged with.
// The writing itself is left out: its syncs to disk would drown the rest.
bool timeShape(const Shape &shape, int repeats, Timing &timing)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("p.txt"));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(shape.pattern.data(), qint64(shape.pattern.size()))
               != qint64(shape.pattern.size()))
        return false;
    file.close();
    PatternSet set(folder.path().toStdString());
    const std::vector<string> *lines = set.lines("p.txt");
    if (!lines)
        return false;
    std::vector<double> fill_ms, copy_ms;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        string filled;
        for (const string &line : *lines) {
            filled += fillText(line, shape.substitutions);
            filled += '\n';
        }
        fill_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        string copied;
        for (const string &line : *lines) {
            copied += line;
            copied += '\n';
        }
        copy_ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        timing.output_bytes = qint64(filled.size());
        if (copied.size() < lines->size())
            return false;
    }
    timing.fill_ms = median(fill_ms);
    timing.copy_ms = median(copy_ms);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *shapes[] = {"lines", "chain", "line"};
    if (argc < 4 || std::none_of(std::begin(shapes), std::end(shapes),
                                 [&](const char *s) { return std::strcmp(argv[1], s) == 0; })) {
        std::fprintf(stderr, "Usage: bench_pattern_fill lines|chain|line REPEATS SIZE...\n");
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[2]));
    Timing previous;
    int previous_size = 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        Timing timing;
        if (!timeShape(shapeOf(argv[1], size), repeats, timing)) {
            std::fprintf(stderr, "bench_pattern_fill: the fill of %d failed\n", size);
            return 1;
        }
        char per_doubling[32] = "-";
        if (previous_size > 0 && size > previous_size && previous.fill_ms > 0)
            std::snprintf(per_doubling, sizeof per_doubling, "%.2f",
                          std::pow(timing.fill_ms / previous.fill_ms,
                                   std::log(2.0) / std::log(double(size) / previous_size)));
        std::printf("%5s %7d %9.1f %9.1f %6.2f %12s %10.2f %8ld\n", argv[1], size,
                    timing.fill_ms, timing.copy_ms, timing.fill_ms / timing.copy_ms, per_doubling,
                    double(timing.output_bytes) / (1024.0 * 1024.0), peakKiB() / 1024);
        previous = timing;
        previous_size = size;
    }
    return 0;
}
