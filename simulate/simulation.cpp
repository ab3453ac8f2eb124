#include "simulate/simulation.h"

#include "kinetics/jacobian.h"
#include "simulate/vector_operations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>

#include <cvodes/cvodes.h>
#include <cvodes/cvodes_ls.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_klu.h>
#include <sunmatrix/sunmatrix_sparse.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <memory>

namespace simulate {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("simulate", text);
}

// A driven state on a ramp through the segment being integrated.
struct Ramp
{
    std::size_t state;
    double level; // at the segment's start
    double slope;
};

// What the solver's callbacks reach.
struct Problem
{
    const kinetics::Network &network;
    const kinetics::CompiledDerivatives &derivatives;
    const kinetics::SparseJacobian &jacobian;
    const std::atomic<bool> *cancel;
    QString last_error;
    // The segment's ramps follow time exactly, not the solver's steps: the
    // equations see their level at each time they are evaluated at.
    std::vector<Ramp> ramps = {};
    double segment_start = 0.0;
    std::vector<double> ramped = {};
    // Once the constraints cannot be met (a concentration rounding below 0
    // under rates many decades larger), the laws read each integrated state
    // at no less than 0 instead, so an overshoot by rounding feeds nothing.
    bool clamped = false;
    std::vector<double> at_least_zero;

    const double *read(const double *y)
    {
        if (!clamped)
            return y;
        for (std::size_t i = 0; i < at_least_zero.size(); ++i)
            at_least_zero[i] = network.states[i].kind == kinetics::StateKind::Integrated
                                   ? std::max(y[i], 0.0)
                                   : y[i];
        return at_least_zero.data();
    }

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }

    // What the laws read at time t: the clamped states and the ramps' levels.
    const double *at(realtype t, const double *y)
    {
        const double *in = read(y);
        if (ramps.empty())
            return in;
        ramped.assign(in, in + network.states.size());
        for (const Ramp &r : ramps)
            ramped[r.state] = r.level + r.slope * (double(t) - segment_start);
        return ramped.data();
    }
};

int rightHandSide(realtype t, N_Vector y, N_Vector ydot, void *data)
{
    auto *problem = static_cast<Problem *>(data);
    if (problem->cancelled())
        return -1;
    const double *in = problem->at(t, N_VGetArrayPointer(y));
    double *out = N_VGetArrayPointer(ydot);
    problem->derivatives(in, out, t);
    const std::size_t n = problem->network.states.size();
    // A step that overshoots into numbers the equations cannot take is
    // retried smaller.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(out[i]))
            return 1;
    return 0;
}

int jacobianOf(realtype t, N_Vector y, N_Vector, SUNMatrix J, void *data, N_Vector, N_Vector,
               N_Vector)
{
    auto *problem = static_cast<Problem *>(data);
    const kinetics::SparseJacobian &jacobian = problem->jacobian;
    sunindextype *starts = SUNSparseMatrix_IndexPointers(J);
    sunindextype *columns = SUNSparseMatrix_IndexValues(J);
    for (std::size_t i = 0; i < jacobian.rowStarts().size(); ++i)
        starts[i] = sunindextype(jacobian.rowStarts()[i]);
    for (std::size_t k = 0; k < jacobian.nonZeros(); ++k)
        columns[k] = sunindextype(jacobian.columnIndices()[k]);
    jacobian.evaluate(problem->at(t, N_VGetArrayPointer(y)), SUNSparseMatrix_Data(J), t);
    return 0;
}

// KLU's factorisation of a matrix it finds singular. At a step so long that
// I - gamma*J has lost its identity part to rounding (a fast binding between
// abundant species), that is a step the solver should shorten, not the end of
// the run: the failure is reported as recoverable, with the factorisation
// started afresh for the next matrix.
int factorOrRetry(SUNLinearSolver solver, SUNMatrix matrix)
{
    const int flag = SUNLinSolSetup_KLU(solver, matrix);
    if (flag == SUNLS_SUCCESS)
        return flag;
    SUNLinSol_KLUReInit(solver, matrix, SUNSparseMatrix_NNZ(matrix), SUNKLU_REINIT_PARTIAL);
    return SUNLS_PACKAGE_FAIL_REC;
}

