#include "cli/analysis_support.h"

#include "cli/commands.h"
#include "cli/simulate_command.h"
#include "io/whole_file.h"
#include "model/number_text.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>

namespace cli {

std::vector<std::size_t> readoutStates(const kinetics::Network &network, const QStringList &names,
                                       QString *error)
{
    std::vector<std::size_t> states;
    if (names.isEmpty()) {
        for (std::size_t i = 0; i < network.states.size(); ++i)
            if (!network.states[i].messenger)
                states.push_back(i);
        return states;
    }
    for (const QString &name : names) {
        const auto state = network.stateIndex(name.toStdString());
        if (!state) {
            *error = QCoreApplication::translate("tolvane-cli",
                                                 "The system has no species %1 to read out.")
                         .arg(shown_text::shown(name));
            return {};
        }
        if (std::find(states.begin(), states.end(), *state) == states.end())
            states.push_back(*state);
    }
    return states;
}

QString pendTable(const QString &path, const QByteArray &table, const QString &done,
                  std::vector<PendingFile> &files)
{
    const auto writer = std::make_shared<whole_file::Writer>(path);
    if (QString problem = writer->open(); !problem.isEmpty())
        return problem;
    writer->write(table);
    files.push_back({path, done, [writer] { return writer->commit(); }});
    return {};
}

int analysisUsage(const QString &problem, const QString &usage, QTextStream &err)
{
    err << shown_text::shown(problem) << Qt::endl << usage << Qt::endl;
    return kUsageError;
}

} // namespace cli
