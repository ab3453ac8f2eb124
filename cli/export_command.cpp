#include "cli/export_command.h"

#include "backends/registry.h"
#include "cli/commands.h"
#include "cli/system_choice.h"
#include "io/model_file.h"
#include "model/shown_text.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

int usage(const QString &problem, QTextStream &err)
{
    err << shown_text::shown(problem) << Qt::endl << usageLine(exportCommand) << Qt::endl;
    return kUsageError;
}

QString formatNames()
{
    QStringList names;
    for (const backends::BackEnd &back_end : backends::all())
        names << QLatin1String(back_end.name);
    return names.join(QLatin1String(", "));
}

int listFormats(QTextStream &out)
{
    for (const backends::BackEnd &back_end : backends::all())
        out << QStringLiteral("%1  %2")
                   .arg(QString::fromLatin1(back_end.name).leftJustified(12),
                        QCoreApplication::translate("backends", back_end.description))
            << Qt::endl;
    return kDone;
}

int runExport(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system to write (default: the file's only "
                                              "system); a diagram marks it."),
                                           tr("NAME"));
    const QCommandLineOption out_option({QStringLiteral("o"), QStringLiteral("out")},
                                        tr("The file (or, for a design, the folder) to write."),
                                        tr("OUT"));
    const QCommandLineOption patterns_option(
        {QStringLiteral("p"), QStringLiteral("patterns")},
        tr("The folder of the pattern files (default: %1).").arg(defaultPatternFolder()),
        tr("DIR"), defaultPatternFolder());
    const QCommandLineOption list_option(QStringLiteral("list"),
                                         tr("Lists the formats and writes nothing."));
    parser.addOptions({system_option, out_option, patterns_option, list_option});
    if (!parser.parse(arguments))
        return usage(parser.errorText(), err);
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(list_option))
        return positional.size() == 1 ? listFormats(out)
                                      : usage(tr("export --list takes nothing else."), err);
    if (positional.size() != 3 || parser.values(out_option).size() != 1
        || parser.values(system_option).size() > 1)
        return usage(tr("export takes a format, one model file, at most one --system and one -o."),
                     err);
    const backends::BackEnd *format = backends::find(positional.at(1));
    if (!format)
        return usage(tr("export writes one of: %1.").arg(formatNames()), err);
    const QString path = parser.value(out_option);
    const QString extension = QLatin1String(format->extension);
    if (!extension.isEmpty() && !path.endsWith(extension, Qt::CaseInsensitive))
        return usage(tr("export %1 writes a %2 file.").arg(QLatin1String(format->name), extension),
                     err);
    if (format->draws && !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        err << tr("A picture needs the application that export starts.") << Qt::endl;
        return kUsageError;
    }

    model_file::Reading reading = model_file::read(positional.at(2));
    if (!reading.model) {
        err << reading.error << Qt::endl;
        return kUsageError;
    }
    const Model &model = *reading.model;
    const SystemRequest *system = nullptr;
    if (format->reads == backends::Reads::System || parser.isSet(system_option)) {
        system = oneSystem(model, parser.values(system_option), positional.at(2), err);
        if (!system)
            return kUsageError;
    }
    const QString problem = format->write({model, system, parser.value(patterns_option)}, path);
    const QString shown_path = shown_text::shown(QDir::toNativeSeparators(path));
    if (!problem.isEmpty()) {
        err << (system ? tr("system %1: %2").arg(widen(system->name), problem) : problem)
            << Qt::endl;
        return kRefused;
    }
    out << (system ? tr("system %1: %2 written to %3")
                         .arg(widen(system->name), QLatin1String(format->name), shown_path)
                   : tr("%1 written to %2").arg(QLatin1String(format->name), shown_path))
        << Qt::endl;
    return kDone;
}

} // namespace

const Command exportCommand{
    "export", "FORMAT MODEL.json [--system NAME] -o OUT [--patterns DIR]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "writes the system (a diagram: the model) in any output\n"
                      "format by its name; export --list names them all"),
    CommandOptions::Own, runExport};

} // namespace cli
