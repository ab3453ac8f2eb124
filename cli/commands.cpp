#include "cli/commands.h"

#include "cli/system_generation.h"
#include "generate/paths.h"
#include "generate/pattern_location.h"
#include "generate/publish_journal.h"
#include "generate/system_creation.h"
#include "io/model_file.h"
#include "model/shown_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace cli {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("tolvane-cli", text);
}

std::optional<Model> readModel(const QString &path, QTextStream &err)
{
    model_file::Reading reading = model_file::read(path);
    if (!reading.model)
        err << reading.error << Qt::endl;
    return std::move(reading.model);
}

void reportRefusal(const SystemRequest &request, const std::vector<string> &reasons,
                   QTextStream &err)
{
    for (const string &reason : reasons)
        err << tr("system %1: %2").arg(widen(request.name), widen(reason)) << Qt::endl;
}

// The requests of the systems named, in the order named, each once; empty
// with the reason on `err` when one is not in the model.
std::optional<std::vector<SystemRequest>> chosenSystems(const Model &model,
                                                        const QStringList &names,
                                                        const QString &model_path,
                                                        QTextStream &err)
{
    if (names.isEmpty())
        return model.systems();
    std::vector<SystemRequest> chosen;
    QStringList taken;
    for (const QString &name : names) {
        if (taken.contains(name))
            continue;
        const SystemRequest *request = model.findSystem(narrow(name));
        if (!request || widen(narrow(name)) != name) {
            err << tr("%1 holds no system named \"%2\"")
                       .arg(shown_text::shown(QDir::toNativeSeparators(model_path)),
                            shown_text::shown(name))
                << Qt::endl;
            return std::nullopt;
        }
        chosen.push_back(*request);
        taken << name;
    }
    return chosen;
}

} // namespace

QString defaultOutputFolder()
{
    return QLatin1String(paths::kGeneratedDir);
}

// As for the window: the working directory's pattern_files, then the
// installed ones; when neither exists, the first, so the refusal names it.
QString defaultPatternFolder()
{
    const PatternLocation found = locatePatternFolder();
    return found.found() ? found.folder : QLatin1String(paths::kPatternDir);
}

ExitStatus generate(const GenerateOptions &options, QTextStream &out, QTextStream &err)
{
    repairOutputFolder(QFile::encodeName(options.output).toStdString());
    const std::optional<Model> model = readModel(options.model_path, err);
    if (!model)
        return kUsageError;
    const auto systems = chosenSystems(*model, options.systems, options.model_path, err);
    if (!systems)
        return kUsageError;
    if (systems->empty()) {
        err << tr("%1 holds no system to generate")
                   .arg(shown_text::shown(QDir::toNativeSeparators(options.model_path)))
            << Qt::endl;
        return kRefused;
    }
    ExitStatus status = kDone;
    for (const SystemRequest &request : *systems) {
        const CreationResult result =
            generateSystem(*model, request, options.output, options.patterns);
        if (result.written) {
            out << tr("system %1 written to %2")
                       .arg(widen(request.name),
                            shown_text::shown(QDir::toNativeSeparators(options.output)))
                << Qt::endl;
            continue;
        }
        // The reasons name the files that failed; a full disk, once.
        std::vector<string> reasons = result.reasons;
        if (reasons.empty())
            reasons.push_back("not every file could be written");
        reportRefusal(request, reasons, err);
        status = kRefused;
    }
    return status;
}

ExitStatus check(const QString &model_path, QTextStream &out, QTextStream &err)
{
    const std::optional<Model> model = readModel(model_path, err);
    if (!model)
        return kUsageError;
    ExitStatus status = kDone;
    for (const SystemRequest &request : model->systems()) {
        const std::vector<string> reasons = checkSystem(*model, request);
        if (reasons.empty()) {
            out << tr("system %1 can be generated").arg(widen(request.name)) << Qt::endl;
            continue;
        }
        reportRefusal(request, reasons, err);
        status = kRefused;
    }
    out << tr("%1: %2 species, %3 reactions, %4 systems checked")
               .arg(shown_text::shown(QDir::toNativeSeparators(model_path)))
               .arg(model->speciesStore().size())
               .arg(model->reactionStore().size())
               .arg(model->systems().size())
        << Qt::endl;
    return status;
}

} // namespace cli
