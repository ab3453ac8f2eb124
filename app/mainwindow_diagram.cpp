// The diagram beside the main window's lists: drawn anew on every change of
// the model, its selection kept in step with the lists', exported from the
// File menu.

#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "app/manager.h"
#include "app/shown_paths.h"
#include "app/window_size.h"
#include "diagram/diagram_panel.h"
#include "diagram/diagram_scene.h"
#include "dialogs/message_boxes.h"
#include "dialogs/tree_lists.h"
#include "ui_mainwindow.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QStatusBar>
#include <QTreeWidget>

void MainWindow::placeDiagram()
{
    diagram_panel = new diagram::Panel(this);
    auto *dock = new QDockWidget(tr("Diagram"), this);
    dock->setObjectName(QStringLiteral("diagramDock"));
    dock->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    dock->setWidget(diagram_panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    // The width the window was widened by, not the dock's own small hint.
    resizeDocks({dock}, {window_size::kDiagramWidth}, Qt::Horizontal);

    connect(channel, &WindowContract::modelChanged, this, &MainWindow::refreshDiagram);
    connect(diagram_panel, &diagram::Panel::speciesChosen, this,
            [this](const QString &name) { selectRow(ui->Species_list, name); });
    connect(diagram_panel, &diagram::Panel::reactionChosen, this,
            [this](const QString &name) { selectRow(ui->Reactions_list, name); });
    connect(diagram_panel, &diagram::Panel::speciesOpened, this,
            [this](const QString &name) { openRow(ui->Species_list, name); });
    connect(diagram_panel, &diagram::Panel::reactionOpened, this,
            [this](const QString &name) { openRow(ui->Reactions_list, name); });
    connect(ui->Species_list, &QTreeWidget::currentItemChanged, this,
            [this](const QTreeWidgetItem *row) {
                if (row)
                    diagram_panel->selectSpecies(row->text(0));
            });
    connect(ui->Reactions_list, &QTreeWidget::currentItemChanged, this,
            [this](const QTreeWidgetItem *row) {
                if (row)
                    diagram_panel->selectReaction(row->text(0));
            });
}

void MainWindow::refreshDiagram()
{
    if (!manager || !diagram_panel)
        return;
    // Graphviz comes with the module, loaded here on the main thread when a
    // model first has a node; the panel lays out in the background.
    if (!diagram_panel->hasLayoutEngine() && !manager->model().speciesStore().empty()) {
        QString error;
        const LazyParts *parts = lazyParts(&error);
        diagram_panel->setLayoutEngine(
            [parts, error](const diagram::Graph &graph, const std::vector<QSizeF> &sizes) {
                if (parts)
                    return parts->layOutDiagram(graph, sizes);
                diagram::Layout none;
                none.error = error;
                return none;
            });
    }
    diagram_panel->showModel(manager->model());
}

void MainWindow::selectRow(QTreeWidget *list, const QString &name)
{
    if (QTreeWidgetItem *row = tree_lists::rowNamed(list, name)) {
        list->setCurrentItem(row);
        list->scrollToItem(row);
    }
}

void MainWindow::openRow(QTreeWidget *list, const QString &name)
{
    if (QTreeWidgetItem *row = tree_lists::rowNamed(list, name)) {
        selectRow(list, name);
        // One signal: whatever the list does when a row is opened, the diagram does.
        emit list->itemActivated(row, 0);
    }
}

void MainWindow::exportDiagram()
{
    const QString svg = tr("SVG pictures (*.svg)");
    const QString png = tr("PNG pictures (*.png)");
    QString chosen;
    QString path = QFileDialog::getSaveFileName(this, tr("Export Diagram"), QString(),
                                                svg + QStringLiteral(";;") + png, &chosen);
    if (path.isEmpty() || !diagram_panel)
        return;
    // A name without a picture's extension takes the chosen filter's.
    if (!diagram::isPicturePath(path))
        path += chosen == png ? QStringLiteral(".png") : QStringLiteral(".svg");
    const QString error = diagram::exportScene(diagram_panel->scene(), path);
    if (!error.isEmpty())
        showWarning(this, tr("Export Error"), error);
    else
        statusBar()->showMessage(tr("Diagram written to %1").arg(shownPath(path)));
}
