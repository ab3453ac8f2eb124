#include "support/sbml_reference.h"

#include <sbml/SBMLTransforms.h>
#include <sbml/SBMLTypes.h>
#include <sbml/conversion/ConversionProperties.h>

#include <cvodes/cvodes.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

namespace sbml_reference {

int Trajectory::column(const std::string &id) const
{
    const auto found = std::find(species.begin(), species.end(), id);
    return found == species.end() ? -1 : int(found - species.begin());
}

namespace {

using Values = SBMLTransforms::IdValueMap;

struct Refused : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The names a formula reads; refuses what the evaluation below cannot mean.
void collectNames(const ASTNode *node, std::set<std::string> &names)
{
    switch (node->getType()) {
    case AST_NAME:
        names.insert(node->getName());
        break;
    case AST_NAME_TIME:
        throw Refused("a formula reads the time");
    case AST_FUNCTION_DELAY:
        throw Refused("a formula holds a delay");
    case AST_FUNCTION:
        throw Refused(std::string("function ") + node->getName() + " is not expanded");
    default:
        break;
    }
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        collectNames(node->getChild(i), names);
}

struct Law
{
    const ASTNode *math;
    std::vector<std::pair<std::string, double>> locals; // shadow the model's ids
};

struct Term
{
    std::size_t reaction;
    double stoichiometry;
};

// The document as CVODE integrates it: the state is the amount of each species
// the reactions move; every formula reads the species in the measure the
// document gives it (amount, or amount over its compartment's size).
struct System
{
    const ::Model *model = nullptr;
    Values values;
    std::vector<std::string> species;
    std::vector<double> size;          // of each species' compartment
    std::vector<bool> in_amount;       // hasOnlySubstanceUnits
    std::vector<double> amount;        // of each species, held ones included
    std::vector<std::size_t> moving;   // state index -> species index
    std::vector<Law> laws;
    std::vector<std::vector<Term>> terms; // per state index
    std::vector<const Rule *> rules;   // assignment rules, each after what it reads
    std::vector<double> rates;
    std::vector<double> draws;         // per species: first-order draws besides the laws
    std::string failure;               // set by the right-hand side

    void set(const std::string &id, double value) { values[id] = {value, true}; }

    double evaluate(const ASTNode *math) const
    {
        return SBMLTransforms::evaluateASTNode(math, values, model);
    }

    void publishSpecies(std::size_t i)
    {
        set(species[i], in_amount[i] ? amount[i] : amount[i] / size[i]);
    }

    // A rule to a species gives its concentration, or its amount when it is
    // counted in amounts.
    void applyRules()
    {
        for (const Rule *rule : rules) {
            const double value = evaluate(rule->getMath());
            const auto found = std::find(species.begin(), species.end(), rule->getVariable());
            if (found == species.end()) {
                set(rule->getVariable(), value);
                continue;
            }
            const std::size_t k = std::size_t(found - species.begin());
            amount[k] = in_amount[k] ? value : value * size[k];
            publishSpecies(k);
        }
    }

    double rateOf(std::size_t r)
    {
        Law &law = laws[r];
        std::vector<std::pair<std::string, Values::mapped_type>> saved;
        for (const auto &[id, value] : law.locals) {
            const auto found = values.find(id);
            saved.emplace_back(id, found == values.end() ? Values::mapped_type{0.0, false}
                                                         : found->second);
            set(id, value);
        }
        const double rate = evaluate(law.math);
        for (const auto &[id, old] : saved) {
            if (old.second)
                values[id] = old;
            else
                values.erase(id);
        }
        return rate;
    }

