#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

// Every command of tolvane-cli, described once: the usage lines, --help,
// each command's own help and the manual page are all written from here.
namespace cli {

// How a command reads its arguments: through the parser the model commands
// share (so --help lists their options together), or through its own.
enum class CommandOptions { Shared, Own };

struct Command
{
    const char *name;
    // What follows the name on a usage line.
    const char *synopsis;
    // What it does, lines of at most 57 columns (translated when shown).
    const char *help;
    CommandOptions options;
    // Takes the whole command line, program name first; answers the exit status.
    int (*run)(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

// In the order --help and the manual list them.
const std::vector<Command> &commands();
const Command *findCommand(const QString &name);

// "generate, check, ... or diagram", for messages.
QString commandNames();
// "generate|check|...|diagram", for the synopsis of --help.
QString commandSyntax();
// The description --help shows: each command with its help, then the exit statuses.
QString overview();
// Every usage line, as a usage error ends.
QString usageLines();
// One command's usage line.
QString usageLine(const Command &command);
// One command's usage line and help, for `tolvane-cli COMMAND --help`.
QString commandHelp(const Command &command);
// The manual page, in roff.
QString manualPage(const QString &version);

} // namespace cli
