#include "cli/import_sbml_command.h"

#include "cli/commands.h"
#include "io/model_file.h"
#include "io/sbml_import.h"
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
    err << shown_text::shown(problem) << Qt::endl << usageLine(importSbmlCommand) << Qt::endl;
    return kUsageError;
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

const Command importSbmlCommand{
    "import-sbml", "IN.xml -o MODEL.json [--partial]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "reads SBML Level 2 or 3 into a model file; what cannot be\n"
                      "imported is listed, and nothing is written without --partial"),
    CommandOptions::Own, importSbml};

} // namespace cli
