#pragma once

#include "kinetics/network.h"

#include <QString>

#include <atomic>
#include <complex>
#include <cstdint>
#include <vector>

// Where a network comes to rest: Newton's method (KINSOL) on the right-hand
// side, with the conserved totals of its bindings in place of the equations
// they make dependent, and a long integration when Newton does not get there.
namespace analyse {

enum class Stability {
    Stable,      // every eigenvalue in the left half-plane
    Unstable,    // some eigenvalue in the right half-plane, the leading one real
    Oscillatory, // unstable through a complex pair: the network circles away from it
    Marginal,    // the leading eigenvalue on the imaginary axis, to the tolerance
};

const char *stabilityName(Stability stability);

struct SteadyState
{
    std::vector<double> values; // one per state of the network
    // Of the system reduced by its conserved totals, largest real part first.
    std::vector<std::complex<double>> eigenvalues;
    Stability stability = Stability::Stable;
    double residual = 0.0; // the largest |dy/dt| as a share of the flux through that state
};

// A linear combination of integrated states that no flux changes.
struct ConservedTotal
{
    std::vector<double> weights; // per state of the network
};

std::vector<ConservedTotal> conservedTotals(const kinetics::Network &network);

struct SteadyOptions
{
    // Starts besides the network's initial state, each one value per state;
    // held and driven states keep the initial state's values.
    std::vector<std::vector<double>> starts;
    // Random starts: each integrated state log-uniform between a thousandth
    // and ten times the network's concentration scale, drawn from `seed`.
    int random_starts = 0;
    std::uint64_t seed = 1;
    // A state counts when every |dy/dt| is below this share of the flux
    // through that state (or of the concentration scale per second).
    double tolerance = 1e-9;
    // Whether each state's eigenvalues are found: a dense decomposition of
    // the Jacobian, the search's largest cost on a large network; a scan
    // reads only the values.
    bool stability = true;
    const std::atomic<bool> *cancel = nullptr;
};

struct SteadyOutcome
{
    enum class Status { Found, NotFound, Cancelled };
    Status status = Status::NotFound;
    QString message;                 // why none was found
    std::vector<SteadyState> states; // each found once, in the order found
    std::size_t conserved = 0;       // conserved totals the search kept
};

// One search per start: Newton from it; when that fails, integration from it
// in stretches ten times longer each, from 10 to 10^12 times the network's
// simulation time, each ending where the state comes to rest, and Newton
// again from where each ended. The conserved totals are those of each start.
SteadyOutcome findSteadyStates(const kinetics::Network &network, const SteadyOptions &options);

// The eigenvalues of the Jacobian at `values`, the conserved directions'
// zeros taken out, and what they say.
void classify(const kinetics::Network &network, SteadyState &state);

} // namespace analyse
