#include "io/sbml_dependencies.h"

#include "io/sbml_text.h"

#include <QStringList>

#include <unordered_map>
#include <unordered_set>

namespace sbml_dependencies {

namespace {

// The most members a refusal names.
const std::size_t kShownMembers = 12;

void namesIn(const ASTNode *node, const std::unordered_set<std::string> &hidden,
             std::vector<std::string> &names)
{
    if (!node)
        return;
    const bool named = node->getType() == AST_NAME || node->getType() == AST_FUNCTION;
    if (named && node->getName() && hidden.count(node->getName()) == 0)
        names.emplace_back(node->getName());
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        namesIn(node->getChild(i), hidden, names);
}

struct Symbol
{
    std::vector<std::string> reads; // what its formulas name, defined or not
    enum State { Unseen, Open, Done } state = Unseen;
    std::size_t depth = 0; // where it stands on the search's path while open
};

class Graph
{
public:
    explicit Graph(const Model &m)
    {
        const std::unordered_set<std::string> none;
        for (unsigned i = 0; i < m.getNumFunctionDefinitions(); ++i) {
            // a definition's arguments are its own
            const FunctionDefinition *f = m.getFunctionDefinition(i);
            std::unordered_set<std::string> arguments;
            for (unsigned k = 0; k < f->getNumArguments(); ++k)
                if (f->getArgument(k) && f->getArgument(k)->getName())
                    arguments.insert(f->getArgument(k)->getName());
            define(f->getId(), f->getBody(), arguments);
        }
        for (unsigned i = 0; i < m.getNumInitialAssignments(); ++i) {
            const InitialAssignment *a = m.getInitialAssignment(i);
            define(a->getSymbol(), a->isSetMath() ? a->getMath() : nullptr, none);
        }
        for (unsigned i = 0; i < m.getNumRules(); ++i) {
            const Rule *r = m.getRule(i);
            if (r->isAssignment())
                define(r->getVariable(), r->isSetMath() ? r->getMath() : nullptr, none);
        }
        for (unsigned i = 0; i < m.getNumReactions(); ++i) {
            const Reaction *r = m.getReaction(i);
            const KineticLaw *law = r->getKineticLaw();
            if (!law || !law->isSetMath())
                continue;
            // a law's own parameters hide the model's of the same name
            std::unordered_set<std::string> locals;
            for (unsigned k = 0; k < law->getNumLocalParameters(); ++k)
                locals.insert(law->getLocalParameter(k)->getId());
            for (unsigned k = 0; k < law->getNumParameters(); ++k)
                locals.insert(law->getParameter(k)->getId());
            define(r->getId(), law->getMath(), locals);
        }
    }

    Dependencies search()
    {
        Dependencies found;
        for (const std::string &id : defined) {
            visit(id, found);
            if (!found.cycle.empty())
                break;
        }
        return found;
    }

private:
    void define(const std::string &id, const ASTNode *math,
                const std::unordered_set<std::string> &hidden)
    {
        auto [place, added] = symbols.try_emplace(id);
        if (added)
            defined.push_back(id);
        namesIn(math, hidden, place->second.reads);
    }

    // Depth first without recursion: a chain may be as long as the document.
    void visit(const std::string &start, Dependencies &found)
    {
        struct Step
        {
            const std::string *id;
            Symbol *symbol;
            std::size_t next = 0;
        };
        Symbol &first = symbols.at(start);
        if (first.state != Symbol::Unseen)
            return;
        std::vector<Step> path{{&start, &first}};
        first.state = Symbol::Open;
        while (!path.empty()) {
            Step &step = path.back();
            if (step.next == step.symbol->reads.size()) {
                step.symbol->state = Symbol::Done;
                found.order.push_back(*step.id);
                path.pop_back();
                continue;
            }
            const std::string &name = step.symbol->reads[step.next++];
            const auto read = symbols.find(name);
            if (read == symbols.end())
                continue;
            Symbol &next = read->second;
            if (next.state == Symbol::Open) {
                for (std::size_t k = next.depth; k < path.size(); ++k)
                    found.cycle.push_back(*path[k].id);
                found.cycle.push_back(name);
                return;
            }
            if (next.state == Symbol::Unseen) {
                next.state = Symbol::Open;
                next.depth = path.size();
                path.push_back({&read->first, &next});
            }
        }
    }

    std::unordered_map<std::string, Symbol> symbols;
    std::vector<std::string> defined; // document order
};

} // namespace

Dependencies of(const Model &model)
{
    return Graph(model).search();
}

QString cycleProblem(const std::vector<std::string> &cycle)
{
    QStringList members;
    for (std::size_t i = 0; i < cycle.size() && i < kShownMembers; ++i)
        members << sbml_text::shown(cycle[i]);
    QString text = sbml_text::tr("its function definitions, initial assignments, assignment "
                                 "rules and kinetic laws read each other in a cycle: %1")
                       .arg(members.join(QStringLiteral(" → ")));
    if (cycle.size() > kShownMembers)
        text += sbml_text::tr(" → … (%1 more)").arg(cycle.size() - kShownMembers);
    return text;
}

} // namespace sbml_dependencies
