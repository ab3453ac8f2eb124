#include "support/sbml_rates.h"

#include "io/sbml_exact_text.h"

#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sbml_rates {

namespace {

std::string describe(const SBMLError *e)
{
    return "line " + std::to_string(e->getLine()) + ": " + e->getMessage();
}

using Values = std::map<std::string, double>;

double evaluate(const ASTNode *node, const Values &values)
{
    const auto child = [&](unsigned i) { return evaluate(node->getChild(i), values); };
    switch (node->getType()) {
    case AST_INTEGER:
        return double(node->getInteger());
    case AST_REAL:
    case AST_REAL_E:
        return node->getReal();
    case AST_NAME: {
        const auto found = values.find(node->getName());
        if (found == values.end())
            throw std::runtime_error(std::string("unknown name ") + node->getName());
        return found->second;
    }
    case AST_PLUS: {
        double sum = 0.0;
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            sum += child(i);
        return sum;
    }
    case AST_TIMES: {
        double product = 1.0;
        for (unsigned i = 0; i < node->getNumChildren(); ++i)
            product *= child(i);
        return product;
    }
    case AST_MINUS:
        return node->getNumChildren() == 1 ? -child(0) : child(0) - child(1);
    case AST_DIVIDE:
        return child(0) / child(1);
    case AST_POWER:
    case AST_FUNCTION_POWER:
        return std::pow(child(0), child(1));
    case AST_FUNCTION_MAX: {
        double best = child(0);
        for (unsigned i = 1; i < node->getNumChildren(); ++i)
            best = std::max(best, child(i));
        return best;
    }
    case AST_FUNCTION_MIN: {
        double least = child(0);
        for (unsigned i = 1; i < node->getNumChildren(); ++i)
            least = std::min(least, child(i));
        return least;
    }
    case AST_FUNCTION_ABS:
        return std::abs(child(0));
    case AST_FUNCTION_EXP:
        return std::exp(child(0));
    case AST_FUNCTION_LN:
        return std::log(child(0));
    case AST_RELATIONAL_LT:
        return child(0) < child(1) ? 1.0 : 0.0;
    case AST_RELATIONAL_GT:
        return child(0) > child(1) ? 1.0 : 0.0;
    case AST_FUNCTION_PIECEWISE: {
        // value, condition, ..., otherwise
        const unsigned n = node->getNumChildren();
        for (unsigned i = 0; i + 1 < n; i += 2)
            if (child(i + 1) != 0.0)
                return child(i);
        if (n % 2 == 1)
            return child(n - 1);
        throw std::runtime_error("piecewise without a true piece");
    }
    default:
        throw std::runtime_error("unexpected MathML node "
                                 + std::string(node->getName() ? node->getName() : "?"));
    }
}

} // namespace

Check consistency(const std::string &text)
{
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    document->checkConsistency();
    Check check;
    for (unsigned i = 0; i < document->getNumErrors(); ++i) {
        const SBMLError *e = document->getError(i);
        (e->getSeverity() >= LIBSBML_SEV_ERROR ? check.errors : check.warnings)
            .push_back(describe(e));
    }
    return check;
}

Rates rates(const std::string &text, const std::map<std::string, double> &state)
{
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    Rates result;
    if (document->getNumErrors(LIBSBML_SEV_ERROR) + document->getNumErrors(LIBSBML_SEV_FATAL)) {
        result.error = "unreadable document";
        return result;
    }
    const Model *model = document->getModel();
    Values values = state;
    for (unsigned i = 0; i < model->getNumParameters(); ++i)
        values[model->getParameter(i)->getId()] = model->getParameter(i)->getValue();
    for (unsigned i = 0; i < model->getNumCompartments(); ++i)
        values[model->getCompartment(i)->getId()] = model->getCompartment(i)->getSize();
    for (unsigned i = 0; i < model->getNumSpecies(); ++i)
        result.of[model->getSpecies(i)->getId()] = 0.0;
    try {
        for (unsigned r = 0; r < model->getNumReactions(); ++r) {
            const Reaction *reaction = model->getReaction(r);
            const double volume = values.at(reaction->getCompartment());
            const double v = evaluate(reaction->getKineticLaw()->getMath(), values) / volume;
            for (unsigned i = 0; i < reaction->getNumReactants(); ++i)
                result.of[reaction->getReactant(i)->getSpecies()] -=
                    reaction->getReactant(i)->getStoichiometry() * v;
            for (unsigned i = 0; i < reaction->getNumProducts(); ++i)
                result.of[reaction->getProduct(i)->getSpecies()] +=
                    reaction->getProduct(i)->getStoichiometry() * v;
        }
    } catch (const std::exception &e) {
        result.error = e.what();
    }
    for (unsigned i = 0; i < model->getNumSpecies(); ++i)
        if (model->getSpecies(i)->getBoundaryCondition())
            result.of[model->getSpecies(i)->getId()] = 0.0;
    return result;
}

