// The File menu's Export: one item per output format of the back-end
// registry, which the module lists, so a new back end needs nothing here. The
// writing runs off the GUI thread; its end is reported when it comes.

#include "app/mainwindow.h"

#include "app/lazy_parts.h"
#include "app/manager.h"
#include "app/shown_paths.h"
#include "dialogs/message_boxes.h"
#include "generate/pattern_location.h"
#include "io/model_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>

void MainWindow::addExportMenu(QMenu &file_menu)
{
    QMenu *menu = file_menu.addMenu(tr("&Export"));
    menu->setObjectName(QStringLiteral("exportMenu"));
    // The formats come with the module, loaded when the menu first opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (!menu->isEmpty())
            return;
        LazyParts *parts = partsOrWarn(tr("Export Error"));
        if (!parts)
            return;
        for (const BackEndEntry &entry : parts->backEnds()) {
            QAction *item = menu->addAction(entry.description + QStringLiteral("..."));
            item->setObjectName(QStringLiteral("export_") + entry.name);
            connect(item, &QAction::triggered, this, [this, entry] { exportAs(entry); });
        }
    });
}

void MainWindow::exportAs(const BackEndEntry &entry)
{
    if (!manager)
        return;
    QString system;
    if (entry.reads_system) {
        QStringList systems;
        for (const SystemRequest &request : manager->model().systems())
            systems << widen(request.name);
        if (systems.isEmpty()) {
            showWarning(this, tr("Export Error"),
                        tr("The model has no system yet; %1 writes one system.").arg(entry.name));
            return;
        }
        system = systems.first();
        if (systems.size() > 1) {
            bool chosen = false;
            system = QInputDialog::getItem(this, tr("Export"), tr("System to export:"), systems,
                                           0, false, &chosen);
            if (!chosen)
                return;
        }
    }
    const QString folder = QFileInfo(modelFile()).path();
    QString path;
    if (entry.extension.isEmpty()) {
        path = QFileDialog::getExistingDirectory(this, entry.description, folder);
    } else {
        path = QFileDialog::getSaveFileName(
            this, entry.description, folder,
            tr("%1 files (*%2);;All files (*)").arg(entry.name, entry.extension));
        if (!path.isEmpty() && !path.endsWith(entry.extension, Qt::CaseInsensitive))
            path += entry.extension;
    }
    if (path.isEmpty())
        return;
    const QString done = system.isEmpty()
                             ? tr("%1 written to %2").arg(entry.name, shownPath(path))
                             : tr("System %1: %2 written to %3")
                                   .arg(system, entry.name, shownPath(path));
    startExport(entry.name, manager->model(), system, path, done);
}

void MainWindow::startExport(const QString &back_end, const Model &model, const QString &system,
                             const QString &path, const QString &done)
{
    LazyParts *parts = partsOrWarn(tr("Export Error"));
    if (!parts)
        return;
    // The model crosses as its file's text, taken now: later edits do not
    // reach an export under way.
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, done] {
        watcher->deleteLater();
        const QString error = watcher->result();
        if (!error.isEmpty())
            showWarning(this, tr("Export Error"), error);
        else
            statusBar()->showMessage(done);
    });
    statusBar()->showMessage(tr("Writing %1...").arg(shownPath(path)));
    watcher->setFuture(parts->exportModel(back_end, model_file::text(model), system, path,
                                          locatePatternFolder().folder));
}
