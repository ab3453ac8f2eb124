#include "dialogs/compartment_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace compartment_box {

QComboBox *addRow(QGridLayout *grid, const QStringList &compartments, const QString &current)
{
    QWidget *parent = grid->parentWidget();
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("compartment"));
    box->addItem(QCoreApplication::translate("compartment_box", "(default, volume 1)"), QString());
    for (const QString &name : compartments)
        box->addItem(name, name);
    box->setCurrentIndex(qMax(0, box->findData(current)));
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QCoreApplication::translate("compartment_box", "Compartment"), parent),
                    row, 0);
    grid->addWidget(box, row, 1, 1, qMax(1, grid->columnCount() - 1));
    return box;
}

QString chosen(const QComboBox *box)
{
    return box ? box->currentData().toString() : QString();
}

} // namespace compartment_box
