#pragma once

#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// The dialogs use tree widgets as flat lists: one top-level row per species
// or reaction, the name in the first column.
namespace tree_lists {

// The texts of every column of a row.
QStringList rowTexts(const QTreeWidgetItem *row);

// The first-column texts of all rows, top to bottom.
QStringList names(const QTreeWidget *list);

// The row of that exact name; the lists mirror the model, whose names are
// unique and compared byte for byte, so a name finds at most one row.
QTreeWidgetItem *rowNamed(const QTreeWidget *list, const QString &name);

// Makes typing in `list` select the row whose name starts with what was
// typed, whichever column the user clicked: the current cell is kept in the
// name column, the one the view's keyboard search reads.
void searchByName(QTreeWidget *list);

// Appends a row holding these column texts.
void appendRow(QTreeWidget *list, const QStringList &texts);

// Moves the current row of `from`, every column, to the end of `to`, then
// sorts both lists ascending by name. Without a current row nothing happens
// and the answer is false.
bool moveCurrentRow(QTreeWidget *from, QTreeWidget *to);

// Moves the rows of these names, where `from` has them, to `to`, then sorts
// both lists ascending by name.
void moveRowsNamed(QTreeWidget *from, QTreeWidget *to, const QStringList &names);

// `names` with those that `order` holds first, in its order, then the rest
// as they come: a list sorted for display gives back a stored order.
QStringList inOrderOf(const QStringList &names, const QStringList &order);

} // namespace tree_lists
