#include "cli/diagram_command.h"

#include "cli/commands.h"
#include "cli/system_choice.h"
#include "backends/registry.h"
#include "diagram/diagram_scene.h"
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
    err << shown_text::shown(problem) << Qt::endl << usageLine(diagramCommand) << Qt::endl;
    return kUsageError;
}

int drawDiagram(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption system_option(
        {QStringLiteral("s"), QStringLiteral("system")},
        tr("The system to mark: its reactions and driven species (default: none)."), tr("NAME"));
    const QCommandLineOption out_option({QStringLiteral("o"), QStringLiteral("out")},
                                        tr("The picture to write, .svg or .png."),
                                        tr("OUT.svg"));
    parser.addOptions({system_option, out_option});
    if (!parser.parse(arguments))
        return usage(parser.errorText(), err);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2 || parser.values(out_option).size() != 1
        || parser.values(system_option).size() > 1)
        return usage(tr("diagram takes one model file, at most one --system and one -o."), err);
    const QString path = parser.value(out_option);
    if (!diagram::isPicturePath(path))
        return usage(tr("diagram writes a .svg or a .png file."), err);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        err << tr("A picture needs the application that diagram starts.") << Qt::endl;
        return kUsageError;
    }

    model_file::Reading reading = model_file::read(positional.at(1));
    if (!reading.model) {
        err << reading.error << Qt::endl;
        return kUsageError;
    }
    const Model &model = *reading.model;
    const SystemRequest *marked = nullptr;
    if (parser.isSet(system_option)) {
        marked = oneSystem(model, parser.values(system_option), positional.at(1), err);
        if (!marked)
            return kUsageError;
    }
    const backends::Subject subject{model, marked, {}};
    const QString problem = backends::find(u"diagram-svg")->write(subject, path);
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return kRefused;
    }
    out << tr("diagram written to %1").arg(shown_text::shown(QDir::toNativeSeparators(path)))
        << Qt::endl;
    return kDone;
}

} // namespace

const Command diagramCommand{
    "diagram", "MODEL.json [--system NAME] -o OUT.svg|OUT.png",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "draws the model's regulation network, marking the\n"
                      "system's reactions and driven species when one is named"),
    CommandOptions::Own, drawDiagram};

} // namespace cli