void keepError(int, const char *, const char *, char *message, void *data)
{
    static_cast<Problem *>(data)->last_error = QString::fromUtf8(message);
}

// Owners of the solver's objects, freed in reverse order.
struct Solver
{
    SUNContext context = nullptr;
    N_Vector y = nullptr;
    N_Vector constraints = nullptr;
    N_Vector tolerances = nullptr;
    SUNMatrix matrix = nullptr;
    SUNLinearSolver linear = nullptr;
    void *cvode = nullptr;

    ~Solver()
    {
        if (cvode)
            CVodeFree(&cvode);
        if (linear)
            SUNLinSolFree(linear);
        if (matrix)
            SUNMatDestroy(matrix);
        if (constraints)
            N_VDestroy(constraints);
        if (tolerances)
            N_VDestroy(tolerances);
        if (y)
            N_VDestroy(y);
        if (context)
            SUNContext_Free(&context);
    }
};

Outcome failure(const QString &message)
{
    Outcome outcome;
    outcome.status = Outcome::Status::Failed;
    outcome.message = message;
    return outcome;
}

Outcome cancelled()
{
    Outcome outcome;
    outcome.status = Outcome::Status::Cancelled;
    outcome.message = tr("The simulation was cancelled.");
    return outcome;
}

// The states a table shows, in the network's order.
std::vector<std::size_t> shownStates(const kinetics::Network &network, Messengers messengers)
{
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < network.states.size(); ++i)
        if (!network.states[i].messenger || messengers == Messengers::Included)
            shown.push_back(i);
    return shown;
}

class Run
{
public:
    Run(const kinetics::Network &network, const Options &options)
        : network(network), options(options), derivatives(network),
          jacobian(network, kinetics::Columns::MovingStates),
          problem{network, derivatives, jacobian, options.cancel, {}, {}, 0.0, {}, false,
                  std::vector<double>(network.states.size())}
    {
    }

