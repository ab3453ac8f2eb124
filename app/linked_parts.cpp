#include "app/linked_parts.h"

#include "backends/registry.h"
#include "engines/ngspice_engine.h"
#include "engines/registry.h"
#include "plot/plot_window.h"
#include "dialogs/ensemble_dialog.h"
#include "dialogs/scan_dialog.h"
#include "dialogs/sensitivity_dialog.h"
#include "dialogs/steady_state_dialog.h"
#include "diagram/graphviz_layout.h"
#include "io/model_file.h"
#include "io/sbml_import.h"
#include "model/narrow_string.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <string_view>

namespace {

// The model the window handed over, as it was written.
const char *const kHandedOverLabel = QT_TRANSLATE_NOOP("LinkedParts", "the current model");
const char *const kNoSuchBackEnd = QT_TRANSLATE_NOOP("LinkedParts", "No output format is named %1.");
const char *const kNoSuchEngine = QT_TRANSLATE_NOOP("LinkedParts", "No simulator is named %1.");
const char *const kNoSuchSystem = QT_TRANSLATE_NOOP("LinkedParts", "The model has no system %1.");
const char *const kSystemNeeded = QT_TRANSLATE_NOOP("LinkedParts", "%1 writes one system; none is named.");

} // namespace

std::vector<BackEndEntry> LinkedParts::backEnds() const
{
    std::vector<BackEndEntry> entries;
    for (const backends::BackEnd &back_end : backends::all())
        entries.push_back({QLatin1String(back_end.name),
                           QCoreApplication::translate("backends", back_end.description),
                           QLatin1String(back_end.extension),
                           back_end.reads == backends::Reads::System});
    return entries;
}

namespace {

// The back end's work on the model the window handed over, all but a
// picture's drawing; runs on a thread of the pool.
backends::Prepared exportOffThread(const backends::BackEnd &back_end, const QByteArray &model_text,
                                   const QString &system, const QString &path,
                                   const QString &patterns)
{
    const model_file::Reading reading = model_file::parse(
        model_text, QCoreApplication::translate("LinkedParts", kHandedOverLabel));
    if (!reading.model)
        return {reading.error, {}};
    const SystemRequest *chosen = nullptr;
    if (!system.isEmpty()) {
        chosen = reading.model->findSystem(narrow(system));
        if (!chosen)
            return {QCoreApplication::translate("LinkedParts", kNoSuchSystem).arg(system), {}};
    } else if (back_end.reads == backends::Reads::System) {
        return {QCoreApplication::translate("LinkedParts", kSystemNeeded)
                    .arg(QLatin1String(back_end.name)),
                {}};
    }
    const backends::Subject subject{*reading.model, chosen, patterns};
    if (back_end.prepare)
        return back_end.prepare(subject);
    return {back_end.write(subject, path), {}};
}

} // namespace

QFuture<QString> LinkedParts::exportModel(const QString &name, const QByteArray &model_text,
                                          const QString &system, const QString &path,
                                          const QString &patterns) const
{
    const backends::BackEnd *back_end = backends::find(name);
    if (!back_end)
        return QtFuture::makeReadyFuture(
            QCoreApplication::translate("LinkedParts", kNoSuchBackEnd).arg(name));
    // The registry's entries live as long as the program.
    return QtConcurrent::run(exportOffThread, std::cref(*back_end), model_text, system, path,
                             patterns)
        .then(QCoreApplication::instance(), [path](const backends::Prepared &prepared) {
            // A picture is drawn on the GUI thread, which runs this.
            return prepared.draw ? prepared.draw(path) : prepared.error;
        });
}

SbmlReading LinkedParts::importSbml(const QString &path) const
{
    sbml_import::Import imported = sbml_import::read(path);
    SbmlReading reading;
    if (!imported.ok()) {
        reading.error = imported.error;
        return reading;
    }
    reading.model_text = model_file::text(*imported.model);
    reading.report = imported.report.text();
    if (!imported.report.isEmpty())
        reading.left_out = reading.report;
    return reading;
}

QWidget *LinkedParts::openPlot(const QString &engine, const QString &system,
                               kinetics::Network network, QWidget *parent, QString *error) const
{
    const engines::Engine *chosen = engines::find(engine.toStdString());
    if (!chosen) {
        if (error)
            *error = QCoreApplication::translate("LinkedParts", kNoSuchEngine).arg(engine);
        return nullptr;
    }
    auto *plot = new PlotWindow(system, parent);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->show();
    // ngspice's lines are shown over the preview's, which they are checked against.
    if (chosen->name == std::string_view(engines::kNgspice))
        plot->simulateWithNgspice(std::move(network));
    else
        plot->simulateWith(*chosen, std::move(network));
    return plot;
}

diagram::Layout LinkedParts::layOutDiagram(const diagram::Graph &graph,
                                           const std::vector<QSizeF> &sizes) const
{
    return diagram::layOut(graph, sizes);
}

QWidget *LinkedParts::openAnalysis(Analysis analysis, const QString &system,
                                   kinetics::Network network, QWidget *parent) const
{
    AnalysisDialog *dialog = nullptr;
    switch (analysis) {
    case Analysis::SteadyState:
        dialog = new SteadyStateDialog(system, std::move(network), parent);
        break;
    case Analysis::Scan:
        dialog = new ScanDialog(system, std::move(network), parent);
        break;
    case Analysis::Ensemble:
        dialog = new EnsembleDialog(system, std::move(network), parent);
        break;
    case Analysis::Sensitivity:
        dialog = new SensitivityDialog(system, std::move(network), parent);
        break;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}
