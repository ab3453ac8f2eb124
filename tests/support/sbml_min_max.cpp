#include "support/sbml_min_max.h"

#include <sbml/SBMLTypes.h>

#include <memory>

namespace sbml_min_max {

namespace {

ASTNode *rewritten(const ASTNode *node)
{
    const ASTNodeType_t type = node->getType();
    if ((type == AST_FUNCTION_MAX || type == AST_FUNCTION_MIN) && node->getNumChildren() == 2) {
        auto *choice = new ASTNode(AST_FUNCTION_PIECEWISE);
        auto *test = new ASTNode(type == AST_FUNCTION_MAX ? AST_RELATIONAL_GT
                                                          : AST_RELATIONAL_LT);
        test->addChild(rewritten(node->getChild(0)));
        test->addChild(rewritten(node->getChild(1)));
        choice->addChild(rewritten(node->getChild(0)));
        choice->addChild(test);
        choice->addChild(rewritten(node->getChild(1)));
        return choice;
    }
    ASTNode *copy = node->deepCopy();
    for (unsigned i = 0; i < copy->getNumChildren(); ++i)
        copy->replaceChild(i, rewritten(node->getChild(i)), true);
    return copy;
}

} // namespace

std::string asPiecewise(const std::string &text)
{
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    Model *model = document->getModel();
    if (!model)
        return text;
    for (unsigned r = 0; r < model->getNumReactions(); ++r) {
        KineticLaw *law = model->getReaction(r)->getKineticLaw();
        if (law && law->getMath()) {
            std::unique_ptr<ASTNode> math(rewritten(law->getMath()));
            law->setMath(math.get());
        }
    }
    return writeSBMLToStdString(document.get());
}

} // namespace sbml_min_max
