#include "dialogs/name_check.h"

#include "dialogs/message_boxes.h"
#include "dialogs/number_box.h"
#include "model/identifier_rules.h"
#include "model/value_ranges.h"

#include <QCoreApplication>

namespace {

const char *const kAddingErrorTitle = QT_TRANSLATE_NOOP("name_check", "Adding Error");
const char *const kEmptySpeciesName =
    QT_TRANSLATE_NOOP("name_check", "Please specify the name of the species.");
const char *const kValueErrorTitle = QT_TRANSLATE_NOOP("name_check", "Value Error");
const char *const kInitialValue = QT_TRANSLATE_NOOP("name_check", "The initial value");

QString translated(const char *text)
{
    return QCoreApplication::translate("name_check", text);
}

} // namespace

QString nameProblemText(const string &name)
{
    const string problem = identifier_rules::problem(name);
    if (problem.empty())
        return {};
    return widen(problem) + QLatin1Char('.');
}

bool speciesNameAccepted(QWidget *dialog, const string &name)
{
    const QString refusal =
        name.empty() ? translated(kEmptySpeciesName) : nameProblemText(name);
    if (refusal.isEmpty())
        return true;
    showWarning(dialog, translated(kAddingErrorTitle), refusal);
    return false;
}

bool initialValueAccepted(QWidget *dialog, const NumberBox *box)
{
    QString refusal = box->numberProblem();
    if (refusal.isEmpty())
        refusal = widen(value_ranges::rangeProblem(narrow(translated(kInitialValue)),
                                                   box->exactValue(), value_ranges::kInitialValue));
    if (refusal.isEmpty())
        return true;
    showWarning(dialog, translated(kValueErrorTitle), refusal);
    return false;
}
