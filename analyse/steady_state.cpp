#include "analyse/steady_state.h"

#include "kinetics/jacobian.h"
#include "kinetics/sampling.h"
#include "simulate/simulation.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>

#include <QCoreApplication>

#include <kinsol/kinsol.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace analyse {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("analyse", text);
}

std::vector<std::size_t> integratedStates(const kinetics::Network &network)
{
    std::vector<std::size_t> states;
    for (std::size_t i = 0; i < network.states.size(); ++i)
        if (network.states[i].kind == kinetics::StateKind::Integrated)
            states.push_back(i);
    return states;
}

// A law that is 0 whatever the concentrations: a loss at rate 0 moves nothing,
// so it does not spoil the total it would break.
bool identicallyZero(const kinetics::Law &law)
{
    switch (law.op()) {
    case kinetics::LawOp::Number:
    case kinetics::LawOp::Constant:
        return law.value() == 0.0;
    case kinetics::LawOp::Product:
        return std::any_of(law.operands().begin(), law.operands().end(), identicallyZero);
    case kinetics::LawOp::Sum:
        return std::all_of(law.operands().begin(), law.operands().end(), identicallyZero);
    case kinetics::LawOp::Species:
    case kinetics::LawOp::Time:
    case kinetics::LawOp::Difference:
    case kinetics::LawOp::Quotient:
    case kinetics::LawOp::Negate:
    case kinetics::LawOp::Power:
    case kinetics::LawOp::Max:
    case kinetics::LawOp::Min:
    case kinetics::LawOp::Abs:
    case kinetics::LawOp::Sign:
    case kinetics::LawOp::Exp:
    case kinetics::LawOp::Log:
    case kinetics::LawOp::Share:
    case kinetics::LawOp::ShareSlope:
        return false; // possibly, but not said by its form
    }
    return false;
}

// Net change of each integrated state (rows, in `states` order) by each flux.
Eigen::MatrixXd stoichiometry(const kinetics::Network &network,
                              const std::vector<std::size_t> &states)
{
    std::vector<int> row(network.states.size(), -1);
    for (std::size_t r = 0; r < states.size(); ++r)
        row[states[r]] = int(r);
    Eigen::MatrixXd n = Eigen::MatrixXd::Zero(Eigen::Index(states.size()),
                                              Eigen::Index(network.fluxes.size()));
    for (std::size_t j = 0; j < network.fluxes.size(); ++j) {
        if (identicallyZero(network.fluxes[j].law))
            continue;
        for (std::size_t s : network.fluxes[j].takes)
            if (row[s] >= 0)
                n(row[s], Eigen::Index(j)) -= 1.0;
        for (std::size_t s : network.fluxes[j].gives)
            if (row[s] >= 0)
                n(row[s], Eigen::Index(j)) += 1.0;
    }
    return n;
}

// The conserved totals over the integrated states in reduced row echelon
// form, and each row's pivot: the equation it stands in for.
struct Conservation
{
    Eigen::MatrixXd rows; // totals x integrated states
    std::vector<Eigen::Index> pivots;
};

Conservation conservationOf(const kinetics::Network &network,
                            const std::vector<std::size_t> &states)
{
    // No totals is a matrix of no rows over the states, so that products
    // with a state vector keep their shapes.
    Conservation result;
    result.rows = Eigen::MatrixXd(0, Eigen::Index(states.size()));
    if (states.empty())
        return result;
    const Eigen::MatrixXd n = stoichiometry(network, states);
    Eigen::MatrixXd l;
    if (n.cols() == 0) {
        l = Eigen::MatrixXd::Identity(n.rows(), n.rows());
    } else {
        Eigen::FullPivLU<Eigen::MatrixXd> lu(n.transpose());
        lu.setThreshold(1e-10);
        if (lu.dimensionOfKernel() == 0)
            return result;
        l = lu.kernel().transpose();
    }
    // Gauss-Jordan, so each total has a state no other total names.
    Eigen::Index r = 0;
    for (Eigen::Index c = 0; c < l.cols() && r < l.rows(); ++c) {
        Eigen::Index best = r;
        for (Eigen::Index k = r + 1; k < l.rows(); ++k)
            if (std::abs(l(k, c)) > std::abs(l(best, c)))
                best = k;
        if (std::abs(l(best, c)) < 1e-10)
            continue;
        l.row(r).swap(l.row(best));
        l.row(r) /= l(r, c);
        for (Eigen::Index k = 0; k < l.rows(); ++k)
            if (k != r)
                l.row(k) -= l(k, c) * l.row(r);
        result.pivots.push_back(c);
        ++r;
    }
    result.rows = l.topRows(r);
    for (Eigen::Index i = 0; i < result.rows.size(); ++i)
        if (std::abs(result.rows.data()[i]) < 1e-12)
            result.rows.data()[i] = 0.0;
    return result;
}

