#pragma once

#include <QString>

class QWidget;

// Every outcome reaches the user as a modal box over `parent` with a single
// OK button. The text is shown as typed, never as markup.
void showInformation(QWidget *parent, const QString &title, const QString &text);
void showWarning(QWidget *parent, const QString &title, const QString &text);
// The same with `details` as the box's informative text, when not empty.
void showWarning(QWidget *parent, const QString &title, const QString &text,
                 const QString &details);

// A question with Yes and No buttons, No the default; true when Yes was chosen.
bool askYesNo(QWidget *parent, const QString &title, const QString &text);

// Asks whether to remove something with everything listed in `details`
// (what depends on it): "Remove all" or Cancel, Cancel the default; true
// when "Remove all" was chosen. That button is the box's YesToAll.
bool askRemoveAll(QWidget *parent, const QString &title, const QString &text,
                  const QString &details);

// The same question with a third answer: take what was chosen out of what
// uses it rather than removing that too ("Take out", the box's Apply).
// Cancel is the default.
enum class RemovalChoice { TakeOut, RemoveAll, Cancel };
RemovalChoice askTakeOutOrRemoveAll(QWidget *parent, const QString &title, const QString &text,
                                    const QString &details);

// Whether to keep what was changed before it goes: Keep (the box's Save),
// Discard or Cancel, Keep the default.
enum class KeepChoice { Keep, Discard, Cancel };
KeepChoice askKeep(QWidget *parent, const QString &title, const QString &text);