    // d(amount)/dt of each moving species at the amounts `state`.
    void derivatives(const double *state, double *out)
    {
        for (std::size_t k = 0; k < moving.size(); ++k) {
            amount[moving[k]] = state[k];
            publishSpecies(moving[k]);
        }
        applyRules();
        for (std::size_t r = 0; r < laws.size(); ++r)
            rates[r] = rateOf(r);
        for (std::size_t k = 0; k < moving.size(); ++k) {
            double sum = 0.0;
            for (const Term &term : terms[k])
                sum += term.stoichiometry * rates[term.reaction];
            out[k] = sum - draws[moving[k]] * state[k];
        }
    }
};

int rightHandSide(sunrealtype, N_Vector y, N_Vector ydot, void *data)
{
    auto &system = *static_cast<System *>(data);
    try {
        system.derivatives(N_VGetArrayPointer(y), N_VGetArrayPointer(ydot));
    } catch (const std::exception &e) {
        system.failure = e.what();
        return -1;
    }
    for (std::size_t k = 0; k < system.moving.size(); ++k)
        if (!std::isfinite(NV_Ith_S(ydot, sunindextype(k))))
            return 1; // recoverable: CVODE retries with a smaller step
    return 0;
}

// The assignment rules, each after every rule whose variable it reads.
std::vector<const Rule *> orderedRules(const ::Model &model)
{
    std::vector<const Rule *> pending;
    for (unsigned i = 0; i < model.getNumRules(); ++i) {
        const Rule *rule = model.getRule(i);
        if (!rule->isAssignment())
            throw Refused("rule " + std::to_string(i) + " is not an assignment rule");
        const std::string &variable = rule->getVariable();
        if (model.getSpecies(variable)) {
            // A ruled species that reactions also move would have two values.
            for (unsigned r = 0; r < model.getNumReactions(); ++r) {
                const Reaction *reaction = model.getReaction(r);
                if (reaction->getReactant(variable) || reaction->getProduct(variable))
                    throw Refused("the rule to species " + variable
                                  + " sets one that reactions move");
            }
        } else if (!model.getParameter(variable)) {
            throw Refused("the rule to " + variable + " sets no parameter or species");
        }
        pending.push_back(rule);
    }
    std::vector<const Rule *> ordered;
    while (!pending.empty()) {
        bool placed = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            std::set<std::string> reads;
            collectNames((*it)->getMath(), reads);
            const bool waits = std::any_of(pending.begin(), pending.end(), [&](const Rule *r) {
                return r != *it && reads.count(r->getVariable()) != 0;
            });
            if (!waits) {
                ordered.push_back(*it);
                pending.erase(it);
                placed = true;
                break;
            }
        }
        if (!placed)
            throw Refused("the assignment rules read each other in a cycle");
    }
    return ordered;
}

void readSystem(System &s, const ::Model &model, const std::map<std::string, double> &starts)
{
    s.model = &model;
    if (model.getNumEvents() != 0)
        throw Refused("the document has events");
    for (unsigned i = 0; i < model.getNumCompartments(); ++i) {
        const Compartment *c = model.getCompartment(i);
        if (!c->isSetSize() || !(c->getSize() > 0.0))
            throw Refused("compartment " + c->getId() + " has no positive size");
        if (model.getInitialAssignment(c->getId()))
            throw Refused("the size of compartment " + c->getId() + " is assigned");
        s.set(c->getId(), c->getSize());
    }
    for (unsigned i = 0; i < model.getNumParameters(); ++i) {
        const Parameter *p = model.getParameter(i);
        s.set(p->getId(), p->isSetValue() ? p->getValue() : 0.0);
    }
    for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
        const Species *sp = model.getSpecies(i);
        const double size = model.getCompartment(sp->getCompartment())->getSize();
        double amount = 0.0;
        if (sp->isSetInitialAmount())
            amount = sp->getInitialAmount();
        else if (sp->isSetInitialConcentration())
            amount = sp->getInitialConcentration() * size;
        else if (!model.getInitialAssignment(sp->getId()))
            throw Refused("species " + sp->getId() + " has no initial value");
        s.species.push_back(sp->getId());
        s.size.push_back(size);
        s.in_amount.push_back(sp->getHasOnlySubstanceUnits());
        s.amount.push_back(amount);
        s.publishSpecies(i);
    }
    s.rules = orderedRules(model);