    Outcome go()
    {
        const double count = sampleCount(network.step_time, network.sim_time);
        if (count == 0.0)
            return failure(tr("The step time and the simulation time must be positive numbers."));
        prepareColumns();
        if (!options.sample_sink
            && count * double(std::max<std::size_t>(columns.size(), 1)) > double(kMaxTableValues))
            return failure(tr("The simulation would keep %1 samples of %2 columns, more than "
                              "this program holds; take a larger step time.")
                               .arg(count)
                               .arg(columns.size()));
        const SampleClock clock(network.step_time);
        if (!options.sample_sink) {
            table.times.reserve(std::size_t(count));
            table.values.reserve(std::size_t(count) * columns.size());
        }
        row.resize(columns.size());

        state = network.initialState();
        if (!network.states.empty()) {
            if (const QString error = startSolver(); !error.isEmpty())
                return failure(error);
        }

        std::vector<double> bounds = network.switchTimes();
        bounds.push_back(std::max(network.sim_time, clock.timeOf(count - 1.0)));
        double start = 0.0;
        double next = 0.0; // the next sample to record
        for (std::size_t s = 0; s < bounds.size(); ++s) {
            const double end = bounds[s];
            const bool last = s + 1 == bounds.size();
            segment_end = end;
            startRamps(start);
            if (s > 0) {
                tally();
                ++work.restarts;
                network.applyDrive(start, state.data());
                if (const QString error = restart(start); !error.isEmpty())
                    return failure(error);
            }
            if (solver.cvode && s == 0)
                CVodeSetStopTime(solver.cvode, end);
            // Samples at a switch belong to the segment that starts there.
            for (double t = clock.timeOf(next);
                 next < count && (t < end || (last && t <= end)); t = clock.timeOf(++next)) {
                if (options.cancel && options.cancel->load())
                    return cancelled();
                if (t > start)
                    if (const QString error = advance(t); !error.isEmpty())
                        return endedBy(error);
                record(t, start);
                if (options.progress)
                    options.progress(t / bounds.back());
            }
            if (!last)
                if (const QString error = advance(end); !error.isEmpty())
                    return endedBy(error);
            start = end;
        }
        tally();
        Outcome outcome;
        outcome.status = Outcome::Status::Finished;
        outcome.table = std::move(table);
        outcome.work = work;
        return outcome;
    }

private:
    void prepareColumns()
    {
        columns = shownStates(network, options.messengers);
        table = emptyTable(network, options.messengers);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const kinetics::State &s = network.states[columns[c]];
            // `c` is the position in the table, not the index of the state; the two can differ
            // when messenger RNAs are left out. A drive of -1 marks a state that keeps its initial
            // value.
            if (s.kind != kinetics::StateKind::Integrated)
                fixed.push_back({c, s.initial,
                                 s.kind == kinetics::StateKind::Driven ? s.drive : -1});
        }
    }

    QString startSolver()
    {
        const auto n = sunindextype(network.states.size());
        absolute_tolerance = options.absolute_tolerance_share * concentrationScale(network);
        if (SUNContext_Create(nullptr, &solver.context) != 0)
            return tr("The solver could not be started.");
        solver.y = N_VNew_Serial(n, solver.context);
        if (solver.y)
            useOwnOperations(solver.y);
        solver.matrix = SUNSparseMatrix(n, n, sunindextype(jacobian.nonZeros()), CSR_MAT,
                                        solver.context);
        solver.cvode = CVodeCreate(CV_BDF, solver.context);
        solver.constraints = N_VNew_Serial(n, solver.context);
        if (!solver.y || !solver.matrix || !solver.cvode || !solver.constraints)
            return tr("The solver could not be started.");
        std::copy(state.begin(), state.end(), N_VGetArrayPointer(solver.y));
        // Concentrations never go below 0: a step that would take one there
        // is shortened, so a fast binding cannot overshoot into negative
        // amounts whose products grow without bound.
        double *bound = N_VGetArrayPointer(solver.constraints);
        bool constrained = false; // CVODE refuses a vector of no constraint
        for (std::size_t i = 0; i < network.states.size(); ++i) {
            bound[i] = network.states[i].kind == kinetics::StateKind::Integrated ? 1.0 : 0.0;
            constrained = constrained || bound[i] != 0.0;
        }
        solver.linear = SUNLinSol_KLU(solver.y, solver.matrix, solver.context);
        if (solver.linear)
            solver.linear->ops->setup = factorOrRetry;
        if (!solver.linear
            || CVodeInit(solver.cvode, rightHandSide, 0.0, solver.y) != CV_SUCCESS
            || CVodeSetUserData(solver.cvode, &problem) != CV_SUCCESS
            || CVodeSetErrHandlerFn(solver.cvode, keepError, &problem) != CV_SUCCESS
            || !setTolerances()
            || CVodeSetMaxNumSteps(solver.cvode, options.max_steps_per_sample) != CV_SUCCESS
            || CVodeSetLinearSolver(solver.cvode, solver.linear, solver.matrix) != CV_SUCCESS
            || CVodeSetJacFn(solver.cvode, jacobianOf) != CV_SUCCESS
            || (constrained && CVodeSetConstraints(solver.cvode, solver.constraints) != CV_SUCCESS)
            || CVodeSetMaxErrTestFails(solver.cvode, 50) != CV_SUCCESS
            || CVodeSetMaxConvFails(solver.cvode, 50) != CV_SUCCESS)
            return solverError(tr("The solver could not be set up"));
        return {};
    }

    // The solver's own first step, not the last one before the switch: a
    // step that long from a state the switch has thrown far off its slow
    // course can pass the first error test and leave a conserved total wrong.
    // Each state's absolute tolerance: the system's, over how far within a
    // sample an error in it moves the states it feeds, and an error in those
    // feeding it moves it (the Jacobian's column and row at the start), so
    // that a species a fast flux keeps near zero, or fills from near zero,
    // is resolved as finely as that flux needs.
    bool setTolerances()
    {
        if (!solver.tolerances) {
            solver.tolerances = N_VClone(solver.y);
            if (!solver.tolerances)
                return false;
            std::vector<double> values(jacobian.nonZeros());
            jacobian.evaluate(state.data(), values.data());
            std::vector<double> reach(state.size(), 0.0);
            const auto &starts = jacobian.rowStarts();
            const auto &column = jacobian.columnIndices();
            for (std::size_t row = 0; row + 1 < starts.size(); ++row)
                for (std::size_t k = starts[row]; k < starts[row + 1]; ++k) {
                    reach[column[k]] += std::abs(values[k]);
                    reach[row] += std::abs(values[k]);
                }
            tolerance_shares.resize(state.size());
            for (std::size_t i = 0; i < state.size(); ++i) {
                const double moved = std::isfinite(reach[i]) ? reach[i] * network.step_time : 0.0;
                tolerance_shares[i] = std::max(1.0 / std::max(1.0, moved), kFinestShare);
            }
        }
        double *tolerances = N_VGetArrayPointer(solver.tolerances);
        for (std::size_t i = 0; i < state.size(); ++i)
            tolerances[i] = absolute_tolerance * tolerance_shares[i];
        return CVodeSVtolerances(solver.cvode, options.relative_tolerance, solver.tolerances)
               == CV_SUCCESS;
    }

    QString restart(double t)
    {
        if (!solver.cvode)
            return {};
        return reinit(t, 0.0);
    }

    // Starts the solver afresh at t from `state`, with a first step of
    // first_step (0: the solver's own estimate).
    QString reinit(double t, double first_step)
    {
        // The solver's interpolation may leave a concentration a rounding
        // error below 0, which the constraints refuse as a start.
        for (std::size_t i = 0; i < state.size(); ++i)
            if (network.states[i].kind == kinetics::StateKind::Integrated)
                state[i] = std::max(state[i], 0.0);
        solver_time = t;
        state_time = t;
        std::copy(state.begin(), state.end(), N_VGetArrayPointer(solver.y));
        if (CVodeReInit(solver.cvode, t, solver.y) != CV_SUCCESS
            || CVodeSetInitStep(solver.cvode, first_step) != CV_SUCCESS
            || CVodeSetStopTime(solver.cvode, segment_end) != CV_SUCCESS)
            return solverError(tr("The solver could not restart at a switch"));
        return {};
    }

    QString advance(double to)
    {
        if (!solver.cvode)
            return {};
        realtype reached = solver_time;
        int flag = step(to, reached);
        // The retries start from where the first call failed; their own
        // failures (at their first call, from a state already far off) say
        // less than the first one.
        const QString first_error = problem.last_error;
        // A network whose concentrations span many decades can defeat the
        // error test at the system's absolute tolerance, where a species far
        // below the scale is only noise: go on from the last good step with
        // a tighter one, a few times.
        for (int tightening = 0; flag < 0 && !problem.cancelled() && tightening < kTightenings;
             ++tightening) {
            problem.last_error.clear();
            absolute_tolerance *= kTightening;
            reached = lastAccepted(reached);
            if (const QString error = reinit(reached, 0.0); !error.isEmpty())
                return error;
            if (!setTolerances())
                return solverError(tr("The solver could not tighten its tolerance"));
            flag = step(to, reached);
        }
        if (flag < 0 && !problem.cancelled() && !problem.clamped) {
            problem.last_error.clear();
            problem.clamped = true;
            reached = lastAccepted(reached);
            if (const QString error = reinit(reached, 0.0); !error.isEmpty())
                return error;
            if (CVodeSetConstraints(solver.cvode, nullptr) != CV_SUCCESS)
                return solverError(tr("The solver could not set its constraints aside"));
            flag = step(to, reached);
        }
        if (flag < 0) {
            lastAccepted(reached);
            return stoppedBefore(to, first_error);
        }
        const double *y = problem.read(N_VGetArrayPointer(solver.y));
        std::copy(y, y + state.size(), state.begin());
        state_time = reached;
        return {};
    }

    // Where a failed call leaves the solver: its output vector may hold a
    // trial it refused (a first step's probe of an overflowing state), so the
    // state is read from its history at the last step it accepted, or kept
    // as it was before the call. Returns the time of that state.
    double lastAccepted(double reached)
    {
        const double before = state_time;
        if (reached > before && CVodeGetDky(solver.cvode, reached, 0, solver.y) == CV_SUCCESS) {
            const double *y = N_VGetArrayPointer(solver.y);
            if (std::all_of(y, y + state.size(), [](double x) { return std::isfinite(x); })) {
                std::copy(y, y + state.size(), state.begin());
                state_time = reached;
                return reached;
            }
        }
        return before;
    }

    // One call of the solver towards `to`; `reached` is where it stands after.
    int step(double to, realtype &reached)
    {
        // CVODE refuses an output time within rounding of where it stands.
        if (std::abs(to - solver_time) <= 4.0 * std::numeric_limits<double>::epsilon()
                                              * std::max(std::abs(to), 1.0)) {
            reached = solver_time;
            return CV_SUCCESS;
        }
        const int flag = CVode(solver.cvode, to, solver.y, &reached, CV_NORMAL);
        solver_time = reached;
        return flag;
    }

    // Why a call towards `to` failed, from where the run last stood. A
    // concentration grown far past the system's scale means the equations
    // themselves run away (a loop of catalysis whose growth outpaces any
    // step): the solver is not at fault, and the time it got to is when.
    QString stoppedBefore(double to, const QString &error) const
    {
        std::size_t largest = 0;
        for (std::size_t i = 1; i < state.size(); ++i)
            if (!(std::abs(state[i]) <= std::abs(state[largest])))
                largest = i;
        const double limit = kRunawayFactor * std::max(concentrationScale(network), 1.0);
        if (!state.empty() && !(std::abs(state[largest]) <= limit))
            return tr("The concentrations grow without bound: %1 reached %2 by %3 s, and the "
                      "solver could not go on towards %4 s.")
                .arg(QString::fromStdString(network.states[largest].name))
                .arg(state[largest], 0, 'g', 3)
                .arg(state_time, 0, 'g', 6)
                .arg(to);
        const QString what = tr("The solver stopped at %1 s, before %2 s")
                                 .arg(state_time, 0, 'g', 6)
                                 .arg(to);
        return error.isEmpty() ? what + QLatin1Char('.') : what + QStringLiteral(": ") + error;
    }

    Outcome endedBy(const QString &error)
    {
        if (problem.cancelled())
            return cancelled();
        Outcome outcome = failure(error);
        outcome.stopped_at = state_time;
        return outcome;
    }

    QString solverError(const QString &what) const
    {
        if (problem.last_error.isEmpty())
            return what + QLatin1Char('.');
        return what + QStringLiteral(": ") + problem.last_error;
    }

    // CVodeReInit sets the solver's counters back to zero.
    void tally()
    {
        if (!solver.cvode)
            return;
        long steps = 0, evaluations = 0, jacobians = 0;
        CVodeGetNumSteps(solver.cvode, &steps);
        CVodeGetNumRhsEvals(solver.cvode, &evaluations);
        CVodeGetNumJacEvals(solver.cvode, &jacobians);
        work.steps += steps;
        work.derivative_evaluations += evaluations;
        work.jacobian_evaluations += jacobians;
    }

    // The driven states that ramp through the segment from `start`.
    void startRamps(double start)
    {
        problem.ramps.clear();
        problem.segment_start = start;
        for (std::size_t i = 0; i < network.states.size(); ++i) {
            const kinetics::State &s = network.states[i];
            if (s.kind != kinetics::StateKind::Driven)
                continue;
            const drive_schedule::Waveform &w = network.drives[std::size_t(s.drive)];
            const double slope = w.slopeAfter(start);
            if (slope != 0.0)
                problem.ramps.push_back({i, w.levelAt(start), slope});
        }
    }

    // A drive's level within the segment from segment_start: on a ramp, the
    // ramp's line from there, as the equations saw it.
    double driveLevel(int drive, double time, double segment_start) const
    {
        const drive_schedule::Waveform &w = network.drives[std::size_t(drive)];
        const double slope = w.slopeAfter(segment_start);
        if (slope == 0.0)
            return w.levelAt(segment_start);
        return w.levelAt(segment_start) + slope * (time - segment_start);
    }

    // Held and driven states are written from what they are known to be, so
    // no rounding of the solver's reaches them.
    void record(double time, double segment_start)
    {
        for (std::size_t c = 0; c < columns.size(); ++c)
            row[c] = state[columns[c]];
        for (const Fixed &f : fixed)
            row[f.column] = f.drive < 0 ? f.value : driveLevel(f.drive, time, segment_start);
        if (options.sample_sink) {
            options.sample_sink(time, row.data());
            return;
        }
        table.times.push_back(time);
        table.values.insert(table.values.end(), row.begin(), row.end());
    }

    const kinetics::Network &network;
    const Options &options;
    const kinetics::CompiledDerivatives derivatives;
    const kinetics::SparseJacobian jacobian;
    Problem problem;
    Solver solver;
    std::vector<double> state;
    // The columns of held and driven states, with the value or waveform they follow.
    struct Fixed
    {
        std::size_t column;
        double value;
        int drive;
    };

    std::vector<std::size_t> columns;
    std::vector<Fixed> fixed;
    std::vector<double> row; // the sample being recorded
    double segment_end = 0.0; // the next switch, or the end of the run
    double solver_time = 0.0; // where the solver stands
    double state_time = 0.0;  // the time of `state`
    double absolute_tolerance = 0.0;
    std::vector<double> tolerance_shares; // of absolute_tolerance, per state
    static constexpr double kFinestShare = 1e-10;
    // How far past the concentration scale a state is taken as running away.
    static constexpr double kRunawayFactor = 1e12;
    // How often, and by what, a failed step tightens the absolute tolerance.
    static constexpr int kTightenings = 3;
    static constexpr double kTightening = 1e-2;
    ResultTable table;
    SolverWork work;
};

} // namespace

