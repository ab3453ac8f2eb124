#pragma once

#include "simulate/result_table.h"

#include <cstddef>
#include <vector>

namespace simulate {

// A bounded copy of a run's samples, for drawing. The samples are cut into
// buckets of consecutive rows, and each bucket keeps, per column, its lowest
// and its highest point in time order, so a line drawn through the copy
// reaches every peak and trough of the full samples. The first and the last
// sample are always kept.
struct Trace
{
    std::vector<double> times;
    std::vector<double> values;
};

struct Traces
{
    std::vector<std::string> columns;
    std::vector<bool> messenger;
    std::vector<int> protein; // as ResultTable::protein
    std::vector<Trace> lines; // one per column
};

// Enough for a picture a few thousand pixels wide.
constexpr std::size_t kTraceBuckets = 1000;

class TraceDecimator
{
public:
    // `header` gives the columns; `expected_rows` sizes the buckets.
    TraceDecimator(const ResultTable &header, double expected_rows,
                   std::size_t buckets = kTraceBuckets);

    void add(double time, const double *values);
    // The copy, once every sample has been added.
    Traces take();

private:
    struct Extreme
    {
        double time;
        double value;
        bool operator<(const Extreme &other) const { return value < other.value; }
    };
    void closeBucket();

    Traces traces;
    std::size_t bucket_rows;
    std::size_t in_bucket = 0;
    std::vector<Extreme> lows, highs;
    std::size_t rows = 0;
    double last_time = 0.0;
    std::vector<double> last_values;
};

Traces decimate(const ResultTable &table, std::size_t buckets = kTraceBuckets);

} // namespace simulate
