#include "cli/steady_state_command.h"

#include "analyse/steady_state.h"
#include "cli/analysis_support.h"
#include "cli/commands.h"
#include "cli/simulate_command.h"
#include "cli/system_choice.h"
#include "model/number_text.h"
#include "simulate/simulation.h"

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



QString complexText(const std::complex<double> &z)
{
    if (z.imag() == 0.0)
        return QString::fromStdString(roundTripText(z.real()));
    return QStringLiteral("%1%2%3i")
        .arg(QString::fromStdString(roundTripText(z.real())),
             z.imag() < 0.0 ? QStringLiteral("-") : QStringLiteral("+"),
             QString::fromStdString(roundTripText(std::abs(z.imag()))));
}

int steadyState(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption system_option({QStringLiteral("s"), QStringLiteral("system")},
                                           tr("The system (default: the file's only system)."),
                                           tr("NAME"));
    const QCommandLineOption starts_option(
        QStringLiteral("starts"),
        tr("Random starts besides the initial values, to find more than one state (default 0)."),
        tr("N"), QStringLiteral("0"));
    const QCommandLineOption seed_option(QStringLiteral("seed"),
                                         tr("The seed of the random starts (default 1)."),
                                         tr("S"), QStringLiteral("1"));
    const QCommandLineOption from_run_option(
        QStringLiteral("from-run"),
        tr("Start from the end of the system's run, drives at their last levels."));
    const QCommandLineOption csv_option(QStringLiteral("csv"),
                                        tr("The CSV file that receives the states."),
                                        tr("OUT.csv"));
    parser.addOptions({system_option, starts_option, seed_option, from_run_option, csv_option});
    if (!parser.parse(arguments))
        return analysisUsage(parser.errorText(), usageLine(steadyStateCommand), err);
    if (parser.positionalArguments().size() != 2 || parser.values(system_option).size() > 1)
        return analysisUsage(tr("steady-state takes one model file and at most one --system."),
                             usageLine(steadyStateCommand), err);
    bool ok_starts = false, ok_seed = false;
    const int starts = parser.value(starts_option).toInt(&ok_starts);
    const qulonglong seed = parser.value(seed_option).toULongLong(&ok_seed);
    if (!ok_starts || starts < 0 || starts > 100000)
        return analysisUsage(tr("--starts takes a whole number from 0 to 100000."),
                             usageLine(steadyStateCommand), err);
    if (!ok_seed)
        return analysisUsage(tr("--seed takes a whole number of 0 or more."),
                             usageLine(steadyStateCommand), err);

    NetworkToRun run = networkToRun(parser.positionalArguments().at(1),
                                    parser.value(system_option), false, err);
    if (run.status != kDone)
        return run.status;
    const QString &system = run.system;
    kinetics::Network network = run.network;
    const InterruptCatcher catcher;

    if (parser.isSet(from_run_option)) {
        simulate::Options options;
        options.cancel = &InterruptCatcher::flag();
        const simulate::Outcome ran = simulate::run(network, options);
        if (ran.status == simulate::Outcome::Status::Cancelled)
            return interruptedRun(system, err);
        if (!ran.finished()) {
            err << tr("system %1: %2").arg(system, ran.message) << Qt::endl;
            return kRefused;
        }
        const std::size_t last = ran.table.rowCount() - 1;
        for (std::size_t i = 0; i < network.states.size(); ++i) {
            const auto column = ran.table.column(network.states[i].name);
            if (!column)
                continue;
            const double value = ran.table.at(last, *column);
            if (network.states[i].kind == kinetics::StateKind::Driven) {
                // The drive's last level, held.
                network.states[i].kind = kinetics::StateKind::Held;
                network.states[i].drive = -1;
            }
            network.states[i].initial = value;
        }
    }

    analyse::SteadyOptions options;
    options.random_starts = starts;
    options.seed = seed;
    options.cancel = &InterruptCatcher::flag();
    const analyse::SteadyOutcome found = analyse::findSteadyStates(network, options);
    if (found.status == analyse::SteadyOutcome::Status::Cancelled || InterruptCatcher::flag())
        return interruptedRun(system, err);
    if (found.status == analyse::SteadyOutcome::Status::NotFound) {
        err << tr("system %1: %2").arg(system, found.message) << Qt::endl;
        return kRefused;
    }

    QString error;
    const std::vector<std::size_t> shown = readoutStates(network, {}, &error);
    out << tr("system %1: %n steady state(s)", int(found.states.size())).arg(system);
    if (found.conserved > 0)
        out << tr(", %n conserved total(s) held", int(found.conserved));
    out << Qt::endl;
    QByteArray table = "state,stability,leading_real,leading_imag";
    for (std::size_t s : shown)
        table += ',' + QByteArray::fromStdString(network.states[s].name);
    table += '\n';
    for (std::size_t k = 0; k < found.states.size(); ++k) {
        const analyse::SteadyState &state = found.states[k];
        const std::complex<double> lead =
            state.eigenvalues.empty() ? std::complex<double>() : state.eigenvalues.front();
        out << tr("  %1. %2, leading eigenvalue %3:")
                   .arg(k + 1)
                   .arg(QLatin1String(analyse::stabilityName(state.stability)),
                        complexText(lead));
        for (std::size_t s : shown)
            out << ' ' << shown_text::shownUtf8(network.states[s].name) << '='
                << QString::fromStdString(roundTripText(state.values[s]));
        out << Qt::endl;
        table += QByteArray::number(qulonglong(k + 1)) + ','
                 + analyse::stabilityName(state.stability) + ',' + tableNumber(lead.real())
                 + ',' + tableNumber(lead.imag());
        for (std::size_t s : shown)
            table += ',' + tableNumber(state.values[s]);
        table += '\n';
    }
    std::vector<PendingFile> files;
    if (parser.isSet(csv_option)) {
        if (InterruptCatcher::flag())
            return interruptedRun(system, err);
        const QString path = parser.value(csv_option);
        const QString done = tr("system %1: steady states written to %2")
                                 .arg(system, shown_text::shown(QDir::toNativeSeparators(path)));
        if (const QString problem = pendTable(path, table, done, files); !problem.isEmpty())
            return failedWrite(system, problem, err);
    }
    return commitFiles(system, files, out, err);
}

} // namespace

const Command steadyStateCommand{
    "steady-state",
    "MODEL.json [--system NAME] [--starts N] [--seed S] [--from-run] "
    "[--csv OUT.csv]",
    QT_TRANSLATE_NOOP("tolvane-cli",
                      "finds the system's steady states from its initial values\n"
                      "(or the end of its run) and random starts, with the\n"
                      "stability each one's eigenvalues give"),
    CommandOptions::Own, steadyState};

} // namespace cli
