#pragma once

#include "kinetics/law_program.h"
#include "kinetics/network.h"

#include <cstddef>
#include <vector>

namespace kinetics {

// Which columns a Jacobian holds.
enum class Columns {
    AllStates,
    // Integrated states only: a held or driven state never moves, so a
    // solver's correction to it is 0 whatever its column holds, and a column
    // as large as a driven level can make it would only ruin the pivots.
    MovingStates,
};

// The Jacobian of Network::derivatives in compressed sparse rows. The pattern
// is fixed by the network; it holds every diagonal entry, so a solver can add
// a multiple of the identity without growing it.
class SparseJacobian
{
public:
    explicit SparseJacobian(const Network &network, Columns held = Columns::AllStates);

    std::size_t size() const { return row_starts.size() - 1; }
    std::size_t nonZeros() const { return columns.size(); }
    const std::vector<std::size_t> &rowStarts() const { return row_starts; }
    const std::vector<std::size_t> &columnIndices() const { return columns; }

    // Writes d(dy/dt)/dy at y into `values`, nonZeros() entries in the
    // pattern's order.
    void evaluate(const double *y, double *values, double t = 0.0) const;

private:
    struct Entry
    {
        std::size_t slot;    // where in `values`
        std::size_t partial; // which of the program's laws
        double sign;         // +1 where the flux gives, -1 where it takes
    };

    std::vector<std::size_t> row_starts;
    std::vector<std::size_t> columns;
    std::vector<Entry> entries;
    LawProgram partials;    // each flux's derivative by each state it reads
    mutable std::vector<double> partial_values;
};

} // namespace kinetics