    // Initial assignments and rules may read each other: settle both, in
    // as many rounds as there are of them.
    const unsigned rounds = model.getNumInitialAssignments() + 1;
    for (unsigned round = 0; round < rounds; ++round) {
        s.applyRules();
        for (unsigned i = 0; i < model.getNumInitialAssignments(); ++i) {
            const InitialAssignment *a = model.getInitialAssignment(i);
            const double value = s.evaluate(a->getMath());
            const auto found = std::find(s.species.begin(), s.species.end(), a->getSymbol());
            if (found != s.species.end()) {
                const std::size_t k = std::size_t(found - s.species.begin());
                s.amount[k] = s.in_amount[k] ? value : value * s.size[k];
                s.publishSpecies(k);
            } else if (model.getParameter(a->getSymbol())) {
                s.set(a->getSymbol(), value);
            } else {
                throw Refused("the initial assignment to " + a->getSymbol()
                              + " sets no species or parameter");
            }
        }
    }
    for (const auto &[id, start] : starts) {
        const auto found = std::find(s.species.begin(), s.species.end(), id);
        if (found == s.species.end())
            throw Refused("no species " + id + " to start elsewhere");
        const std::size_t k = std::size_t(found - s.species.begin());
        s.amount[k] = start * s.size[k];
        s.publishSpecies(k);
    }
    s.applyRules();

    std::vector<int> state_of(s.species.size(), -1);
    for (unsigned i = 0; i < model.getNumSpecies(); ++i) {
        const Species *sp = model.getSpecies(i);
        if (!sp->getBoundaryCondition() && !sp->getConstant()
            && !model.getAssignmentRule(sp->getId())) {
            state_of[i] = int(s.moving.size());
            s.moving.push_back(i);
        }
    }
    s.terms.resize(s.moving.size());
    for (unsigned r = 0; r < model.getNumReactions(); ++r) {
        const Reaction *reaction = model.getReaction(r);
        if (reaction->isSetFast() && reaction->getFast())
            throw Refused("reaction " + reaction->getId() + " is fast");
        const KineticLaw *kl = reaction->getKineticLaw();
        if (!kl || !kl->getMath())
            throw Refused("reaction " + reaction->getId() + " has no kinetic law");
        Law law{kl->getMath(), {}};
        std::set<std::string> reads;
        collectNames(law.math, reads);
        const bool level3 = model.getLevel() >= 3;
        const unsigned locals = level3 ? kl->getNumLocalParameters() : kl->getNumParameters();
        for (unsigned p = 0; p < locals; ++p) {
            const SBase *local = level3 ? static_cast<const SBase *>(kl->getLocalParameter(p))
                                        : static_cast<const SBase *>(kl->getParameter(p));
            const double value = level3 ? kl->getLocalParameter(p)->getValue()
                                        : kl->getParameter(p)->getValue();
            law.locals.emplace_back(local->getId(), value);
        }
        s.laws.push_back(std::move(law));
        const auto add = [&](const SimpleSpeciesReference *ref, double sign) {
            const auto *sr = static_cast<const SpeciesReference *>(ref);
            if (sr->isSetStoichiometryMath())
                throw Refused("reaction " + reaction->getId() + " computes a stoichiometry");
            const auto found = std::find(s.species.begin(), s.species.end(), sr->getSpecies());
            const int k = state_of[std::size_t(found - s.species.begin())];
            if (k >= 0)
                s.terms[std::size_t(k)].push_back({r, sign * sr->getStoichiometry()});
        };
        for (unsigned i = 0; i < reaction->getNumReactants(); ++i)
            add(reaction->getReactant(i), -1.0);
        for (unsigned i = 0; i < reaction->getNumProducts(); ++i)
            add(reaction->getProduct(i), 1.0);
    }
    s.rates.assign(s.laws.size(), 0.0);
}