// What KINSOL's callbacks reach: the full state, of which the integrated
// ones are the unknowns, and the totals held to their starting values.
struct Problem
{
    const kinetics::Network &network;
    const std::vector<std::size_t> &states;
    const Conservation &conservation;
    Eigen::VectorXd totals;
    kinetics::CompiledDerivatives derivatives;
    kinetics::SparseJacobian jacobian;
    std::vector<double> y, dydt, jacobian_values;
    const std::atomic<bool> *cancel;
    // Newton's matrix in compressed sparse rows: the Jacobian's rows of the
    // integrated states, each total's row in place of its pivot's.
    struct Entry
    {
        std::ptrdiff_t slot; // of the Jacobian's values; -1 for a total's weight
        double weight;
    };
    std::vector<sunindextype> row_starts, columns;
    std::vector<Entry> entries;

    Problem(const kinetics::Network &network, const std::vector<std::size_t> &states,
            const Conservation &conservation, std::vector<double> start,
            const std::atomic<bool> *cancel)
        : network(network), states(states), conservation(conservation),
          derivatives(network), jacobian(network), y(std::move(start)), dydt(y.size()),
          jacobian_values(jacobian.nonZeros()), cancel(cancel)
    {
        totals = conservation.rows * unknowns();
        std::vector<int> position(network.states.size(), -1), total_of(states.size(), -1);
        for (std::size_t r = 0; r < states.size(); ++r)
            position[states[r]] = int(r);
        for (std::size_t k = 0; k < conservation.pivots.size(); ++k)
            total_of[std::size_t(conservation.pivots[k])] = int(k);
        for (std::size_t r = 0; r < states.size(); ++r) {
            row_starts.push_back(sunindextype(columns.size()));
            if (total_of[r] >= 0) {
                for (Eigen::Index c = 0; c < conservation.rows.cols(); ++c)
                    if (const double w = conservation.rows(total_of[r], c); w != 0.0) {
                        columns.push_back(sunindextype(c));
                        entries.push_back({-1, w});
                    }
                continue;
            }
            for (std::size_t k = jacobian.rowStarts()[states[r]];
                 k < jacobian.rowStarts()[states[r] + 1]; ++k)
                if (const int c = position[jacobian.columnIndices()[k]]; c >= 0) {
                    columns.push_back(sunindextype(c));
                    entries.push_back({std::ptrdiff_t(k), 0.0});
                }
        }
        row_starts.push_back(sunindextype(columns.size()));
    }

    Eigen::VectorXd unknowns() const
    {
        Eigen::VectorXd x(Eigen::Index(states.size()));
        for (std::size_t r = 0; r < states.size(); ++r)
            x[Eigen::Index(r)] = y[states[r]];
        return x;
    }
    void take(const double *x)
    {
        for (std::size_t r = 0; r < states.size(); ++r)
            y[states[r]] = x[r];
    }
};

int residualOf(N_Vector u, N_Vector f, void *data)
{
    auto *p = static_cast<Problem *>(data);
    if (p->cancel && p->cancel->load(std::memory_order_relaxed))
        return -1;
    p->take(N_VGetArrayPointer(u));
    p->derivatives(p->y.data(), p->dydt.data());
    double *out = N_VGetArrayPointer(f);
    for (std::size_t r = 0; r < p->states.size(); ++r) {
        out[r] = p->dydt[p->states[r]];
        if (!std::isfinite(out[r]))
            return 1;
    }
    const Eigen::Map<const Eigen::VectorXd> x(N_VGetArrayPointer(u),
                                              Eigen::Index(p->states.size()));
    const Eigen::VectorXd held = p->conservation.rows * x - p->totals;
    for (std::size_t k = 0; k < p->conservation.pivots.size(); ++k)
        out[p->conservation.pivots[k]] = held[Eigen::Index(k)];
    return 0;
}

