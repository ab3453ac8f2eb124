#include "dialogs/constant_boxes.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace constant_boxes {

namespace {

void setLimits(QDoubleSpinBox *box, int decimals, double minimum, double maximum)
{
    // The precision first: the box rounds its range and value to it.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
}

// A spin box lets Enter through to its dialog, which would press the dialog's
// default button (a ">>" of a species list); here Enter only takes the value.
class ConstantBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QDoubleSpinBox::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

QDoubleSpinBox *makeBox(QWidget *parent, const constants::Constant &row)
{
    auto *box = new ConstantBox(parent);
    setLimits(box, row.decimals, row.minimum, row.maximum);
    box->setSingleStep(row.single_step);
    box->setValue(row.default_value);
    return box;
}

QLabel *makeLabel(QWidget *parent, const constants::Constant &row, int point_size)
{
    auto *label =
        new QLabel(QCoreApplication::translate(constants::kLabelContext, row.label), parent);
    if (point_size > 0) {
        QFont font = label->font();
        font.setPointSize(point_size);
        label->setFont(font);
    }
    return label;
}

} // namespace

QList<QDoubleSpinBox *> build(const Rows &rows, const std::vector<constants::Constant> &table)
{
    QWidget *parent = rows.grid->parentWidget();
    // An empty grid still counts one row; rows are only appended after items.
    const int first_row = rows.grid->count() == 0 ? 0 : rows.grid->rowCount();
    QList<QDoubleSpinBox *> boxes;
    QWidget *previous = rows.tab_after;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const constants::Constant &row = table[i];
        QDoubleSpinBox *box = makeBox(parent, row);
        box->setObjectName(rows.box_name(i, row));
        QLabel *label = makeLabel(parent, row, rows.label_point_size);
        label->setObjectName(box->objectName() + QStringLiteral("_label"));
        label->setBuddy(box);
        const int grid_row = first_row + int(i);
        rows.grid->addWidget(label, grid_row, 0, 1, rows.box_column);
        rows.grid->addWidget(box, grid_row, rows.box_column);
        QWidget::setTabOrder(previous, box);
        previous = box;
        boxes.append(box);
    }
    return boxes;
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
