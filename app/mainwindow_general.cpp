// General reactions in the window: their dialog, each reaction's rate law
// on its row's tooltip, the parameters and compartments panel and the
// equations of a system, each in a dock beside the diagram.

#include "app/mainwindow.h"

#include "app/equations_view.h"
#include "app/manager.h"
#include "app/parameters_panel.h"
#include "app/window_contract.h"
#include "dialogs/addspeciesdialog.h"
#include "dialogs/generaldialog.h"
#include "dialogs/modifyspeciesdial.h"
#include "dialogs/tree_lists.h"
#include "ui_mainwindow.h"

#include <QDockWidget>
#include <QHelpEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Shows a reaction's rate law, as kinetics reads it, over its row.
class LawTips : public QObject
{
public:
    LawTips(QAbstractItemView *list, std::function<QString(const QString &)> law_of)
        : QObject(list), list(list), law_of(std::move(law_of))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex at = list->indexAt(help->pos());
        const QString law =
            at.isValid() ? law_of(at.siblingAtColumn(0).data().toString()) : QString();
        if (law.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), MainWindow::tr("Rate: %1").arg(law), list);
        return true;
    }

private:
    QAbstractItemView *list;
    std::function<QString(const QString &)> law_of;
};

QDockWidget *dockOf(QMainWindow *window, const QString &title, const QString &name, QWidget *shown)
{
    auto *dock = new QDockWidget(title, window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    // Scrolled, so the panel's buttons never widen the window's least width.
    auto *scrolled = new QScrollArea(dock);
    scrolled->setWidgetResizable(true);
    scrolled->setFrameShape(QFrame::NoFrame);
    scrolled->setWidget(shown);
    dock->setWidget(scrolled);
    return dock;
}

} // namespace

void MainWindow::placeGeneralParts()
{
    parameters_panel = new ParametersPanel(this);
    equations_view = new EquationsView(this);
    QDockWidget *parameters_dock = dockOf(this, tr("Parameters"), QStringLiteral("parametersDock"),
                                          parameters_panel);
    QDockWidget *equations_dock = dockOf(this, tr("Equations"), QStringLiteral("equationsDock"),
                                         equations_view);
    // Beside the diagram, as tabs of its dock, so the lists keep their width.
    QDockWidget *diagram_dock = findChild<QDockWidget *>(QStringLiteral("diagramDock"));
    addDockWidget(Qt::RightDockWidgetArea, parameters_dock);
    addDockWidget(Qt::RightDockWidgetArea, equations_dock);
    if (diagram_dock) {
        tabifyDockWidget(diagram_dock, parameters_dock);
        tabifyDockWidget(parameters_dock, equations_dock);
        diagram_dock->raise();
    }
    connect(channel, &WindowContract::modelChanged, this, [this] {
        if (!manager)
            return;
        parameters_panel->showModel(manager->model());
        equations_view->showModel(manager->model());
    });
    connect(equations_view, &EquationsView::saved, this,
            [this](const QString &path, const QString &problem) {
                statusBar()->showMessage(problem.isEmpty()
                                             ? tr("Equations written to %1").arg(path)
                                             : tr("Equations not written: %1").arg(problem));
            });
    new LawTips(ui->Reactions_list, [this](const QString &name) {
        const Reaction *stored = manager ? manager->findReaction(entityNameOf(narrow(name))) : nullptr;
        return stored ? manager->reactionLaw(*stored) : QString();
    });
}

void MainWindow::attachGeneralParts()
{
    parameters_panel->attachManager(*manager);
    equations_view->attachManager(*manager);
}

void MainWindow::openGeneralDialog(const Reaction *stored,
                                   const std::function<void(const ReactionRequest &)> &sent)
{
    if (!manager)
        return;
    LawNames names;
    for (const Parameter &p : manager->model().parameterStore())
        names.parameters << widen(p.name);
    for (const Compartment &c : manager->model().compartmentStore())
        names.compartments << widen(c.name);
    const string replaced = stored ? stored->name : string();
    const auto opened =
        std::make_unique<generalDialog>(tree_lists::names(ui->Species_list), names);
    if (stored)
        opened->fillFrom(*stored);
    opened->setRequestCheck([this, replaced](const ReactionRequest &request) {
        return manager ? manager->reactionProblem(replaced, request) : QString();
    });
    opened->setLawPreviewer([this, replaced](const ReactionRequest &request) {
        LawPreview preview;
        if (manager)
            preview.law = manager->reactionLaw(replaced, request, &preview.problem);
        return preview;
    });
    connect(opened.get(), &generalDialog::addGeneralRequestFromDia, this, sent);
    runOnce(*opened);
}

namespace {

QStringList compartmentNames(const Model &model)
{
    QStringList names;
    for (const Compartment &c : model.compartmentStore())
        names << widen(c.name);
    return names;
}

} // namespace

void MainWindow::offerCompartments(addSpeciesDialog &opened)
{
    if (!manager || manager->model().compartmentStore().empty())
        return;
    opened.offerCompartments(compartmentNames(manager->model()));
    connect(&opened, &addSpeciesDialog::addSpeciesInRequestFromDia, this,
            [this](const string &name, double initial_value, const string &compartment) {
                if (manager)
                    manager->addSpeciesIn(name, initial_value, compartment);
            });
}

void MainWindow::offerCompartments(modifySpeciesDial &opened, const Species &stored)
{
    if (!manager || manager->model().compartmentStore().empty())
        return;
    opened.offerCompartments(compartmentNames(manager->model()), widen(stored.getCompartment()));
    connect(&opened, &modifySpeciesDial::compartmentRequestFromDia, this,
            [this](const string &name, const string &compartment) {
                if (manager)
                    manager->setSpeciesCompartment(name, compartment);
            });
}
