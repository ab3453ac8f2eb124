#include "support/sbml_drives.h"

#include <sbml/SBMLTypes.h>
#include <sbml/SBMLTransforms.h>

#include <memory>

namespace sbml_drives {

namespace {

// The tree with each reading of time replaced by the number t.
void setTime(ASTNode *node, double t)
{
    for (unsigned i = 0; i < node->getNumChildren(); ++i) {
        if (node->getChild(i)->getType() != AST_NAME_TIME) {
            setTime(node->getChild(i), t);
            continue;
        }
        auto *number = new ASTNode(AST_REAL);
        number->setValue(t);
        node->replaceChild(i, number, true);
    }
}

} // namespace

Drive driveOf(const std::string &text, const std::string &species,
              const std::vector<double> &times)
{
    Drive drive;
    std::unique_ptr<SBMLDocument> document(readSBMLFromString(text.c_str()));
    const ::Model *model = document ? document->getModel() : nullptr;
    if (!model || document->getNumErrors(LIBSBML_SEV_ERROR) > 0) {
        drive.error = "the document could not be read";
        return drive;
    }
    for (unsigned i = 0; i < model->getNumEvents(); ++i) {
        const Event *event = model->getEvent(i);
        for (unsigned k = 0; k < event->getNumEventAssignments(); ++k) {
            const EventAssignment *assignment = event->getEventAssignment(k);
            if (assignment->getVariable() != species)
                continue;
            const ASTNode *when = event->getTrigger()->getMath();
            if (!when || when->getType() != AST_RELATIONAL_GEQ || when->getNumChildren() != 2
                || when->getChild(0)->getType() != AST_NAME_TIME) {
                drive.error = "a trigger is not time >= T";
                return drive;
            }
            drive.events.push_back(
                {SBMLTransforms::evaluateASTNode(when->getChild(1), model),
                 SBMLTransforms::evaluateASTNode(assignment->getMath(), model)});
        }
    }
    if (const AssignmentRule *rule = model->getAssignmentRuleByVariable(species)) {
        drive.has_rule = true;
        for (const double t : times) {
            std::unique_ptr<ASTNode> math(rule->getMath()->deepCopy());
            setTime(math.get(), t);
            drive.rule_levels.push_back(SBMLTransforms::evaluateASTNode(math.get(), model));
        }
    }
    return drive;
}

} // namespace sbml_drives