// The integrated block of the network's Jacobian at y.
Eigen::MatrixXd denseJacobian(const kinetics::SparseJacobian &jacobian,
                              const std::vector<std::size_t> &states, std::size_t state_count,
                              const double *y)
{
    std::vector<double> values(jacobian.nonZeros());
    jacobian.evaluate(y, values.data());
    std::vector<int> position(state_count, -1);
    for (std::size_t r = 0; r < states.size(); ++r)
        position[states[r]] = int(r);
    Eigen::MatrixXd j = Eigen::MatrixXd::Zero(Eigen::Index(states.size()),
                                              Eigen::Index(states.size()));
    for (std::size_t r = 0; r < states.size(); ++r)
        for (std::size_t k = jacobian.rowStarts()[states[r]];
             k < jacobian.rowStarts()[states[r] + 1]; ++k) {
            const int c = position[jacobian.columnIndices()[k]];
            if (c >= 0)
                j(Eigen::Index(r), c) = values[k];
        }
    return j;
}

int jacobianOf(N_Vector u, N_Vector, SUNMatrix m, void *data, N_Vector, N_Vector)
{
    auto *p = static_cast<Problem *>(data);
    p->take(N_VGetArrayPointer(u));
    p->jacobian.evaluate(p->y.data(), p->jacobian_values.data());
    std::copy(p->row_starts.begin(), p->row_starts.end(), SUNSparseMatrix_IndexPointers(m));
    std::copy(p->columns.begin(), p->columns.end(), SUNSparseMatrix_IndexValues(m));
    double *values = SUNSparseMatrix_Data(m);
    for (std::size_t k = 0; k < p->entries.size(); ++k) {
        const Problem::Entry &e = p->entries[k];
        values[k] = e.slot >= 0 ? p->jacobian_values[std::size_t(e.slot)] : e.weight;
    }
    return 0;
}

void silent(int, const char *, const char *, char *, void *) {}

struct Kinsol
{
    SUNContext context = nullptr;
    N_Vector u = nullptr, scale = nullptr, unknown_scale = nullptr, constraints = nullptr;
    SUNMatrix matrix = nullptr;
    SUNLinearSolver linear = nullptr;
    void *memory = nullptr;
    ~Kinsol()
    {
        if (memory)
            KINFree(&memory);
        if (linear)
            SUNLinSolFree(linear);
        if (matrix)
            SUNMatDestroy(matrix);
        for (N_Vector v : {constraints, unknown_scale, scale, u})
            if (v)
                N_VDestroy(v);
        if (context)
            SUNContext_Free(&context);
    }
};

// The flux through each state: the sum of |rate| of every flux moving it.
std::vector<double> grossFluxes(const kinetics::Network &network, const std::vector<double> &y)
{
    std::vector<double> gross(y.size(), 0.0);
    for (const kinetics::Flux &flux : network.fluxes) {
        const double v = std::abs(flux.law.evaluate(y.data()));
        for (std::size_t s : flux.takes)
            gross[s] += v;
        for (std::size_t s : flux.gives)
            gross[s] += v;
    }
    return gross;
}

double residualShare(const kinetics::Network &network, const std::vector<double> &y);

