#include "dialogs/name_check.h"

#include "dialogs/message_boxes.h"
#include "model/identifier_rules.h"

namespace {

const char *const kAddingErrorTitle = "Adding Error";
const char *const kEmptySpeciesName = "Please specify the name of the species.";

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
        name.empty() ? QString::fromLatin1(kEmptySpeciesName) : nameProblemText(name);
    if (refusal.isEmpty())
        return true;
    showWarning(dialog, QString::fromLatin1(kAddingErrorTitle), refusal);
    return false;
}
