#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QGridLayout;

// The species dialogs' choice of a compartment: the default one first (the
// empty name), then the model's compartments.
namespace compartment_box {

// A labelled row below what `grid` holds, showing `current` (empty: the default).
QComboBox *addRow(QGridLayout *grid, const QStringList &compartments, const QString &current);

// The compartment chosen; empty for the default one.
QString chosen(const QComboBox *box);

} // namespace compartment_box
