#include "cli/sensitivity_command.h"

#include "analyse/sensitivity.h"
#include "cli/analysis_support.h"
#include "cli/commands.h"
#include "cli/simulate_command.h"
#include "cli/system_choice.h"
#include "model/number_text.h"
#include "plot/analysis_pictures.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tolvane-cli", text, nullptr, n);
}



int sensitivity(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system (default: the file's only system)."),
                                           tr("NAME"));
    const QCommandLineOption constant_option(
        QStringLiteral("constant"),
        tr("A constant to vary, REACTION:CONSTANT (default: every constant of the laws)."),
        tr("REACTION:CONSTANT"));
    const QCommandLineOption species_option(
        QStringLiteral("species"), tr("A species to follow (default: every species)."),
        tr("NAME"));
    const QCommandLineOption csv_option(QStringLiteral("csv"),
                                        tr("The CSV file that receives the sensitivities."),
                                        tr("OUT.csv"));
    const QCommandLineOption png_option(
        QStringLiteral("png"),
        tr("The PNG file that receives the first species' scaled sensitivities over time."),
        tr("OUT.png"));
    parser.addOptions({system_option, constant_option, species_option, csv_option, png_option});
    const QString usage = usageLine(sensitivityCommand);
    if (!parser.parse(arguments))
        return analysisUsage(parser.errorText(), usage, err);
    if (parser.positionalArguments().size() != 2 || parser.values(system_option).size() > 1
        || !parser.isSet(csv_option))
        return analysisUsage(
            tr("sensitivity takes one model file, at most one --system and --csv."), usage, err);

    NetworkToRun run = networkToRun(parser.positionalArguments().at(1),
                                    parser.value(system_option), parser.isSet(png_option), err);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    const kinetics::Network &network = run.network;
    QString error;
    analyse::SensitivityOptions options;
    for (const QString &name : parser.values(constant_option)) {
        const analyse::Setting setting = analyse::settingOf(network, name.toStdString(), &error);
        if (error.isEmpty() && setting.kind != analyse::Setting::Kind::Constant)
            error = tr("%1 is not a reaction's constant.").arg(shown_text::shown(name));
        if (!error.isEmpty())
            break;
        options.constants.push_back(setting);
    }
    const std::vector<std::size_t> shown =
        error.isEmpty() ? readoutStates(network, parser.values(species_option), &error)
                        : std::vector<std::size_t>();
    if (!error.isEmpty()) {
        err << tr("system %1: %2").arg(system, error) << Qt::endl;
        return kRefused;
    }

    const InterruptCatcher catcher;
    options.cancel = &InterruptCatcher::flag();
    const analyse::SensitivityOutcome found = analyse::sensitivities(network, options);
    if (found.status == analyse::SensitivityOutcome::Status::Cancelled || InterruptCatcher::flag())
        return interruptedRun(system, err);
    if (found.status != analyse::SensitivityOutcome::Status::Finished) {
        err << tr("system %1: %2").arg(system, found.message) << Qt::endl;
        return kRefused;
    }
    // One row per time, species and constant: the sensitivity and the same
    // scaled by the constant over the species' level (empty where it is 0).
    QByteArray table = "time,species,constant,sensitivity,scaled\n";
    std::vector<double> values;
    for (const analyse::Setting &s : found.constants)
        values.push_back(analyse::currentValue(network, s));
    for (std::size_t t = 0; t < found.times.size(); ++t)
        for (std::size_t s : shown) {
            const double level = found.trajectory[t * found.states + s];
            for (std::size_t j = 0; j < found.constants.size(); ++j) {
                const double d = found.at(t, s, j);
                table += tableNumber(found.times[t]) + ','
                         + QByteArray::fromStdString(network.states[s].name) + ','
                         + QByteArray::fromStdString(found.constants[j].label()) + ','
                         + tableNumber(d) + ','
                         + (level != 0.0 ? tableNumber(d * values[j] / level) : QByteArray())
                         + '\n';
            }
        }
    const QString path = parser.value(csv_option);
    const QString done = tr("system %1: sensitivities to %n constant(s) written to %2",
                            int(found.constants.size()))
                             .arg(system, shown_text::shown(QDir::toNativeSeparators(path)));
    std::vector<PendingFile> files;
    QString problem = pendTable(path, table, done, files);
    if (problem.isEmpty() && parser.isSet(png_option) && !shown.empty())
        problem = pendPicture(
            system,
            plot::chartPng(plot::curveChart(plot::sensitivityCurves(system, network, found,
                                                                    shown.front(), true)),
                           plot::kPictureSize),
            parser.value(png_option), files);
    if (!problem.isEmpty())
        return failedWrite(system, problem, err);
    return commitFiles(system, files, out, err);
}

} // namespace

const Command sensitivityCommand{
    "sensitivity",
    "MODEL.json [--system NAME] "
                           "[--constant REACTION:CONSTANT]... [--species NAME]... --csv OUT.csv [--png OUT.png]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "writes how each species moves with each constant over\n"
                      "the run (CVODES forward sensitivities)"),
    CommandOptions::Own, sensitivity};

} // namespace cli
