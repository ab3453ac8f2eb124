#include "dialogs/constant_boxes.h"

#include <QDoubleSpinBox>

namespace constant_boxes {

namespace {

void setLimits(QDoubleSpinBox *box, int decimals, double minimum, double maximum)
{
    // The precision first: the box rounds its range and value to it.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
}

} // namespace

void configure(const QList<QDoubleSpinBox *> &boxes,
               const std::vector<constants::Constant> &table)
{
    Q_ASSERT(size_t(boxes.size()) == table.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const constants::Constant &row = table[size_t(i)];
        setLimits(boxes[i], row.decimals, row.minimum, row.maximum);
        boxes[i]->setValue(row.default_value);
    }
}

void configure(QDoubleSpinBox *box, const value_ranges::Range &range)
{
    setLimits(box, range.decimals, range.minimum, range.maximum);
}

std::vector<double> values(const QList<QDoubleSpinBox *> &boxes)
{
    // The model keeps the number the user read in the box, as a float shows it.
    std::vector<double> values;
    for (const QDoubleSpinBox *box : boxes)
        values.push_back(constants::dialogValue(float(box->value())));
    return values;
}

} // namespace constant_boxes
