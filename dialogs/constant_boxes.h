#pragma once

#include "model/constants.h"
#include "model/value_ranges.h"

#include <QList>

#include <vector>

class QDoubleSpinBox;

// The spin boxes of the dialogs take their ranges and precision at run time
// from model/constants.h and model/value_ranges.h, never from the forms.
namespace constant_boxes {

// Gives each box its row's precision, range and default value; the boxes
// are one per row of the kind's table, in its order.
void configure(const QList<QDoubleSpinBox *> &boxes,
               const std::vector<constants::Constant> &table);

// Gives `box` the precision and range of `range`.
void configure(QDoubleSpinBox *box, const value_ranges::Range &range);

// The boxes' values as the model takes a dialog's constants.
std::vector<double> values(const QList<QDoubleSpinBox *> &boxes);

} // namespace constant_boxes
