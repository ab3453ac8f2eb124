#include "cli/export_sbml_command.h"

#include "backends/registry.h"

#include "cli/commands.h"
#include "cli/system_choice.h"
#include "io/model_file.h"
#include "model/shown_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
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
    err << shown_text::shown(problem) << Qt::endl << usageLine(exportSbmlCommand) << Qt::endl;
    return kUsageError;
}

int exportSbml(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system to export (default: the file's only "
                                              "system)."),
                                           tr("NAME"));
    const QCommandLineOption out_option({QStringLiteral("o"), QStringLiteral("out")},
                                        tr("The SBML file to write."), tr("OUT.xml"));
    parser.addOptions({system_option, out_option});
    if (!parser.parse(arguments))
        return usage(parser.errorText(), err);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2 || !parser.isSet(out_option)
        || parser.values(system_option).size() > 1)
        return usage(tr("export-sbml takes one model file, at most one --system and one -o."),
                     err);

    model_file::Reading reading = model_file::read(positional.at(1));
    if (!reading.model) {
        err << reading.error << Qt::endl;
        return kUsageError;
    }
    const SystemRequest *request =
        oneSystem(*reading.model, parser.values(system_option), positional.at(1), err);
    if (!request)
        return kUsageError;
    const QString system = widen(request->name);
    const QString path = parser.value(out_option);
    const QString problem =
        backends::find(u"sbml")->write({*reading.model, request, {}}, path);
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return kRefused;
    }
    out << tr("system %1 written to %2")
               .arg(shown_text::shown(system), shown_text::shown(QDir::toNativeSeparators(path)))
        << Qt::endl;
    return kDone;
}

} // namespace

const Command exportSbmlCommand{
    "export-sbml", "MODEL.json [--system NAME] -o OUT.xml",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "writes one system (the file's only one when no --system\n"
                      "is given) as SBML Level 3 Version 2"),
    CommandOptions::Own, exportSbml};

} // namespace cli
