#include "io/sbml_checks.h"

#include "io/sbml_dependencies.h"
#include "io/sbml_text.h"
#include "model/shown_text.h"

#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace sbml_checks {

namespace {

using sbml_text::tr;

const SBMLErrorCategory_t kCategories[] = {
    LIBSBML_CAT_IDENTIFIER_CONSISTENCY, LIBSBML_CAT_GENERAL_CONSISTENCY,
    LIBSBML_CAT_SBO_CONSISTENCY,        LIBSBML_CAT_MATHML_CONSISTENCY,
    LIBSBML_CAT_UNITS_CONSISTENCY,      LIBSBML_CAT_OVERDETERMINED_MODEL,
    LIBSBML_CAT_MODELING_PRACTICE};

// libsbml's checks of `only`, after the log is emptied.
QStringList checked(SBMLDocument &document, std::initializer_list<SBMLErrorCategory_t> only)
{
    for (const SBMLErrorCategory_t category : kCategories)
        document.setConsistencyChecks(category, false);
    for (const SBMLErrorCategory_t category : only)
        document.setConsistencyChecks(category, true);
    document.getErrorLog()->clearLog();
    document.checkConsistency();
    return logged(document);
}

// libsbml's checks that assignments, laws and function definitions do not
// read each other in a cycle follow every chain to its end, once per step of
// it: a chain of 160 costs a minute. Their formulas stand aside, each a bare
// number, while the rest of the general checks run; the cycle is Tolvane's
// own check.
class FormulasAside
{
public:
    explicit FormulasAside(Model &m)
    {
        ASTNode one(AST_INTEGER);
        one.setValue(1);
        for (unsigned i = 0; i < m.getNumInitialAssignments(); ++i)
            setAside(m.getInitialAssignment(i), one, assignments);
        for (unsigned i = 0; i < m.getNumRules(); ++i)
            setAside(m.getRule(i), one, rules);
        for (unsigned i = 0; i < m.getNumFunctionDefinitions(); ++i) {
            // a definition keeps its arguments, for the checks of its calls
            FunctionDefinition *f = m.getFunctionDefinition(i);
            if (!f->isSetMath() || !f->getBody())
                continue;
            ASTNode lambda(*f->getMath());
            const unsigned body = lambda.getNumChildren() - 1;
            const std::unique_ptr<ASTNode> old_body(lambda.getChild(body));
            lambda.removeChild(body);
            lambda.addChild(one.deepCopy());
            setAside(f, lambda, functions);
        }
    }
    ~FormulasAside()
    {
        for (auto &[element, math] : assignments)
            element->setMath(math.get());
        for (auto &[element, math] : rules)
            element->setMath(math.get());
        for (auto &[element, math] : functions)
            element->setMath(math.get());
    }
    FormulasAside(const FormulasAside &) = delete;
    FormulasAside &operator=(const FormulasAside &) = delete;

private:
    template<typename Element>
    using Held = std::vector<std::pair<Element *, std::unique_ptr<ASTNode>>>;

    template<typename Element>
    static void setAside(Element *element, const ASTNode &stand_in, Held<Element> &held)
    {
        if (!element->isSetMath())
            return;
        held.emplace_back(element, std::unique_ptr<ASTNode>(element->getMath()->deepCopy()));
        element->setMath(&stand_in);
    }

