#pragma once

#include "kinetics/network.h"

#include <cstddef>
#include <vector>

namespace kinetics {

// The Jacobian of Network::derivatives in compressed sparse rows. The pattern
// is fixed by the network; it holds every diagonal entry, so a solver can add
// a multiple of the identity without growing it.
class SparseJacobian
{
public:
    explicit SparseJacobian(const Network &network);

    std::size_t size() const { return row_starts.size() - 1; }
    std::size_t nonZeros() const { return columns.size(); }
    const std::vector<std::size_t> &rowStarts() const { return row_starts; }
    const std::vector<std::size_t> &columnIndices() const { return columns; }

    // Writes d(dy/dt)/dy at y into `values`, nonZeros() entries in the
    // pattern's order.
    void evaluate(const double *y, double *values) const;

private:
    struct Entry
    {
        std::size_t slot;  // where in `values`
        std::size_t read;  // which partial of the flux
        double sign;       // +1 where the flux gives, -1 where it takes
    };
    struct FluxEntries
    {
        std::vector<std::size_t> reads;
        std::vector<Law> partials; // the law's derivative by each read
        std::vector<Entry> entries;
    };

    const Network &network;
    std::vector<std::size_t> row_starts;
    std::vector<std::size_t> columns;
    std::vector<FluxEntries> per_flux;
    mutable std::vector<double> partials;
};

} // namespace kinetics