// Newton from `start`; the end point, whatever KINSOL made of it.
std::vector<double> newton(const kinetics::Network &network,
                           const std::vector<std::size_t> &states,
                           const Conservation &conservation, const std::vector<double> &start,
                           double tolerance, const std::atomic<bool> *cancel)
{
    Problem problem(network, states, conservation, start, cancel);
    const auto n = sunindextype(states.size());
    Kinsol k;
    if (SUNContext_Create(nullptr, &k.context) != 0)
        return start;
    k.u = N_VNew_Serial(n, k.context);
    k.scale = N_VNew_Serial(n, k.context);
    k.unknown_scale = N_VNew_Serial(n, k.context);
    k.constraints = N_VNew_Serial(n, k.context);
    k.matrix = SUNSparseMatrix(n, n, sunindextype(problem.entries.size()), CSR_MAT, k.context);
    k.linear = k.matrix ? SUNLinSol_KLU(k.u, k.matrix, k.context) : nullptr;
    k.memory = KINCreate(k.context);
    if (!k.u || !k.scale || !k.unknown_scale || !k.constraints || !k.matrix || !k.linear || !k.memory)
        return start;
    const Eigen::VectorXd x = problem.unknowns();
    for (sunindextype i = 0; i < n; ++i)
        NV_Ith_S(k.u, i) = x[Eigen::Index(i)];
    N_VConst(1.0, k.constraints); // concentrations stay at or above 0
    KINSetErrHandlerFn(k.memory, silent, nullptr);
    if (KINInit(k.memory, residualOf, k.u) != KIN_SUCCESS
        || KINSetUserData(k.memory, &problem) != KIN_SUCCESS
        || KINSetLinearSolver(k.memory, k.linear, k.matrix) != KIN_SUCCESS
        || KINSetJacFn(k.memory, jacobianOf) != KIN_SUCCESS
        || KINSetConstraints(k.memory, k.constraints) != KIN_SUCCESS)
        return start;
    KINSetNumMaxIters(k.memory, 200);
    // KINSOL's tolerances are absolute; each round scales each equation by
    // the flux through its state where it stands, so a state whose fluxes are
    // all tiny is still solved to its own share. Rounds stop when the share
    // is met or a round no longer helps.
    double last = HUGE_VAL;
    for (int round = 0; round < 8; ++round) {
        problem.take(N_VGetArrayPointer(k.u));
        const std::vector<double> gross = grossFluxes(network, problem.y);
        const double floor = 1e-15 * kinetics::concentrationScale(network);
        for (std::size_t r = 0; r < states.size(); ++r)
            NV_Ith_S(k.scale, sunindextype(r)) = 1.0 / (gross[states[r]] + floor);
        for (std::size_t c = 0; c < conservation.pivots.size(); ++c)
            NV_Ith_S(k.scale, sunindextype(conservation.pivots[c])) =
                1.0 / (std::abs(problem.totals[Eigen::Index(c)]) + floor);
        KINSetFuncNormTol(k.memory, 1e-3 * tolerance);
        KINSetScaledStepTol(k.memory, 1e-16);
        N_VConst(1.0, k.unknown_scale);
        KINSol(k.memory, k.u, KIN_LINESEARCH, k.unknown_scale, k.scale);
        problem.take(N_VGetArrayPointer(k.u));
        const double now = residualShare(network, problem.y);
        if (now <= tolerance || !(now < 0.5 * last))
            break;
        last = now;
    }
    problem.take(N_VGetArrayPointer(k.u));
    return problem.y;
}

// The largest |dy/dt| as a share of the flux through each integrated state,
// with 1e-15 of the concentration scale per second as the floor of a flux.
double residualShare(const kinetics::Network &network, const std::vector<double> &y)
{
    std::vector<double> gross(y.size(), 0.0), net(y.size(), 0.0);
    for (const kinetics::Flux &flux : network.fluxes) {
        const double v = flux.law.evaluate(y.data());
        for (std::size_t s : flux.takes) {
            gross[s] += std::abs(v);
            net[s] -= v;
        }
        for (std::size_t s : flux.gives) {
            gross[s] += std::abs(v);
            net[s] += v;
        }
    }
    const double floor = 1e-15 * kinetics::concentrationScale(network);
    double worst = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (network.states[i].kind != kinetics::StateKind::Integrated)
            continue;
        if (!std::isfinite(net[i]) || y[i] < 0.0 || !std::isfinite(y[i]))
            return HUGE_VAL;
        worst = std::max(worst, std::abs(net[i]) / (gross[i] + floor));
    }
    return worst;
}

// The integrator's rounding leaves specks below zero; a concentration is at
// least 0, and Newton's constraints refuse a start below it.
void clampSpecks(const kinetics::Network &network, std::vector<double> &y)
{
    for (std::size_t i = 0; i < y.size(); ++i)
        if (network.states[i].kind == kinetics::StateKind::Integrated && y[i] < 0.0)
            y[i] = 0.0;
}

// How far the integration goes, in simulation times, before the search gives up.
constexpr double kLongestHorizon = 1e12;

// Samples per stretch of integration, where the approach to rest is checked.
constexpr int kSamplesPerStretch = 20;

