#include "analyse/sensitivity.h"

#include "kinetics/sampling.h"

#include <QCoreApplication>

#include <cvodes/cvodes.h>
#include <cvodes/cvodes_ls.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>

namespace analyse {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("analyse", text);
}

// A rate law whose chosen constants are read from the parameter vector that
// CVODES varies, so that its difference quotients see them move.
struct ParameterLaw
{
    kinetics::LawOp op = kinetics::LawOp::Number;
    double value = 0.0;
    std::size_t state = 0;
    int parameter = -1; // a Constant read from the vector
    double sign = 1.0;  // the law's value is sign * the dialog's
    std::vector<ParameterLaw> operands;

    double evaluate(const double *c, const double *p, double t) const
    {
        using kinetics::LawOp;
        const auto arg = [&](std::size_t i) { return operands[i].evaluate(c, p, t); };
        switch (op) {
        case LawOp::Number: return value;
        case LawOp::Species: return c[state];
        case LawOp::Constant: return parameter >= 0 ? sign * p[parameter] : value;
        case LawOp::Sum: {
            double sum = 0.0;
            for (const ParameterLaw &o : operands)
                sum += o.evaluate(c, p, t);
            return sum;
        }
        case LawOp::Product: {
            double product = 1.0;
            for (const ParameterLaw &o : operands)
                product *= o.evaluate(c, p, t);
            return product;
        }
        case LawOp::Difference: return arg(0) - arg(1);
        case LawOp::Quotient: return arg(0) / arg(1);
        case LawOp::Negate: return -arg(0);
        case LawOp::Power: return std::pow(arg(0), arg(1));
        case LawOp::Max: return std::max(arg(0), arg(1));
        case LawOp::Min: return std::min(arg(0), arg(1));
        case LawOp::Abs: return std::abs(arg(0));
        case LawOp::Sign: {
            const double x = arg(0);
            return double((x > 0.0) - (x < 0.0));
        }
        case LawOp::Exp: return std::exp(arg(0));
        case LawOp::Log: return std::log(arg(0));
        case LawOp::Share: return kinetics::shareOf(arg(0), arg(1), arg(2));
        case LawOp::ShareSlope: return kinetics::shareSlopeOf(arg(0), arg(1), arg(2));
        case LawOp::Time: return t;
        }
        return 0.0;
    }
};

ParameterLaw parameterLaw(const kinetics::Law &law, const std::vector<Setting> &constants)
{
    ParameterLaw out;
    out.op = law.op();
    switch (law.op()) {
    case kinetics::LawOp::Number: out.value = law.value(); break;
    case kinetics::LawOp::Species: out.state = law.state(); break;
    case kinetics::LawOp::Time: break;
    case kinetics::LawOp::Constant:
        out.value = law.value();
        for (std::size_t j = 0; j < constants.size(); ++j)
            if (constants[j].reaction == law.owner() && constants[j].constant->generic == law.key()) {
                out.parameter = int(j);
                out.sign = constants[j].constant->negated ? -1.0 : 1.0;
            }
        break;
    case kinetics::LawOp::Sum:
    case kinetics::LawOp::Product:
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
        for (const kinetics::Law &operand : law.operands())
            out.operands.push_back(parameterLaw(operand, constants));
        break;
    }
    return out;
}

struct Problem
{
    const kinetics::Network &network;
    std::vector<ParameterLaw> laws;
    std::vector<double> p;
    std::vector<double> held; // every state, the integrated ones overwritten per call
    const std::atomic<bool> *cancel;
};