    Held<InitialAssignment> assignments;
    Held<Rule> rules;
    Held<FunctionDefinition> functions;
};

// libsbml finds each element a document names by a walk through its list:
// its general and MathML checks take the document's references times its
// elements. Past this many steps (about a fifth of a second), Tolvane checks
// the same references itself.
const double kWalkedSteps = 3e7;

// The most problems one refusal lists.
const int kListedProblems = 20;

std::size_t namesIn(const ASTNode *node)
{
    if (!node)
        return 0;
    std::size_t n = node->getType() == AST_NAME || node->getType() == AST_FUNCTION;
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        n += namesIn(node->getChild(i));
    return n;
}

// Every formula of the model, with the element that holds it.
template<typename Visit>
void eachFormula(const Model &m, Visit visit)
{
    for (unsigned i = 0; i < m.getNumFunctionDefinitions(); ++i)
        visit(*m.getFunctionDefinition(i), m.getFunctionDefinition(i)->getMath());
    for (unsigned i = 0; i < m.getNumInitialAssignments(); ++i)
        visit(*m.getInitialAssignment(i), m.getInitialAssignment(i)->getMath());
    for (unsigned i = 0; i < m.getNumRules(); ++i)
        visit(*m.getRule(i), m.getRule(i)->getMath());
    for (unsigned i = 0; i < m.getNumConstraints(); ++i)
        visit(*m.getConstraint(i), m.getConstraint(i)->getMath());
    for (unsigned i = 0; i < m.getNumReactions(); ++i)
        if (const KineticLaw *law = m.getReaction(i)->getKineticLaw())
            visit(*law, law->getMath());
    for (unsigned i = 0; i < m.getNumEvents(); ++i) {
        const Event &e = *m.getEvent(i);
        if (e.isSetTrigger())
            visit(*e.getTrigger(), e.getTrigger()->getMath());
        if (e.isSetDelay())
            visit(*e.getDelay(), e.getDelay()->getMath());
        if (e.isSetPriority())
            visit(*e.getPriority(), e.getPriority()->getMath());
        for (unsigned k = 0; k < e.getNumEventAssignments(); ++k)
            visit(*e.getEventAssignment(k), e.getEventAssignment(k)->getMath());
    }
}

// The steps libsbml's walks would take over the model.
double walkedSteps(const Model &m)
{
    double references = m.getNumSpecies() + m.getNumInitialAssignments() + m.getNumRules();
    for (unsigned i = 0; i < m.getNumReactions(); ++i) {
        const Reaction &r = *m.getReaction(i);
        references += r.getNumReactants() + r.getNumProducts() + r.getNumModifiers();
    }
    for (unsigned i = 0; i < m.getNumEvents(); ++i)
        references += m.getEvent(i)->getNumEventAssignments();
    eachFormula(m, [&](const SBase &, const ASTNode *math) { references += double(namesIn(math)); });
    const double elements = double(m.getNumSpecies()) + m.getNumParameters()
                            + m.getNumCompartments() + m.getNumReactions()
                            + m.getNumFunctionDefinitions();
    return references * elements;
}

// Tolvane's check that every element a document names is one it declares:
// what libsbml's checks would find that the reader relies on.
class References
{
public:
    explicit References(const Model &m)
    {
        for (unsigned i = 0; i < m.getNumCompartments(); ++i)
            declare(m.getCompartment(i)->getId(), compartments);
        for (unsigned i = 0; i < m.getNumSpecies(); ++i)
            declare(m.getSpecies(i)->getId(), species);
        for (unsigned i = 0; i < m.getNumParameters(); ++i)
            declare(m.getParameter(i)->getId(), values);
        for (unsigned i = 0; i < m.getNumSpeciesTypes(); ++i)
            declare(m.getSpeciesType(i)->getId(), types);
        for (unsigned i = 0; i < m.getNumFunctionDefinitions(); ++i)
            declare(m.getFunctionDefinition(i)->getId(), functions);
        for (unsigned i = 0; i < m.getNumReactions(); ++i) {
            const Reaction &r = *m.getReaction(i);
            declare(r.getId(), values);
            for (const ListOf *side : {r.getListOfReactants(), r.getListOfProducts()})
                for (unsigned k = 0; k < side->size(); ++k)
                    declare(side->get(k)->getId(), values);
        }
        check(m);
    }

    QStringList problems;

private:
    using Names = std::unordered_set<std::string>;

    static void declare(const std::string &id, Names &in)
    {
        if (!id.empty())
            in.insert(id);
    }

    bool isValue(const std::string &id) const
    {
        return values.count(id) || species.count(id) || compartments.count(id);
    }

    void need(bool declared, const SBase &where, const std::string &name)
    {
        if (declared || problems.size() > kListedProblems)
            return;
        if (problems.size() == kListedProblems)
            problems << tr("and more names that the model does not declare.");
        else
            problems << tr("line %1: the document names %2, which its model does not declare.")
                            .arg(where.getLine())
                            .arg(sbml_text::shown(name));
    }

    void checkMath(const SBase &where, const ASTNode *node, const Names &own)
    {
        if (!node)
            return;
        if (node->getName()) {
            if (node->getType() == AST_NAME)
                need(own.count(node->getName()) || isValue(node->getName()), where,
                     node->getName());
            else if (node->getType() == AST_FUNCTION)
                need(functions.count(node->getName()) != 0, where, node->getName());
        }
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            checkMath(where, node->getChild(i), own);
    }

