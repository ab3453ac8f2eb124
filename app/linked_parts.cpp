#include "app/linked_parts.h"

#include "plot/plot_window.h"
#include "dialogs/ensemble_dialog.h"
#include "dialogs/scan_dialog.h"
#include "dialogs/sensitivity_dialog.h"
#include "dialogs/steady_state_dialog.h"
#include "diagram/graphviz_layout.h"
#include "io/model_file.h"
#include "io/sbml_export.h"
#include "io/sbml_import.h"
#include "model/narrow_string.h"

#include <QCoreApplication>

namespace {

// The model the window handed over, as it was written.
const char *const kHandedOverLabel = QT_TRANSLATE_NOOP("LinkedParts", "the current model");

} // namespace

QString LinkedParts::exportSbml(const QByteArray &model_text, const QString &system,
                                const QString &path) const
{
    const model_file::Reading reading = model_file::parse(
        model_text, QCoreApplication::translate("LinkedParts", kHandedOverLabel));
    if (!reading.model)
        return reading.error;
    return sbml_export::save(*reading.model, narrow(system), path);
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

QWidget *LinkedParts::openPlot(const QString &system, kinetics::Network network,
                               QWidget *parent) const
{
    auto *plot = new PlotWindow(system, parent);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->show();
    plot->simulate(std::move(network));
    return plot;
}

diagram::Layout LinkedParts::layOutDiagram(const diagram::Graph &graph,
                                           const std::vector<QSizeF> &sizes) const
{
    return diagram::layOut(graph, sizes);
}

QWidget *LinkedParts::openNgspicePlot(const QString &system, kinetics::Network network,
                                      QWidget *parent) const
{
    auto *plot = new PlotWindow(system, parent);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot->show();
    plot->simulateWithNgspice(std::move(network));
    return plot;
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
