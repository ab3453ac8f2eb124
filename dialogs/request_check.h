#pragma once

#include "model/constants.h"
#include "model/reaction_request.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QDoubleSpinBox;

// What the window asks of a reaction before a dialog lets it go: the model's
// reason for refusing it (a dissociation constant of 0, a name taken),
// empty when it would be taken. The dialog shows the reason and stays open.
using RequestCheck = std::function<QString(const ReactionRequest &)>;

// Why a reaction dialog cannot let `request` go: a constant's box out of its
// range (`boxes` in the order of `table`), else the window's check; empty
// when it can.
QString reactionProblem(const QList<QDoubleSpinBox *> &boxes,
                        const std::vector<constants::Constant> &table, const RequestCheck &check,
                        const ReactionRequest &request);
