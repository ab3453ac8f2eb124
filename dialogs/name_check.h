#pragma once

#include "model/narrow_string.h"

#include <QString>

class NumberBox;
class QWidget;

// Why the model will refuse `name`, as a sentence for the user; empty when
// the model's identifier rules take it. The model still decides.
QString nameProblemText(const string &name);

// The check of the species dialogs before they emit: an empty name, then the
// identifier rules. A refused name is explained in a warning over `dialog`.
bool speciesNameAccepted(QWidget *dialog, const string &name);

// The check of a species' initial value: a number in its range, or a warning
// over `dialog` that names the range.
bool initialValueAccepted(QWidget *dialog, const NumberBox *box);
