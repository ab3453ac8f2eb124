#include "dialogs/message_boxes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The informative label guesses its format on its own; a name in a
// reason must never be read as markup.
void setDetails(QMessageBox &box, const QString &details)
{
    box.setInformativeText(details);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
             const QString &details = QString())
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        setDetails(box, details);
    box.exec();
}

} // namespace

void showInformation(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, QMessageBox::Information, title, text);
}

void showWarning(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, QMessageBox::Warning, title, text);
}

void showWarning(QWidget *parent, const QString &title, const QString &text,
                 const QString &details)
{
    showBox(parent, QMessageBox::Warning, title, text, details);
}

bool askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool askRemoveAll(QWidget *parent, const QString &title, const QString &text,
                  const QString &details)
{
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::YesToAll | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::YesToAll)->setText(QCoreApplication::translate("message_boxes", "Remove all"));
    box.setDefaultButton(QMessageBox::Cancel);
    setDetails(box, details);
    return box.exec() == QMessageBox::YesToAll;
}

RemovalChoice askTakeOutOrRemoveAll(QWidget *parent, const QString &title, const QString &text,
                                    const QString &details)
{
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Apply | QMessageBox::YesToAll | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Apply)
        ->setText(QCoreApplication::translate("message_boxes", "Take out"));
    box.button(QMessageBox::YesToAll)
        ->setText(QCoreApplication::translate("message_boxes", "Remove all"));
    box.setDefaultButton(QMessageBox::Cancel);
    setDetails(box, details);
    switch (box.exec()) {
    case QMessageBox::Apply:
        return RemovalChoice::TakeOut;
    case QMessageBox::YesToAll:
        return RemovalChoice::RemoveAll;
    default:
        return RemovalChoice::Cancel;
    }
}

KeepChoice askKeep(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(QCoreApplication::translate("message_boxes", "Keep"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return KeepChoice::Keep;
    case QMessageBox::Discard:
        return KeepChoice::Discard;
    default:
        return KeepChoice::Cancel;
    }
}