void record(Trajectory &out, const System &s, double time)
{
    out.times.push_back(time);
    std::vector<double> row(s.species.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = s.amount[i] / s.size[i];
    out.values.push_back(std::move(row));
}

struct Solver
{
    SUNContext context = nullptr;
    N_Vector y = nullptr;
    N_Vector tolerances = nullptr;
    SUNMatrix matrix = nullptr;
    SUNLinearSolver linear = nullptr;
    void *memory = nullptr;

    ~Solver()
    {
        if (memory)
            CVodeFree(&memory);
        if (linear)
            SUNLinSolFree(linear);
        if (matrix)
            SUNMatDestroy(matrix);
        if (tolerances)
            N_VDestroy(tolerances);
        if (y)
            N_VDestroy(y);
        if (context)
            SUNContext_Free(&context);
    }
};

void run(Trajectory &out, System &s, const std::vector<double> &times, const Options &options)
{
    const std::size_t n = s.moving.size();
    std::size_t next = 0;
    while (next < times.size() && times[next] <= 0.0)
        record(out, s, times[next++]);
    if (next == times.size())
        return;
    if (n == 0) {
        for (; next < times.size(); ++next)
            record(out, s, times[next]);
        return;
    }
    double scale = 0.0;
    for (const double a : s.amount)
        scale = std::max(scale, std::abs(a));
    if (scale == 0.0)
        scale = 1.0;

    Solver solver;
    if (SUNContext_Create(nullptr, &solver.context) != 0)
        throw Refused("no SUNDIALS context");
    solver.y = N_VNew_Serial(sunindextype(n), solver.context);
    solver.tolerances = N_VNew_Serial(sunindextype(n), solver.context);
    for (std::size_t k = 0; k < n; ++k) {
        NV_Ith_S(solver.y, sunindextype(k)) = s.amount[s.moving[k]];
        NV_Ith_S(solver.tolerances, sunindextype(k)) = options.absolute_tolerance_share * scale;
    }
    solver.memory = CVodeCreate(CV_BDF, solver.context);
    solver.matrix = SUNDenseMatrix(sunindextype(n), sunindextype(n), solver.context);
    solver.linear = SUNLinSol_Dense(solver.y, solver.matrix, solver.context);
    if (!solver.memory || !solver.matrix || !solver.linear
        || CVodeInit(solver.memory, rightHandSide, 0.0, solver.y) != CV_SUCCESS
        || CVodeSVtolerances(solver.memory, options.relative_tolerance, solver.tolerances)
               != CV_SUCCESS
        || CVodeSetUserData(solver.memory, &s) != CV_SUCCESS
        || CVodeSetLinearSolver(solver.memory, solver.linear, solver.matrix) != CVLS_SUCCESS
        || CVodeSetMaxNumSteps(solver.memory, 10000000) != CV_SUCCESS)
        throw Refused("CVODE could not be set up");
    for (; next < times.size(); ++next) {
        sunrealtype reached = 0.0;
        const int flag = CVode(solver.memory, times[next], solver.y, &reached, CV_NORMAL);
        if (flag < 0)
            throw Refused("CVODE failed at t = " + std::to_string(reached) + " (flag "
                          + std::to_string(flag) + ")" + (s.failure.empty() ? "" : ": ")
                          + s.failure);
        for (std::size_t k = 0; k < n; ++k) {
            s.amount[s.moving[k]] = NV_Ith_S(solver.y, sunindextype(k));
            s.publishSpecies(s.moving[k]);
        }
        s.applyRules(); // at the sample's time, not the solver's last call
        record(out, s, times[next]);
    }
}

} // namespace

Trajectory integrate(const std::string &text, const std::vector<double> &times,
                     const Options &options)
{
    Trajectory out;
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    for (unsigned i = 0; document && i < document->getNumErrors(); ++i) {
        const SBMLError *e = document->getError(i);
        if (e->getSeverity() >= LIBSBML_SEV_ERROR) {
            out.error = "line " + std::to_string(e->getLine()) + ": " + e->getMessage();
            return out;
        }
    }
    if (!document || !document->getModel()) {
        out.error = "no model";
        return out;
    }
    ConversionProperties expand;
    expand.addOption("expandFunctionDefinitions", true);
    if (document->getModel()->getNumFunctionDefinitions() != 0
        && document->convert(expand) != LIBSBML_OPERATION_SUCCESS) {
        out.error = "libsbml could not expand the function definitions";
        return out;
    }
    try {
        System system;
        readSystem(system, *document->getModel(), options.starts);
        system.draws.assign(system.species.size(), 0.0);
        for (const auto &[id, rate] : options.draws) {
            const auto found = std::find(system.species.begin(), system.species.end(), id);
            if (found == system.species.end())
                throw Refused("no species " + id + " to draw on");
            system.draws[std::size_t(found - system.species.begin())] += rate;
        }
        out.species = system.species;
        out.reactions = system.laws.size();
        run(out, system, times, options);
    } catch (const std::exception &e) {
        out.error = e.what();
        out.times.clear();
        out.values.clear();
    }
    return out;
}

} // namespace sbml_reference
