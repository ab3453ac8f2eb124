#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "app/saved_system_choice.h"
#include "dialogs/message_boxes.h"
#include "kinetics/model_network.h"
#include "app/manager.h"
#include "model/system_request.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

const char *const kSimulationTitle = QT_TRANSLATE_NOOP("MainWindow", "Simulation");
// The engines the menu offers, as their registry (engines/) names them.
const QString kPreviewEngine = QStringLiteral("preview");
const QString kNgspiceEngine = QStringLiteral("ngspice");

} // namespace

void MainWindow::createSimulationMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("&Simulation"));
    QAction *saved = menu->addAction(tr("Simulate Saved &System..."));
    saved->setObjectName(QStringLiteral("simulateSavedSystemAction"));
    saved->setStatusTip(tr("Plot the dynamics of a system the model remembers"));
    connect(saved, &QAction::triggered, this, &MainWindow::simulateSavedSystem);
    QAction *spiced = menu->addAction(tr("Simulate Saved System with &ngspice..."));
    spiced->setObjectName(QStringLiteral("simulateWithNgspiceAction"));
    spiced->setStatusTip(tr("Plot a remembered system's dynamics with ngspice's run of its "
                            "SPICE circuit drawn over them"));
    connect(spiced, &QAction::triggered, this, &MainWindow::simulateSavedSystemWithNgspice);
}

// The system the user picks among those the model remembers; null when none.
const SystemRequest *pickSavedSystem(QWidget *parent, const Manager *manager,
                                     const QString &title)
{
    if (!manager || manager->model().systems().empty()) {
        showInformation(parent, title,
                        QCoreApplication::translate("MainWindow",
                                                    "The model remembers no system yet."));
        return nullptr;
    }
    QStringList names;
    for (const SystemRequest &request : manager->model().systems())
        names << widen(request.name);
    bool chosen = false;
    const QString name = QInputDialog::getItem(
        parent, title, QCoreApplication::translate("MainWindow", "System:"), names, 0, false, &chosen);
    if (!chosen || !manager)
        return nullptr;
    // The model may have changed while the list was open; take the request now.
    return manager->model().findSystem(narrow(name));
}

void MainWindow::simulateSavedSystemWithNgspice()
{
    if (const SystemRequest *request = pickSavedSystem(this, manager, tr(kSimulationTitle)))
        simulateSystemWithNgspice(*request);
}

void MainWindow::simulateSystemWithNgspice(const SystemRequest &request)
{
    openSimulation(request, kNgspiceEngine);
}

void MainWindow::simulateSavedSystem()
{
    if (const SystemRequest *request = pickSavedSystem(this, manager, tr(kSimulationTitle)))
        simulateSystem(*request);
}

void MainWindow::simulateSystem(const SystemRequest &request)
{
    openSimulation(request, kPreviewEngine);
}

void MainWindow::openSimulation(const SystemRequest &request, const QString &engine)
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
    LazyParts *parts = partsOrWarn(tr(kSimulationTitle));
    if (!parts)
        return;
    QString error;
    if (!parts->openPlot(engine, widen(request.name), std::move(built.network), owner, &error))
        showWarning(this, tr(kSimulationTitle), error);
}