int rightHandSide(realtype t, N_Vector y, N_Vector ydot, void *data)
{
    auto *problem = static_cast<Problem *>(data);
    if (problem->cancel && problem->cancel->load(std::memory_order_relaxed))
        return -1;
    const kinetics::Network &network = problem->network;
    const double *in = N_VGetArrayPointer(y);
    double *out = N_VGetArrayPointer(ydot);
    std::vector<double> &c = problem->held;
    const std::size_t n = network.states.size();
    for (std::size_t i = 0; i < n; ++i)
        if (network.states[i].kind == kinetics::StateKind::Integrated)
            c[i] = in[i];
    std::fill(out, out + n, 0.0);
    for (std::size_t j = 0; j < network.fluxes.size(); ++j) {
        const double v = problem->laws[j].evaluate(c.data(), problem->p.data(), t);
        for (std::size_t s : network.fluxes[j].takes)
            out[s] -= v;
        for (std::size_t s : network.fluxes[j].gives)
            out[s] += v;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (network.states[i].kind != kinetics::StateKind::Integrated)
            out[i] = 0.0;
        if (!std::isfinite(out[i]))
            return 1;
    }
    return 0;
}

void keepError(int, const char *, const char *, char *message, void *data)
{
    *static_cast<QString *>(data) = QString::fromUtf8(message);
}

struct Solver
{
    SUNContext context = nullptr;
    N_Vector y = nullptr;
    N_Vector *sensitivities = nullptr;
    int count = 0;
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
        if (sensitivities)
            N_VDestroyVectorArray(sensitivities, count);
        if (y)
            N_VDestroy(y);
        if (context)
            SUNContext_Free(&context);
    }
};

} // namespace