// Integrates from y for `horizon` seconds with the drives held where y has
// them, and stops at the first sample where every |dy/dt| is below
// `tolerance` of its flux. The last state reached, or nothing when the run
// failed or was cancelled.
std::optional<std::vector<double>> integrated(const kinetics::Network &network,
                                              const std::vector<double> &y, double horizon,
                                              double tolerance, const std::atomic<bool> *cancel)
{
    kinetics::Network held = network;
    for (std::size_t i = 0; i < held.states.size(); ++i) {
        held.states[i].initial = y[i];
        if (held.states[i].kind == kinetics::StateKind::Driven) {
            held.states[i].kind = kinetics::StateKind::Held;
            held.states[i].drive = -1;
        }
    }
    held.drives.clear();
    held.sim_time = horizon;
    held.step_time = horizon / kSamplesPerStretch;
    // The table's columns are the states by name.
    const simulate::ResultTable header = simulate::emptyTable(held, simulate::Messengers::Included);
    std::vector<std::optional<std::size_t>> state_of_column;
    for (const std::string &name : header.columns)
        state_of_column.push_back(network.stateIndex(name));
    std::vector<double> last = y;
    std::atomic<bool> stop{false};
    bool rested = false;
    simulate::Options options;
    options.cancel = &stop;
    options.sample_sink = [&](double, const double *values) {
        for (std::size_t c = 0; c < state_of_column.size(); ++c)
            if (state_of_column[c])
                last[*state_of_column[c]] = values[c];
        clampSpecks(network, last);
        rested = residualShare(network, last) <= tolerance;
        if (rested || (cancel && cancel->load(std::memory_order_relaxed)))
            stop = true;
    };
    const simulate::Outcome run = simulate::run(held, options);
    if (run.finished() || rested)
        return last;
    return std::nullopt;
}

bool sameState(const kinetics::Network &network, const std::vector<double> &a,
               const std::vector<double> &b)
{
    const double floor = 1e-9 * kinetics::concentrationScale(network);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6 * std::max(std::abs(a[i]), std::abs(b[i])) + floor)
            return false;
    return true;
}

std::vector<std::vector<double>> startsOf(const kinetics::Network &network,
                                          const SteadyOptions &options)
{
    const std::vector<double> initial = network.initialState();
    std::vector<std::vector<double>> starts{initial};
    for (const std::vector<double> &given : options.starts) {
        std::vector<double> start = initial;
        for (std::size_t i = 0; i < start.size() && i < given.size(); ++i)
            if (network.states[i].kind == kinetics::StateKind::Integrated)
                start[i] = given[i];
        starts.push_back(start);
    }
    std::mt19937_64 random(options.seed);
    const double scale = kinetics::concentrationScale(network);
    const double low = std::log(1e-3 * scale), high = std::log(10.0 * scale);
    for (int k = 0; k < options.random_starts; ++k) {
        std::vector<double> start = initial;
        for (std::size_t i = 0; i < start.size(); ++i) {
            const double u = double(random() >> 11) * 0x1.0p-53;
            if (network.states[i].kind == kinetics::StateKind::Integrated)
                start[i] = std::exp(low + u * (high - low));
        }
        starts.push_back(start);
    }
    return starts;
}

} // namespace

const char *stabilityName(Stability stability)
{
    switch (stability) {
    case Stability::Stable: return "stable";
    case Stability::Unstable: return "unstable";
    case Stability::Oscillatory: return "oscillatory";
    case Stability::Marginal: return "marginal";
    }
    return "";
}

std::vector<ConservedTotal> conservedTotals(const kinetics::Network &network)
{
    const std::vector<std::size_t> states = integratedStates(network);
    const Conservation conservation = conservationOf(network, states);
    std::vector<ConservedTotal> totals;
    for (Eigen::Index k = 0; k < conservation.rows.rows(); ++k) {
        ConservedTotal total{std::vector<double>(network.states.size(), 0.0)};
        for (std::size_t r = 0; r < states.size(); ++r)
            total.weights[states[r]] = conservation.rows(k, Eigen::Index(r));
        totals.push_back(total);
    }
    return totals;
}

