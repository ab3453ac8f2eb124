#pragma once

#include <QString>

class QWidget;

// Every outcome reaches the user as a modal box over `parent` with a single
// OK button. The text is shown as typed, never as markup.
void showInformation(QWidget *parent, const QString &title, const QString &text);
void showWarning(QWidget *parent, const QString &title, const QString &text);

// A question with Yes and No buttons, No the default; true when Yes was chosen.
bool askYesNo(QWidget *parent, const QString &title, const QString &text);
