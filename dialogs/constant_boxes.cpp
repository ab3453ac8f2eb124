#include "dialogs/constant_boxes.h"

#include <QDoubleSpinBox>

namespace constant_boxes {

void configure(const QList<QDoubleSpinBox *> &boxes,
               const std::vector<constants::Constant> &table)
{
    Q_ASSERT(size_t(boxes.size()) == table.size());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const constants::Constant &row = table[size_t(i)];
        // The precision first: the box rounds its range and value to it.
        boxes[i]->setDecimals(row.decimals);
        boxes[i]->setRange(row.minimum, row.maximum);
        boxes[i]->setValue(row.default_value);
    }
}

QList<float> values(const QList<QDoubleSpinBox *> &boxes)
{
    QList<float> values;
    for (const QDoubleSpinBox *box : boxes)
        values << float(box->value());
    return values;
}

} // namespace constant_boxes