void classify(const kinetics::Network &network, SteadyState &state)
{
    const std::vector<std::size_t> states = integratedStates(network);
    const Conservation conservation = conservationOf(network, states);
    const kinetics::SparseJacobian jacobian(network);
    const Eigen::MatrixXd j =
        denseJacobian(jacobian, states, network.states.size(), state.values.data());
    state.eigenvalues.clear();
    if (j.rows() > 0) {
        Eigen::EigenSolver<Eigen::MatrixXd> solver(j, false);
        for (Eigen::Index i = 0; i < solver.eigenvalues().size(); ++i)
            state.eigenvalues.push_back(solver.eigenvalues()[i]);
    }
    // Each conserved total is a zero eigenvalue of the full Jacobian that the
    // reduced system does not have.
    for (Eigen::Index k = 0; k < conservation.rows.rows() && !state.eigenvalues.empty(); ++k) {
        const auto nearest = std::min_element(
            state.eigenvalues.begin(), state.eigenvalues.end(),
            [](const auto &a, const auto &b) { return std::abs(a) < std::abs(b); });
        state.eigenvalues.erase(nearest);
    }
    std::sort(state.eigenvalues.begin(), state.eigenvalues.end(),
              [](const auto &a, const auto &b) {
                  return a.real() != b.real() ? a.real() > b.real() : a.imag() > b.imag();
              });
    double size = 0.0;
    for (const auto &e : state.eigenvalues)
        size = std::max(size, std::abs(e));
    const double tolerance = 1e-9 * size;
    if (state.eigenvalues.empty() || state.eigenvalues.front().real() < -tolerance) {
        state.stability = Stability::Stable;
        return;
    }
    const std::complex<double> lead = state.eigenvalues.front();
    if (lead.real() <= tolerance)
        state.stability = Stability::Marginal;
    else if (std::abs(lead.imag()) > tolerance)
        state.stability = Stability::Oscillatory;
    else
        state.stability = Stability::Unstable;
}

SteadyOutcome findSteadyStates(const kinetics::Network &network, const SteadyOptions &options)
{
    SteadyOutcome outcome;
    // Equations that change with time have no state that stays.
    if (network.readsTime()) {
        outcome.message = tr("A rate law reads the time, so the equations change with it and "
                             "have no steady state.");
        return outcome;
    }
    const std::vector<std::size_t> states = integratedStates(network);
    const auto cancelled = [&options] {
        return options.cancel && options.cancel->load(std::memory_order_relaxed);
    };
    const Conservation conservation = conservationOf(network, states);
    outcome.conserved = std::size_t(conservation.rows.rows());
    int failed = 0;
    for (const std::vector<double> &start : startsOf(network, options)) {
        std::vector<double> y = newton(network, states, conservation, start, options.tolerance, options.cancel);
        double residual = residualShare(network, y);
        std::vector<double> from = start;
        // Integration brings a start into reach of Newton, or to rest itself,
        // stretch by stretch, each ten times longer, until the state is at rest.
        for (double horizon = 10.0 * network.sim_time;
             residual > options.tolerance && !cancelled() && horizon <= kLongestHorizon * network.sim_time;
             horizon *= 10.0) {
            const auto end = integrated(network, from, horizon, options.tolerance, options.cancel);
            if (!end)
                break;
            from = *end;
            y = newton(network, states, conservation, *end, options.tolerance, options.cancel);
            residual = residualShare(network, y);
            if (residual > options.tolerance && residualShare(network, *end) <= options.tolerance) {
                y = *end;
                residual = residualShare(network, y);
            }
        }
        if (cancelled()) {
            outcome.status = SteadyOutcome::Status::Cancelled;
            outcome.message = tr("The steady-state search was cancelled.");
            outcome.states.clear();
            return outcome;
        }
        if (residual > options.tolerance) {
            ++failed;
            continue;
        }
        const bool known = std::any_of(outcome.states.begin(), outcome.states.end(),
                                       [&](const SteadyState &s) {
                                           return sameState(network, s.values, y);
                                       });
        if (known)
            continue;
        SteadyState found;
        found.values = y;
        found.residual = residual;
        if (options.stability)
            classify(network, found);
        outcome.states.push_back(found);
    }
    if (outcome.states.empty()) {
        outcome.status = SteadyOutcome::Status::NotFound;
        outcome.message = QCoreApplication::translate(
            "analyse",
            "No steady state was found from %n start(s): neither Newton's method nor a long "
            "integration came to rest.",
            nullptr, failed);
        return outcome;
    }
    outcome.status = SteadyOutcome::Status::Found;
    return outcome;
}

} // namespace analyse
