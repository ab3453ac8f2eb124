#include "dialogs/request_check.h"

#include "dialogs/constant_boxes.h"

QString reactionProblem(const QList<QDoubleSpinBox *> &boxes,
                        const std::vector<constants::Constant> &table, const RequestCheck &check,
                        const ReactionRequest &request)
{
    const QString range = constant_boxes::refusal(boxes, table);
    if (!range.isEmpty())
        return range;
    return check ? check(request) : QString();
}