    void check(const Model &m)
    {
        std::set<std::pair<std::string, std::string>> typed; // compartment, species type
        for (unsigned i = 0; i < m.getNumSpecies(); ++i) {
            const Species &s = *m.getSpecies(i);
            need(compartments.count(s.getCompartment()) != 0, s, s.getCompartment());
            if (!s.isSetSpeciesType())
                continue;
            need(types.count(s.getSpeciesType()) != 0, s, s.getSpeciesType());
            if (!typed.emplace(s.getCompartment(), s.getSpeciesType()).second
                && problems.size() < kListedProblems)
                problems << tr("line %1: species %2 is the second of species type %3 in "
                               "compartment %4.")
                                .arg(s.getLine())
                                .arg(sbml_text::shown(s.getId()),
                                     sbml_text::shown(s.getSpeciesType()),
                                     sbml_text::shown(s.getCompartment()));
        }
        for (unsigned i = 0; i < m.getNumReactions(); ++i) {
            const Reaction &r = *m.getReaction(i);
            for (const ListOf *list : {r.getListOfReactants(), r.getListOfProducts(),
                                       r.getListOfModifiers()})
                for (unsigned k = 0; k < list->size(); ++k) {
                    const auto *ref = static_cast<const SimpleSpeciesReference *>(list->get(k));
                    need(species.count(ref->getSpecies()) != 0, *ref, ref->getSpecies());
                }
        }
        for (unsigned i = 0; i < m.getNumInitialAssignments(); ++i)
            need(isValue(m.getInitialAssignment(i)->getSymbol()), *m.getInitialAssignment(i),
                 m.getInitialAssignment(i)->getSymbol());
        for (unsigned i = 0; i < m.getNumRules(); ++i)
            if (!m.getRule(i)->isAlgebraic())
                need(isValue(m.getRule(i)->getVariable()), *m.getRule(i),
                     m.getRule(i)->getVariable());
        for (unsigned i = 0; i < m.getNumEvents(); ++i)
            for (unsigned k = 0; k < m.getEvent(i)->getNumEventAssignments(); ++k) {
                const EventAssignment &a = *m.getEvent(i)->getEventAssignment(k);
                need(isValue(a.getVariable()), a, a.getVariable());
            }
        const Names none;
        eachFormula(m, [&](const SBase &where, const ASTNode *math) {
            Names own;
            if (const auto *f = dynamic_cast<const FunctionDefinition *>(&where)) {
                for (unsigned k = 0; k < f->getNumArguments(); ++k)
                    if (f->getArgument(k) && f->getArgument(k)->getName())
                        own.insert(f->getArgument(k)->getName());
            } else if (const auto *law = dynamic_cast<const KineticLaw *>(&where)) {
                for (unsigned k = 0; k < law->getNumLocalParameters(); ++k)
                    own.insert(law->getLocalParameter(k)->getId());
                for (unsigned k = 0; k < law->getNumParameters(); ++k)
                    own.insert(law->getParameter(k)->getId());
            }
            checkMath(where, math, own);
        });
    }

    Names compartments, species, values, types, functions;
};

} // namespace

QStringList logged(const SBMLDocument &document)
{
    QStringList problems;
    for (unsigned i = 0; i < document.getNumErrors(); ++i) {
        const SBMLError *e = document.getError(i);
        if (e->getSeverity() < LIBSBML_SEV_ERROR)
            continue;
        problems << tr("line %1: %2")
                        .arg(e->getLine())
                        .arg(shown_text::escaped(
                            QString::fromStdString(e->getMessage()).simplified()));
    }
    return problems;
}

QStringList problems(SBMLDocument &document)
{
    // In libsbml's own order, each only once the ones before it pass.
    QStringList found = checked(document, {LIBSBML_CAT_IDENTIFIER_CONSISTENCY});
    if (!found.isEmpty())
        return found;
    Model &m = *document.getModel();
    const bool affordable = walkedSteps(m) <= kWalkedSteps;
    if (affordable) {
        const FormulasAside aside(m);
        found = checked(document, {LIBSBML_CAT_GENERAL_CONSISTENCY});
    }
    // also what the set-aside definitions name
    if (found.isEmpty())
        found = References(m).problems;
    if (!found.isEmpty())
        return found;
    const sbml_dependencies::Dependencies dependencies = sbml_dependencies::of(m);
    if (!dependencies.cycle.empty()) {
        const std::string &first = dependencies.cycle.front();
        const SBase *where = m.getInitialAssignment(first);
        if (!where)
            where = m.getRule(first);
        if (!where)
            where = m.getReaction(first);
        return {tr("line %1: the document is not read: %2.")
                    .arg(where ? where->getLine() : document.getLine())
                    .arg(sbml_dependencies::cycleProblem(dependencies.cycle))};
    }
    if (affordable)
        return checked(document, {LIBSBML_CAT_SBO_CONSISTENCY, LIBSBML_CAT_MATHML_CONSISTENCY,
                                  LIBSBML_CAT_OVERDETERMINED_MODEL});
    return checked(document, {LIBSBML_CAT_SBO_CONSISTENCY, LIBSBML_CAT_OVERDETERMINED_MODEL});
}

} // namespace sbml_checks
