#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "app/manager.h"
#include "app/saved_system_choice.h"
#include "dialogs/message_boxes.h"
#include "kinetics/model_network.h"
#include "model/system_request.h"

#include <QMenu>
#include <QMenuBar>

namespace {

using Analysis = LazyParts::Analysis;

const char *const kAnalysisTitle = QT_TRANSLATE_NOOP("MainWindow", "Analysis");

const struct
{
    Analysis analysis;
    const char *object_name;
    const char *text;
    const char *tip;
} kAnalyses[] = {
    {Analysis::SteadyState, "steadyStateAction", QT_TRANSLATE_NOOP("MainWindow", "&Steady States..."),
     QT_TRANSLATE_NOOP("MainWindow", "Where a remembered system comes to rest, and whether it stays")},
    {Analysis::Scan, "scanAction", QT_TRANSLATE_NOOP("MainWindow", "S&can..."),
     QT_TRANSLATE_NOOP("MainWindow", "A readout of a remembered system over a grid of one or two "
                                     "settings")},
    {Analysis::Ensemble, "ensembleAction", QT_TRANSLATE_NOOP("MainWindow", "Stochastic &Ensemble..."),
     QT_TRANSLATE_NOOP("MainWindow", "Many stochastic runs of a remembered system: mean, bands "
                                     "and a histogram")},
    {Analysis::Sensitivity, "sensitivityAction", QT_TRANSLATE_NOOP("MainWindow", "Se&nsitivities..."),
     QT_TRANSLATE_NOOP("MainWindow", "How a remembered system's species move with its constants")},
};

} // namespace

void MainWindow::createAnalysisMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Analyse"));
    for (const auto &entry : kAnalyses) {
        QAction *action = menu->addAction(tr(entry.text));
        action->setObjectName(QLatin1String(entry.object_name));
        action->setStatusTip(tr(entry.tip));
        connect(action, &QAction::triggered, this,
                [this, analysis = entry.analysis] { openAnalysisOfSavedSystem(int(analysis)); });
    }
}

void MainWindow::openAnalysisOfSavedSystem(int analysis)
{
    const SystemRequest *request = pickSavedSystem(this, manager, tr(kAnalysisTitle));
    if (!request)
        return;
    kinetics::BuildResult built = kinetics::networkOf(manager->model(), *request);
    if (!built.ok()) {
        showWarning(this, tr(kAnalysisTitle),
                    tr("System %1 cannot be analysed: %2").arg(widen(request->name), built.error));
        return;
    }
    LazyParts *parts = partsOrWarn(tr(kAnalysisTitle));
    if (!parts)
        return;
    parts->openAnalysis(Analysis(analysis), widen(request->name), std::move(built.network), this);
}