SensitivityOutcome sensitivities(const kinetics::Network &network,
                                 const SensitivityOptions &options)
{
    SensitivityOutcome outcome;
    outcome.constants = options.constants.empty() ? constantsOf(network) : options.constants;
    outcome.states = network.states.size();
    outcome.times = kinetics::sampleTimes(network.step_time, network.sim_time);
    if (outcome.constants.empty()) {
        outcome.message = tr("The network's laws name no constant to vary.");
        return outcome;
    }
    if (outcome.times.empty() || network.states.empty()) {
        outcome.message = tr("The network has no time course to follow.");
        return outcome;
    }
    // Its restarts hold each drive between switches.
    if (network.ramps()) {
        outcome.message = tr("Sensitivities follow drives that switch, not ramps.");
        return outcome;
    }
    for (const Setting &s : outcome.constants)
        if (s.kind != Setting::Kind::Constant) {
            outcome.message = tr("Sensitivities are to constants; %1 is not one.")
                                  .arg(QString::fromStdString(s.label()));
            return outcome;
        }
    // The answer holds every state's level and sensitivities at every sample.
    const double held = double(outcome.times.size()) * double(outcome.states)
                        * double(outcome.constants.size() + 1);
    if (held > double(kinetics::kMaxTableValues)) {
        outcome.message = tr("The sensitivities of %1 states to %2 constants at %3 sample times "
                             "are more than a table may hold.")
                              .arg(outcome.states)
                              .arg(outcome.constants.size())
                              .arg(outcome.times.size());
        return outcome;
    }
    Problem problem{network, {}, {}, network.initialState(), options.cancel};
    for (const kinetics::Flux &flux : network.fluxes)
        problem.laws.push_back(parameterLaw(flux.law, outcome.constants));
    std::vector<double> pbar;
    for (const Setting &s : outcome.constants) {
        problem.p.push_back(currentValue(network, s));
        pbar.push_back(problem.p.back() != 0.0 ? std::abs(problem.p.back()) : 1.0);
    }

    const auto n = sunindextype(network.states.size());
    const int ns = int(outcome.constants.size());
    Solver solver;
    QString error;
    const auto failed = [&](const QString &why) {
        SensitivityOutcome f;
        f.status = options.cancel && options.cancel->load() ? SensitivityOutcome::Status::Cancelled
                                                            : SensitivityOutcome::Status::Failed;
        f.message = f.status == SensitivityOutcome::Status::Cancelled
                        ? tr("The sensitivity run was cancelled.")
                        : tr("The sensitivity run failed: %1").arg(why.isEmpty() ? error : why);
        return f;
    };
    if (SUNContext_Create(nullptr, &solver.context) != 0)
        return failed(tr("no SUNDIALS context"));
    solver.y = N_VNew_Serial(n, solver.context);
    solver.sensitivities = N_VCloneVectorArray(ns, solver.y);
    solver.count = ns;
    solver.matrix = SUNDenseMatrix(n, n, solver.context);
    solver.linear = SUNLinSol_Dense(solver.y, solver.matrix, solver.context);
    solver.cvode = CVodeCreate(CV_BDF, solver.context);
    if (!solver.y || !solver.sensitivities || !solver.matrix || !solver.linear || !solver.cvode)
        return failed(tr("out of memory"));
    std::vector<double> y0 = network.initialState();
    std::copy(y0.begin(), y0.end(), N_VGetArrayPointer(solver.y));
    for (int j = 0; j < ns; ++j)
        N_VConst(0.0, solver.sensitivities[j]);
    const double absolute = 1e-12 * kinetics::concentrationScale(network);
    CVodeSetErrHandlerFn(solver.cvode, keepError, &error);
    if (CVodeInit(solver.cvode, rightHandSide, 0.0, solver.y) != CV_SUCCESS
        || CVodeSStolerances(solver.cvode, options.relative_tolerance, absolute) != CV_SUCCESS
        || CVodeSetUserData(solver.cvode, &problem) != CV_SUCCESS
        || CVodeSetLinearSolver(solver.cvode, solver.linear, solver.matrix) != CV_SUCCESS
        || CVodeSetMaxNumSteps(solver.cvode, 100000) != CV_SUCCESS
        || CVodeSensInit1(solver.cvode, ns, CV_STAGGERED, nullptr, solver.sensitivities)
               != CV_SUCCESS
        || CVodeSetSensParams(solver.cvode, problem.p.data(), pbar.data(), nullptr) != CV_SUCCESS
        || CVodeSensEEtolerances(solver.cvode) != CV_SUCCESS
        || CVodeSetSensErrCon(solver.cvode, SUNTRUE) != CV_SUCCESS)
        return failed({});

    const std::vector<double> switches = network.switchTimes();
    std::size_t next_switch = 0;
    double t = 0.0;
    outcome.values.reserve(outcome.times.size() * std::size_t(n) * std::size_t(ns));
    const auto record = [&] {
        const double *y = N_VGetArrayPointer(solver.y);
        outcome.trajectory.insert(outcome.trajectory.end(), y, y + n);
        for (sunindextype i = 0; i < n; ++i)
            for (int j = 0; j < ns; ++j)
                outcome.values.push_back(N_VGetArrayPointer(solver.sensitivities[j])[i]);
    };
    for (double sample : outcome.times) {
        // Each switch of a drive restarts the run there, as the preview does;
        // the levels do not depend on the constants, so neither do their jumps.
        while (next_switch < switches.size() && switches[next_switch] <= sample) {
            const double at = switches[next_switch++];
            if (at > t) {
                if (CVode(solver.cvode, at, solver.y, &t, CV_NORMAL) < 0)
                    return failed({});
                CVodeGetSens(solver.cvode, &t, solver.sensitivities);
            }
            network.applyDrive(at, N_VGetArrayPointer(solver.y));
            network.applyDrive(at, problem.held.data());
            if (CVodeReInit(solver.cvode, at, solver.y) != CV_SUCCESS
                || CVodeSensReInit(solver.cvode, CV_STAGGERED, solver.sensitivities) != CV_SUCCESS)
                return failed({});
        }
        if (sample > t) {
            if (CVode(solver.cvode, sample, solver.y, &t, CV_NORMAL) < 0)
                return failed({});
            if (CVodeGetSens(solver.cvode, &t, solver.sensitivities) != CV_SUCCESS)
                return failed({});
        }
        record();
    }
    outcome.status = SensitivityOutcome::Status::Finished;
    return outcome;
}

} // namespace analyse