ResultTable emptyTable(const kinetics::Network &network, Messengers messengers)
{
    const std::vector<std::size_t> shown = shownStates(network, messengers);
    ResultTable table;
    for (std::size_t i : shown) {
        table.columns.push_back(network.states[i].name);
        table.messenger.push_back(network.states[i].messenger);
    }
    table.protein.assign(shown.size(), -1);
    for (const kinetics::Flux &flux : network.fluxes) {
        // Translation reads its messenger as a factor and feeds the protein.
        if (flux.kind != kinetics::FluxKind::Translation || flux.factors.empty()
            || flux.gives.empty())
            continue;
        // Fluxes refer to states, the table to shown columns. With messenger state 0 and protein
        // state 1 both shown, protein[0] becomes 1; with messengers omitted, state 0 is not found
        // and nothing is set. Of several translations of one messenger, the last wins.
        const auto messenger = std::find(shown.begin(), shown.end(), flux.factors.front());
        const auto protein = std::find(shown.begin(), shown.end(), flux.gives.front());
        if (messenger != shown.end() && protein != shown.end())
            table.protein[std::size_t(messenger - shown.begin())] = int(protein - shown.begin());
    }
    return table;
}

Outcome run(const kinetics::Network &network, const Options &options)
{
    return Run(network, options).go();
}

} // namespace simulate
