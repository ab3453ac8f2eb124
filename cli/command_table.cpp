#include "cli/command_table.h"

#include "cli/check_command.h"
#include "cli/diagram_command.h"
#include "cli/ensemble_command.h"
#include "cli/export_command.h"
#include "cli/export_sbml_command.h"
#include "cli/generate_command.h"
#include "cli/import_sbml_command.h"
#include "cli/scan_command.h"
#include "cli/sensitivity_command.h"
#include "cli/simulate_command.h"
#include "cli/spice_command.h"
#include "cli/steady_state_command.h"

#include <QCoreApplication>

namespace cli {

namespace {

// Where a command's help starts on the --help page.
constexpr int kHelpColumn = 23;

const char *const kExitStatuses = QT_TRANSLATE_NOOP(
    "tolvane-cli",
    "Exit status: 0 when everything asked was done, 1 when a system was refused or an\n"
    "import left parts out, 2 for a usage error or a file that cannot be read, 130\n"
    "when Ctrl+C stopped a simulation.");

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

QString program()
{
    return QCoreApplication::applicationName();
}

bool readsModelFile(const Command &command)
{
    return QLatin1String(command.synopsis).startsWith(QLatin1String("MODEL.json"));
}

// Text as roff shows it literally: backslashes, hyphens and control lines escaped.
QString roff(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    escaped.replace(QLatin1Char('-'), QLatin1String("\\-"));
    QStringList lines = escaped.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QLatin1String("\\&"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

const std::vector<Command> &commands()
{
    static const std::vector<Command> list{generateCommand,   checkCommand,      simulateCommand,
                                           spiceCommand,      exportSbmlCommand, importSbmlCommand,
                                           diagramCommand,    exportCommand,     steadyStateCommand,
                                           scanCommand,       ensembleCommand,   sensitivityCommand};
    return list;
}

const Command *findCommand(const QString &name)
{
    for (const Command &command : commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QString commandNames()
{
    QStringList names;
    for (const Command &command : commands())
        names << QLatin1String(command.name);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : tr("%1 or %2").arg(names.join(QLatin1String(", ")), last);
}

QString commandSyntax()
{
    QStringList names;
    for (const Command &command : commands())
        names << QLatin1String(command.name);
    return names.join(QLatin1Char('|'));
}

QString overview()
{
    QString text = tr("Writes the VHDL-AMS design of the systems of a Tolvane model file.") + "\n\n";
    const QString indent(kHelpColumn, QLatin1Char(' '));
    for (const Command &command : commands()) {
        QString heading = QStringLiteral("  %1 %2").arg(QLatin1String(command.name),
                                                        QLatin1String(command.synopsis));
        const QStringList lines = tr(command.help).split(QLatin1Char('\n'));
        if (heading.size() < kHelpColumn - 1)
            text += heading.leftJustified(kHelpColumn) + lines.first() + '\n';
        else
            text += heading + '\n' + indent + lines.first() + '\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += indent + lines.at(i) + '\n';
    }
    return text + '\n' + tr(kExitStatuses);
}

// The commands over a model file share one line; the others have their own.
QString usageLines()
{
    QStringList model_commands;
    QStringList lines;
    for (const Command &command : commands()) {
        if (readsModelFile(command))
            model_commands << QLatin1String(command.name);
        else
            lines << QStringLiteral("%1 %2 %3").arg(program(), QLatin1String(command.name),
                                                    QLatin1String(command.synopsis));
    }
    lines.prepend(QStringLiteral("%1 %2 MODEL.json [options]")
                      .arg(program(), model_commands.join(QLatin1Char('|'))));
    return tr("Usage: %1; see --help.").arg(lines.join(QLatin1String(",\n       ")));
}

QString usageLine(const Command &command)
{
    return tr("Usage: %1 %2 %3")
        .arg(program(), QLatin1String(command.name), QLatin1String(command.synopsis));
}

QString commandHelp(const Command &command)
{
    return usageLine(command) + "\n\n" + tr(command.help) + '\n';
}

QString manualPage(const QString &version)
{
    const QString name = program();
    QString page = QStringLiteral(".TH %1 1 \"\" \"%2 %3\" \"User Commands\"\n")
                       .arg(roff(name.toUpper()), roff(name), roff(version));
    page += QStringLiteral(".SH NAME\n%1 \\- %2\n")
                .arg(roff(name), roff(QStringLiteral(
                                     "writes the VHDL-AMS design of the systems of a Tolvane "
                                     "model file, simulates them and converts them")));
    page += QStringLiteral(".SH SYNOPSIS\n");
    for (const Command &command : commands())
        page += QStringLiteral(".B %1 %2\n%3\n.br\n")
                    .arg(roff(name), roff(QLatin1String(command.name)),
                         roff(QLatin1String(command.synopsis)));
    page += QStringLiteral(".SH COMMANDS\n");
    for (const Command &command : commands())
        page += QStringLiteral(".TP\n.B %1\n%2\n")
                    .arg(roff(QLatin1String(command.name)),
                         roff(QString(QLatin1String(command.help)).replace('\n', ' ')));
    page += QStringLiteral(".SH EXIT STATUS\n%1\n")
                .arg(roff(QString(QLatin1String(kExitStatuses))
                              .remove(QLatin1String("Exit status: "))
                              .replace('\n', ' ')));
    return page;
}

} // namespace cli
