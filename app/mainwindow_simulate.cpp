#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "dialogs/message_boxes.h"
#include "kinetics/model_network.h"
#include "app/manager.h"
#include "model/system_request.h"

#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

const char *const kSimulationTitle = QT_TRANSLATE_NOOP("MainWindow", "Simulation");

} // namespace

void MainWindow::createSimulationMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Simulation"));
    QAction *saved = menu->addAction(tr("Simulate Saved &System..."));
    saved->setObjectName(QStringLiteral("simulateSavedSystemAction"));
    saved->setStatusTip(tr("Plot the dynamics of a system the model remembers"));
    connect(saved, &QAction::triggered, this, &MainWindow::simulateSavedSystem);
}

void MainWindow::simulateSavedSystem()
{
    if (!manager || manager->model().systems().empty()) {
        showInformation(this, tr(kSimulationTitle), tr("The model remembers no system yet."));
        return;
    }
    QStringList names;
    for (const SystemRequest &request : manager->model().systems())
        names << widen(request.name);
    bool chosen = false;
    const QString name = QInputDialog::getItem(this, tr(kSimulationTitle), tr("System:"), names,
                                               0, false, &chosen);
    if (!chosen)
        return;
    // The model may have changed while the list was open; take the request now.
    const SystemRequest *request = manager ? manager->model().findSystem(narrow(name)) : nullptr;
    if (request)
        simulateSystem(*request);
}

void MainWindow::simulateSystem(const SystemRequest &request)
{
    if (!manager)
        return;
    kinetics::BuildResult built = kinetics::networkOf(manager->model(), request);
    if (!built.ok()) {
        showWarning(this, tr(kSimulationTitle),
                    tr("System %1 cannot be simulated: %2").arg(widen(request.name), built.error));
        return;
    }
    // From the system dialog, the plot is the dialog's window, so that it
    // takes input while the dialog stays open.
    QWidget *owner = dialog && dialog->isVisible() ? static_cast<QWidget *>(dialog) : this;
    if (LazyParts *parts = partsOrWarn(tr(kSimulationTitle)))
        parts->openPlot(widen(request.name), std::move(built.network), owner);
}
