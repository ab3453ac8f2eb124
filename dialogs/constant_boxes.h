#pragma once

#include "model/constants.h"

#include <QList>

#include <vector>

class QDoubleSpinBox;

// The spin boxes in which a reaction dialog collects its rate constants, one
// per row of the kind's table in model/constants.h and in its order.
namespace constant_boxes {

// Gives each box its row's precision, range and default value.
void configure(const QList<QDoubleSpinBox *> &boxes,
               const std::vector<constants::Constant> &table);

// The boxes' values, as the request signals carry them.
QList<float> values(const QList<QDoubleSpinBox *> &boxes);

} // namespace constant_boxes
