#pragma once

#include "model/constants.h"
#include "model/value_ranges.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QDoubleSpinBox;
class QGridLayout;
class QWidget;

// The spin boxes of the dialogs take their ranges and precision at run time
// from model/constants.h and model/value_ranges.h, never from the forms; the
// reactions' dialogs get one labelled box per row of their kind's table.
namespace constant_boxes {

// The object name of the box of a table's row (`index` counts from 0), so
// tests and scripts find a box by the name it always had.
using BoxName = std::function<QString(std::size_t index, const constants::Constant &row)>;

// Where and how a dialog wants its rows.
struct Rows
{
    QGridLayout *grid;         // the rows go below what it already holds
    int box_column;            // each label fills the columns before it
    BoxName box_name;
    QWidget *tab_after;        // the boxes follow it in the tab order
    int label_point_size = 0;  // 0 keeps the dialog's font
};

// Builds one label, one number box and its range's label per row of
// `table`, in its order, each box with its row's range, step and default
// value; returns the boxes.
QList<QDoubleSpinBox *> build(const Rows &rows, const std::vector<constants::Constant> &table);

// Gives `box` the range of `range` (a plain spin box its precision too); a
// number box shows the range in its tooltip.
void configure(QDoubleSpinBox *box, const value_ranges::Range &range);

// Enables or disables `box`, built by build(), with its label and its range.
void setRowEnabled(QDoubleSpinBox *box, bool enabled);

// The boxes' values as the model takes a dialog's constants: the numbers typed.
std::vector<double> values(const QList<QDoubleSpinBox *> &boxes);

// Shows `values` (a dialog's constants, in the table's order) in the boxes.
void show(const QList<QDoubleSpinBox *> &boxes, const std::vector<double> &values);

// Why the first of `boxes` (built from `table`) whose number the model
// would refuse cannot be taken: not a number, out of its row's range (named),
// or 0 where the design divides by it. Empty when every box can. A disabled
// box is passed over: its row does not apply.
QString refusal(const QList<QDoubleSpinBox *> &boxes,
                const std::vector<constants::Constant> &table);

} // namespace constant_boxes
