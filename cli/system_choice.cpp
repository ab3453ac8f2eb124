#include "cli/system_choice.h"

#include "cli/drive_option.h"

#include "cli/commands.h"
#include "io/model_file.h"
#include "kinetics/model_network.h"
#include "model/shown_text.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tolvane-cli", text, nullptr, n);
}

QString systemNames(const Model &model)
{
    QStringList names;
    for (const SystemRequest &request : model.systems())
        names << widen(request.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

const SystemRequest *oneSystem(const Model &model, const QStringList &named,
                               const QString &model_path, QTextStream &err)
{
    const QString file = shown_text::shown(QDir::toNativeSeparators(model_path));
    const std::size_t count = model.systems().size();
    if (named.size() > 1) {
        err << tr("Name one system with --system; %1 holds: %2").arg(file, systemNames(model))
            << Qt::endl;
        return nullptr;
    }
    if (named.isEmpty()) {
        if (count == 1)
            return &model.systems().front();
        if (count == 0)
            err << tr("%1 holds no system").arg(file) << Qt::endl;
        else
            err << tr("%1 holds %n systems; name one with --system: %2", int(count))
                       .arg(file, systemNames(model))
                << Qt::endl;
        return nullptr;
    }
    const QString &name = named.first();
    const SystemRequest *request = model.findSystem(narrow(name));
    if (request && widen(narrow(name)) == name)
        return request;
    err << tr("%1 holds no system named \"%2\"").arg(file, shown_text::shown(name));
    if (count > 0)
        err << tr("; it holds: %1").arg(systemNames(model));
    err << Qt::endl;
    return nullptr;
}

NetworkToRun networkToRun(const QString &model_path, const QString &system, bool picture,
                          QTextStream &err, const QStringList &drives)
{
    NetworkToRun run;
    if (picture && !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        err << tr("A picture needs the application that --png starts.") << Qt::endl;
        run.status = kUsageError;
        return run;
    }
    const model_file::Reading reading = model_file::read(model_path);
    if (!reading.model) {
        err << reading.error << Qt::endl;
        run.status = kUsageError;
        return run;
    }
    const QStringList named = system.isEmpty() ? QStringList() : QStringList{system};
    const SystemRequest *request = oneSystem(*reading.model, named, model_path, err);
    if (!request) {
        run.status = kUsageError;
        return run;
    }
    run.system = widen(request->name);
    run.system_name = request->name;
    SystemRequest driven = *request;
    if (const QString problem = applyDrives(driven, drives); !problem.isEmpty()) {
        err << problem << Qt::endl;
        run.status = kUsageError;
        return run;
    }
    kinetics::BuildResult built = kinetics::networkOf(*reading.model, driven);
    if (!built.ok()) {
        err << tr("system %1: %2").arg(run.system, built.error) << Qt::endl;
        run.status = kRefused;
        return run;
    }
    run.network = std::move(built.network);
    run.status = kDone;
    return run;
}

} // namespace cli
