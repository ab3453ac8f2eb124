#include "cli/sbml_commands.h"

#include "cli/commands.h"
#include "cli/system_choice.h"
#include "io/model_file.h"
#include "io/sbml_export.h"
#include "io/sbml_import.h"
#include "model/shown_text.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

const char *const kExportSbml = "export-sbml";
const char *const kImportSbml = "import-sbml";

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

int usage(const QString &problem, QTextStream &err)
{
    err << shown_text::shown(problem) << Qt::endl
        << tr("Usage: %1 export-sbml MODEL.json [--system NAME] -o OUT.xml\n"
              "       %1 import-sbml IN.xml -o MODEL.json [--partial]")
               .arg(QCoreApplication::applicationName())
        << Qt::endl;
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
    const QString problem = sbml_export::save(*reading.model, request->name, path);
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return kRefused;
    }
    out << tr("system %1 written to %2")
               .arg(shown_text::shown(system), shown_text::shown(QDir::toNativeSeparators(path)))
        << Qt::endl;
    return kDone;
}

// Writes the model only when nothing was left out, or when --partial
// accepts what the report on `err` lists.
int importSbml(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption out_option({QStringLiteral("o"), QStringLiteral("out")},
                                        tr("The model file to write."), tr("MODEL.json"));
    const QCommandLineOption partial_option(
        QStringLiteral("partial"), tr("Write the model even when the report leaves parts out."));
    parser.addOptions({out_option, partial_option});
    if (!parser.parse(arguments))
        return usage(parser.errorText(), err);
    if (parser.positionalArguments().size() != 2 || parser.values(out_option).size() != 1)
        return usage(tr("import-sbml takes one SBML file and one -o."), err);

    const sbml_import::Import imported = sbml_import::read(parser.positionalArguments().at(1));
    if (!imported.ok()) {
        err << imported.error << Qt::endl;
        return kUsageError;
    }
    // The same report the window shows; only what is left out needs --partial.
    const QString report = imported.report.text();
    if (!report.isEmpty())
        err << report << Qt::endl;
    if (!imported.report.isEmpty()) {
        if (!parser.isSet(partial_option)) {
            err << tr("Nothing written; give --partial to import the rest.") << Qt::endl;
            return kRefused;
        }
    }
    const QString path = parser.value(out_option);
    const QString problem = model_file::save(*imported.model, path);
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return kRefused;
    }
    out << tr("model written to %1").arg(shown_text::shown(QDir::toNativeSeparators(path)))
        << Qt::endl;
    return kDone;
}

} // namespace

std::optional<int> runSbmlCommand(const QStringList &arguments, QTextStream &out,
                                  QTextStream &err)
{
    if (arguments.value(1) == QLatin1String(kExportSbml))
        return exportSbml(arguments, out, err);
    if (arguments.value(1) == QLatin1String(kImportSbml))
        return importSbml(arguments, out, err);
    return std::nullopt;
}

} // namespace cli
