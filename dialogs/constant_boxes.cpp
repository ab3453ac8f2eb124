#include "dialogs/constant_boxes.h"

#include "dialogs/number_box.h"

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
    // A number box keeps every digit typed; a plain spin box takes the
    // precision first, since it rounds its range and value to it.
    if (!qobject_cast<NumberBox *>(box))
        box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    if (auto *number = qobject_cast<NumberBox *>(box))
        box->setToolTip(number->rangeText());
}

NumberBox *makeBox(QWidget *parent, const constants::Constant &row)
{
    auto *box = new NumberBox(parent);
    setLimits(box, row.decimals, row.minimum, row.maximum);
    box->setSingleStep(row.single_step);
    box->setValue(row.default_value);
    box->setShownName(QString::fromLatin1(row.key));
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
        NumberBox *box = makeBox(parent, row);
        box->setObjectName(rows.box_name(i, row));
        QLabel *label = makeLabel(parent, row, rows.label_point_size);
        label->setObjectName(box->objectName() + QStringLiteral("_label"));
        label->setBuddy(box);
        const int grid_row = first_row + int(i);
        rows.grid->addWidget(label, grid_row, 0, 1, rows.box_column);
        rows.grid->addWidget(box, grid_row, rows.box_column);
        auto *range = new QLabel(box->rangeText(), parent);
        range->setObjectName(box->objectName() + QStringLiteral("_range"));
        rows.grid->addWidget(range, grid_row, rows.box_column + 1);
        QWidget::setTabOrder(previous, box);
        previous = box;
        boxes.append(box);
    }
    return boxes;
}

namespace {

// The grid among `layout` and the layouts it holds that places `widget`.
QGridLayout *gridHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (auto *grid = qobject_cast<QGridLayout *>(layout); grid && grid->indexOf(widget) >= 0)
        return grid;
    for (int i = 0; i < layout->count(); ++i)
        if (QGridLayout *found = gridHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

void configure(QDoubleSpinBox *box, const value_ranges::Range &range)
{
    setLimits(box, range.decimals, range.minimum, range.maximum);
    auto *number = qobject_cast<NumberBox *>(box);
    QGridLayout *grid = gridHolding(box->parentWidget()->layout(), box);
    if (!number || !grid)
        return;
    // The range beside the box, in the column after it.
    int row = 0, column = 0, row_span = 0, column_span = 0;
    grid->getItemPosition(grid->indexOf(box), &row, &column, &row_span, &column_span);
    auto *shown = new QLabel(number->rangeText(), box->parentWidget());
    shown->setObjectName(box->objectName() + QStringLiteral("_range"));
    grid->addWidget(shown, row, column + column_span);
}

void setRowEnabled(QDoubleSpinBox *box, bool enabled)
{
    box->setEnabled(enabled);
    QWidget *parent = box->parentWidget();
    for (const char *suffix : {"_label", "_range"})
        if (auto *label = parent->findChild<QLabel *>(box->objectName() + QLatin1String(suffix)))
            label->setEnabled(enabled);
}

std::vector<double> values(const QList<QDoubleSpinBox *> &boxes)
{
    // The model keeps the number the user typed, every digit of it.
    std::vector<double> values;
    for (const QDoubleSpinBox *box : boxes) {
        const auto *number = qobject_cast<const NumberBox *>(box);
        values.push_back(number ? number->exactValue() : box->value());
    }
    return values;
}

void show(const QList<QDoubleSpinBox *> &boxes, const std::vector<double> &values)
{
    for (qsizetype i = 0; i < boxes.size() && std::size_t(i) < values.size(); ++i)
        boxes[i]->setValue(values[std::size_t(i)]);
}

QString refusal(const QList<QDoubleSpinBox *> &boxes, const std::vector<constants::Constant> &table)
{
    for (qsizetype i = 0; i < boxes.size() && std::size_t(i) < table.size(); ++i) {
        const auto *number = qobject_cast<const NumberBox *>(boxes[i]);
        if (!number || !number->isEnabledTo(number->window()))
            continue;
        if (const QString problem = number->numberProblem(); !problem.isEmpty())
            return problem;
        const string problem = constants::valueProblem(table[std::size_t(i)], number->exactValue());
        if (!problem.empty())
            return widen(problem) + QLatin1Char('.');
    }
    return QString();
}

} // namespace constant_boxes