namespace {

struct ShareParts
{
    const ASTNode *K, *L, *e;
};

bool is(const ASTNode *n, ASTNodeType_t type, unsigned children)
{
    return n->getType() == type && n->getNumChildren() == children;
}

// exp(min(u,0))/(1+exp(-abs(u))), u = e*(ln(L) - ln(K)): the share as the
// export writes it; else nothing.
std::optional<ShareParts> shareParts(const ASTNode *node)
{
    if (!is(node, AST_DIVIDE, 2) || !is(node->getChild(0), AST_FUNCTION_EXP, 1))
        return std::nullopt;
    const ASTNode *low = node->getChild(0)->getChild(0);
    if (!is(low, AST_FUNCTION_MIN, 2) || !is(low->getChild(0), AST_TIMES, 2))
        return std::nullopt;
    const ASTNode *u = low->getChild(0);
    const ASTNode *logs = u->getChild(1);
    if (!is(logs, AST_MINUS, 2) || !is(logs->getChild(0), AST_FUNCTION_LN, 1)
        || !is(logs->getChild(1), AST_FUNCTION_LN, 1))
        return std::nullopt;
    return ShareParts{logs->getChild(1)->getChild(0), logs->getChild(0)->getChild(0),
                      u->getChild(0)};
}

ASTNode *node(ASTNodeType_t type, std::initializer_list<ASTNode *> children)
{
    auto *made = new ASTNode(type);
    for (ASTNode *child : children)
        made->addChild(child);
    return made;
}

void rewriteShares(ASTNode *parent)
{
    for (unsigned i = 0; i < parent->getNumChildren(); ++i) {
        ASTNode *child = parent->getChild(i);
        const auto parts = shareParts(child);
        if (!parts) {
            rewriteShares(child);
            continue;
        }
        const auto power = [&](const ASTNode *a, const ASTNode *b) {
            return node(AST_POWER, {node(AST_DIVIDE, {a->deepCopy(), b->deepCopy()}),
                                    parts->e->deepCopy()});
        };
        const auto one = [] {
            auto *made = new ASTNode(AST_REAL);
            made->setValue(1.0);
            return made;
        };
        const ASTNode *K = parts->K, *L = parts->L;
        ASTNode *rising = node(AST_DIVIDE, {power(L, K), node(AST_PLUS, {one(), power(L, K)})});
        ASTNode *falling = node(AST_DIVIDE, {one(), node(AST_PLUS, {one(), power(K, L)})});
        // (K/L)^e above 1 (infinite included): its inverse is the one below 1
        ASTNode *when = node(AST_RELATIONAL_GT, {power(K, L), one()});
        parent->replaceChild(i, node(AST_FUNCTION_PIECEWISE, {rising, when, falling}), true);
    }
}

} // namespace

std::string withSharesRewritten(const std::string &text)
{
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    Model *model = document->getModel();
    for (unsigned r = 0; model && r < model->getNumReactions(); ++r) {
        KineticLaw *law = model->getReaction(r)->getKineticLaw();
        if (!law || !law->isSetMath())
            continue;
        std::unique_ptr<ASTNode> math(law->getMath()->deepCopy());
        rewriteShares(math.get());
        law->setMath(math.get());
    }
    // Every number as the export wrote it, where libsbml would round it.
    return sbml_export::exactText(*document);
}

} // namespace sbml_rates
