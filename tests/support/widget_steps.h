#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest>

// What a user does to a form: find a widget by object name, press a button,
// make a row current and move it, answer the item input dialog.
namespace widget_steps {

template<typename Widget>
Widget *child(const QWidget &parent, const char *name)
{
    Widget *found = parent.findChild<Widget *>(name);
    if (!found)
        qFatal("no widget %s in %s", name, parent.metaObject()->className());
    return found;
}

inline void press(const QWidget &parent, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(parent, button), Qt::LeftButton);
}

// Makes the row of that name current in the list, then presses the button.
inline void pick(const QWidget &parent, const char *list, const QString &name, const char *button)
{
    auto *rows = child<QTreeWidget>(parent, list);
    const QList<QTreeWidgetItem *> found = rows->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("no single row %s in %s", qPrintable(name), list);
    rows->setCurrentItem(found.first());
    press(parent, button);
}

inline void chooseItem(QInputDialog &dialog, const QString &item)
{
    dialog.findChild<QComboBox *>()->setCurrentText(item);
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

} // namespace widget_steps
