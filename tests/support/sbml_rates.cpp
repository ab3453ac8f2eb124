#include "support/sbml_rates.h"

#include "io/sbml_exact_text.h"

#include <sbml/SBMLTypes.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

bool isOne(const ASTNode *node)
{
    return node->isNumber() && node->getValue() == 1.0;
}

// 1/(1+(K/L)^e): the power's base, else nullptr.
const ASTNode *shareRatio(const ASTNode *node)
{
    if (node->getType() != AST_DIVIDE || node->getNumChildren() != 2 || !isOne(node->getChild(0)))
        return nullptr;
    const ASTNode *sum = node->getChild(1);
    if (sum->getType() != AST_PLUS || sum->getNumChildren() != 2 || !isOne(sum->getChild(0)))
        return nullptr;
    const ASTNode *power = sum->getChild(1);
    if ((power->getType() != AST_POWER && power->getType() != AST_FUNCTION_POWER)
        || power->getNumChildren() != 2)
        return nullptr;
    const ASTNode *ratio = power->getChild(0);
    return ratio->getType() == AST_DIVIDE && ratio->getNumChildren() == 2 ? ratio : nullptr;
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
        const ASTNode *ratio = shareRatio(child);
        if (!ratio) {
            rewriteShares(child);
            continue;
        }
        const ASTNode *K = ratio->getChild(0), *L = ratio->getChild(1);
        const ASTNode *e = child->getChild(1)->getChild(1)->getChild(1);
        const auto inverse = [&] {
            return node(AST_POWER, {node(AST_DIVIDE, {L->deepCopy(), K->deepCopy()}), e->deepCopy()});
        };
        auto *one = new ASTNode(AST_REAL);
        one->setValue(1.0);
        ASTNode *stable = node(AST_DIVIDE, {inverse(), node(AST_PLUS, {one, inverse()})});
        // (K/L)^e above 1 (infinite included): its inverse is the one below 1
        auto *also_one = new ASTNode(AST_REAL);
        also_one->setValue(1.0);
        ASTNode *when = node(AST_RELATIONAL_GT, {child->getChild(1)->getChild(1)->deepCopy(), also_one});
        parent->replaceChild(i, node(AST_FUNCTION_PIECEWISE, {stable, when, child->deepCopy()}),
                             true);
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
