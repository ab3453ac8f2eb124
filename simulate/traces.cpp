#include "simulate/traces.h"

#include <algorithm>
#include <cmath>

namespace simulate {

TraceDecimator::TraceDecimator(const ResultTable &header, double expected_rows,
                               std::size_t buckets)
    : bucket_rows(std::size_t(std::max(1.0, std::ceil(expected_rows / double(buckets)))))
{
    traces.columns = header.columns;
    traces.messenger = header.messenger;
    traces.protein = header.protein;
    traces.lines.resize(header.columns.size());
    lows.resize(header.columns.size());
    highs.resize(header.columns.size());
}

void TraceDecimator::add(double time, const double *values)
{
    const std::size_t columns = traces.lines.size();
    const bool first = rows++ == 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const Extreme point{time, values[c]};
        if (in_bucket == 0 || point < lows[c])
            lows[c] = point;
        if (in_bucket == 0 || highs[c] < point)
            highs[c] = point;
    }
    last_time = time;
    last_values.assign(values, values + columns);
    ++in_bucket;
    // The first sample is a bucket of its own, so the lines start where the run does.
    if (first || in_bucket == bucket_rows)
        closeBucket();
}

void TraceDecimator::closeBucket()
{
    if (in_bucket == 0)
        return;
    for (std::size_t c = 0; c < traces.lines.size(); ++c) {
        Trace &line = traces.lines[c];
        Extreme a = lows[c], b = highs[c];
        if (b.time < a.time)
            std::swap(a, b);
        line.times.push_back(a.time);
        line.values.push_back(a.value);
        if (b.time != a.time) {
            line.times.push_back(b.time);
            line.values.push_back(b.value);
        }
    }
    in_bucket = 0;
}

Traces TraceDecimator::take()
{
    closeBucket();
    for (std::size_t c = 0; c < traces.lines.size(); ++c) {
        Trace &line = traces.lines[c];
        if (!line.times.empty() && line.times.back() != last_time) {
            line.times.push_back(last_time);
            line.values.push_back(last_values[c]);
        }
    }
    return std::move(traces);
}

Traces decimate(const ResultTable &table, std::size_t buckets)
{
    TraceDecimator decimator(table, double(table.rowCount()), buckets);
    for (std::size_t row = 0; row < table.rowCount(); ++row)
        decimator.add(table.times[row], table.values.data() + row * table.columns.size());
    return decimator.take();
}

} // namespace simulate
