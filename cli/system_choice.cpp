#include "cli/system_choice.h"

#include "model/shown_text.h"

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

} // namespace cli
