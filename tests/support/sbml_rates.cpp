#include "support/sbml_rates.h"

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

} // namespace sbml_rates
