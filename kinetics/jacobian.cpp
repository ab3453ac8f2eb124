#include "kinetics/jacobian.h"

#include <algorithm>
#include <utility>

namespace kinetics {

namespace {

// The rows a flux moves, each with its sign; held and driven rows never move.
std::vector<std::pair<std::size_t, double>> movedRows(const Network &network, const Flux &flux)
{
    std::vector<std::pair<std::size_t, double>> rows;
    for (std::size_t s : flux.takes)
        rows.emplace_back(s, -1.0);
    for (std::size_t s : flux.gives)
        rows.emplace_back(s, 1.0);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const auto &row) {
                                  return network.states[row.first].kind
                                         != StateKind::Integrated;
                              }),
               rows.end());
    return rows;
}

} // namespace

SparseJacobian::SparseJacobian(const Network &network) : network(network)
{
    const std::size_t n = network.states.size();
    std::vector<std::vector<std::size_t>> pattern(n);
    for (std::size_t i = 0; i < n; ++i)
        pattern[i].push_back(i);
    std::size_t widest = 0;
    for (const Flux &flux : network.fluxes) {
        const std::vector<std::size_t> reads = fluxReads(flux);
        widest = std::max(widest, reads.size());
        for (const auto &row : movedRows(network, flux))
            pattern[row.first].insert(pattern[row.first].end(), reads.begin(), reads.end());
    }
    row_starts.push_back(0);
    for (std::vector<std::size_t> &row : pattern) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
        columns.insert(columns.end(), row.begin(), row.end());
        row_starts.push_back(columns.size());
    }
    auto slotOf = [&](std::size_t row, std::size_t column) {
        const auto first = columns.begin() + std::ptrdiff_t(row_starts[row]);
        const auto last = columns.begin() + std::ptrdiff_t(row_starts[row + 1]);
        return std::size_t(std::lower_bound(first, last, column) - columns.begin());
    };
    for (const Flux &flux : network.fluxes) {
        FluxEntries f{fluxReads(flux), {}, {}};
        for (std::size_t read : f.reads)
            f.partials.push_back(flux.law.derivative(read));
        for (const auto &[row, sign] : movedRows(network, flux))
            for (std::size_t k = 0; k < f.reads.size(); ++k)
                f.entries.push_back({slotOf(row, f.reads[k]), k, sign});
        per_flux.push_back(std::move(f));
    }
    partials.resize(widest);
}

void SparseJacobian::evaluate(const double *y, double *values) const
{
    std::fill(values, values + columns.size(), 0.0);
    for (std::size_t i = 0; i < network.fluxes.size(); ++i) {
        const FluxEntries &f = per_flux[i];
        if (f.entries.empty())
            continue;
        for (std::size_t k = 0; k < f.partials.size(); ++k)
            partials[k] = f.partials[k].evaluate(y);
        for (const Entry &e : f.entries)
            values[e.slot] += e.sign * partials[e.read];
    }
}

} // namespace kinetics
