#include "dialogs/tree_lists.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

namespace tree_lists {

QStringList rowTexts(const QTreeWidgetItem *row)
{
    QStringList texts;
    for (int column = 0; column < row->columnCount(); ++column)
        texts << row->text(column);
    return texts;
}

QStringList names(const QTreeWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result << list->topLevelItem(i)->text(0);
    return result;
}

QTreeWidgetItem *rowNamed(const QTreeWidget *list, const QString &name)
{
    const QList<QTreeWidgetItem *> rows =
        list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    return rows.isEmpty() ? nullptr : rows.first();
}

void searchByName(QTreeWidget *list)
{
    QItemSelectionModel *selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::currentChanged, list,
                     [selection](const QModelIndex &current) {
                         if (current.isValid() && current.column() != 0)
                             selection->setCurrentIndex(current.siblingAtColumn(0),
                                                        QItemSelectionModel::NoUpdate);
                     });
}

void appendRow(QTreeWidget *list, const QStringList &texts)
{
    list->addTopLevelItem(new QTreeWidgetItem(texts));
}

bool moveCurrentRow(QTreeWidget *from, QTreeWidget *to)
{
    QTreeWidgetItem *current = from->currentItem();
    if (!current)
        return false;
    appendRow(to, rowTexts(current));
    delete from->takeTopLevelItem(from->indexOfTopLevelItem(current));
    from->sortItems(0, Qt::AscendingOrder);
    to->sortItems(0, Qt::AscendingOrder);
    return true;
}

void moveRowsNamed(QTreeWidget *from, QTreeWidget *to, const QStringList &names)
{
    for (const QString &name : names) {
        const QList<QTreeWidgetItem *> rows =
            from->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
        if (rows.isEmpty())
            continue;
        appendRow(to, rowTexts(rows.first()));
        delete from->takeTopLevelItem(from->indexOfTopLevelItem(rows.first()));
    }
    from->sortItems(0, Qt::AscendingOrder);
    to->sortItems(0, Qt::AscendingOrder);
}

QStringList inOrderOf(const QStringList &names, const QStringList &order)
{
    QStringList ordered;
    for (const QString &name : order)
        if (names.contains(name))
            ordered << name;
    for (const QString &name : names)
        if (!ordered.contains(name))
            ordered << name;
    return ordered;
}

} // namespace tree_lists
