#include "support/sbml_numbers.h"

#include <sbml/SBMLTypes.h>

#include <cmath>
#include <memory>

namespace sbml_numbers {

namespace {

void addReals(const ASTNode *node, std::vector<double> &numbers)
{
    if (!node)
        return;
    if (node->isReal())
        numbers.push_back(std::fabs(node->getReal()));
    for (unsigned i = 0; i < node->getNumChildren(); ++i)
        addReals(node->getChild(i), numbers);
}

} // namespace

std::vector<double> read(const std::string &document)
{
    std::vector<double> numbers;
    const std::unique_ptr<SBMLDocument> read(readSBMLFromString(document.c_str()));
    const Model *model = read ? read->getModel() : nullptr;
    if (!model)
        return numbers;
    for (unsigned i = 0; i < model->getNumParameters(); ++i)
        numbers.push_back(std::fabs(model->getParameter(i)->getValue()));
    for (unsigned i = 0; i < model->getNumSpecies(); ++i)
        numbers.push_back(model->getSpecies(i)->getInitialConcentration());
    for (unsigned i = 0; i < model->getNumReactions(); ++i)
        if (const KineticLaw *law = model->getReaction(i)->getKineticLaw())
            addReals(law->getMath(), numbers);
    for (unsigned i = 0; i < model->getNumEvents(); ++i)
        for (unsigned k = 0; k < model->getEvent(i)->getNumEventAssignments(); ++k)
            addReals(model->getEvent(i)->getEventAssignment(k)->getMath(), numbers);
    return numbers;
}

} // namespace sbml_numbers
