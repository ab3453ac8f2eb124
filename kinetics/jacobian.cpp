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

// The states a flux reads whose columns the Jacobian holds.
std::vector<std::size_t> columnsRead(const Network &network, const Flux &flux, Columns held)
{
    std::vector<std::size_t> reads = fluxReads(flux);
    switch (held) {
    case Columns::AllStates:
        break;
    case Columns::MovingStates:
        reads.erase(std::remove_if(reads.begin(), reads.end(),
                                   [&](std::size_t s) {
                                       return network.states[s].kind != StateKind::Integrated;
                                   }),
                    reads.end());
        break;
    }
    return reads;
}

// Each flux's derivative by each state in its columns, in the flux's order.
std::vector<Law> partialLaws(const Network &network, Columns held)
{
    std::vector<Law> laws;
    for (const Flux &flux : network.fluxes)
        for (std::size_t read : columnsRead(network, flux, held))
            laws.push_back(flux.law.derivative(read));
    return laws;
}

} // namespace

SparseJacobian::SparseJacobian(const Network &network, Columns held)
    : partials(partialLaws(network, held))
{
    const std::size_t n = network.states.size();
    std::vector<std::vector<std::size_t>> pattern(n);
    for (std::size_t i = 0; i < n; ++i)
        pattern[i].push_back(i);
    for (const Flux &flux : network.fluxes) {
        const std::vector<std::size_t> reads = columnsRead(network, flux, held);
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
    std::size_t partial = 0;
    for (const Flux &flux : network.fluxes) {
        const std::vector<std::size_t> reads = columnsRead(network, flux, held);
        for (const auto &[row, sign] : movedRows(network, flux))
            for (std::size_t k = 0; k < reads.size(); ++k)
                entries.push_back({slotOf(row, reads[k]), partial + k, sign});
        partial += reads.size();
    }
    partial_values.resize(partials.size());
}

void SparseJacobian::evaluate(const double *y, double *values, double t) const
{
    std::fill(values, values + columns.size(), 0.0);
    partials.evaluate(y, partial_values.data(), t);
    for (const Entry &e : entries)
        values[e.slot] += e.sign * partial_values[e.partial];
}

} // namespace kinetics
