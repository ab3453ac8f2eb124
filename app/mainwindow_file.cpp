// The main window's File menu: new, open, save and recent model files, and
// the question about unsaved changes before the model goes.

#include "app/mainwindow.h"
#include "app/shown_paths.h"

#include "dialogs/message_boxes.h"
#include "io/model_file.h"
#include "app/manager.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QUndoStack>

namespace {

const char *const kRecentFilesKey = "recentFiles";
const int kMaxRecentFiles = 5;

QString modelFileFilter()
{
    return MainWindow::tr("Tolvane models (*.json);;All files (*)");
}

QStringList recentFiles()
{
    return QSettings().value(QLatin1String(kRecentFilesKey)).toStringList();
}

void storeRecentFiles(const QStringList &files)
{
    QSettings().setValue(QLatin1String(kRecentFilesKey), files);
}

} // namespace

void MainWindow::attachManager(Manager &model_holder)
{
    manager = &model_holder;
    followUndoStack(*manager->undoStack());
    showModel(manager->model());
    refreshDiagram();
    attachGeneralParts();
    showFileState();
}

void MainWindow::createFileMenu()
{
    QMenu *file_menu = menuBar()->addMenu(tr("&File"));

    QAction *new_action = file_menu->addAction(tr("&New"), this, &MainWindow::newModel);
    new_action->setShortcut(QKeySequence::New);
    new_action->setObjectName(QStringLiteral("newAction"));

    QAction *open_action = file_menu->addAction(tr("&Open..."), this, &MainWindow::openModel);
    open_action->setShortcut(QKeySequence::Open);
    open_action->setObjectName(QStringLiteral("openAction"));

    QAction *save_action = file_menu->addAction(tr("&Save"), this, &MainWindow::save);
    save_action->setShortcut(QKeySequence::Save);
    save_action->setObjectName(QStringLiteral("saveAction"));

    QAction *save_as_action = file_menu->addAction(tr("Save &As..."), this, &MainWindow::saveAs);
    save_as_action->setShortcut(QKeySequence::SaveAs);
    save_as_action->setObjectName(QStringLiteral("saveAsAction"));

    file_menu->addSeparator();
    QAction *import_action =
        file_menu->addAction(tr("&Import SBML..."), this, &MainWindow::importSbml);
    import_action->setObjectName(QStringLiteral("importSbmlAction"));
    addExportMenu(*file_menu);
    file_menu->addAction(tr("Export &Diagram..."), this, &MainWindow::exportDiagram)
        ->setObjectName(QStringLiteral("exportDiagramAction"));

    file_menu->addSeparator();
    recent_menu = file_menu->addMenu(tr("Open &Recent"));
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction *recent = recent_menu->addAction(QString(), this, &MainWindow::openRecentFile);
        recent->setVisible(false);
        recent_file_actions << recent;
    }
    updateRecentFileActions();

    file_menu->addSeparator();
    QAction *quit_action = file_menu->addAction(tr("&Quit"), this, &QWidget::close);
    quit_action->setShortcut(QKeySequence::Quit);
    quit_action->setObjectName(QStringLiteral("quitAction"));

    connect(channel, &WindowContract::fileStateChanged, this, &MainWindow::showFileState);
    showFileState();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave()) {
        storeLayout();
        event->accept();
    }
    else
        event->ignore();
}

bool MainWindow::maybeSave()
{
    if (!isWindowModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Unsaved changes"),
        tr("The model has been modified.\nDo you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void MainWindow::newModel()
{
    if (!manager || !maybeSave())
        return;
    manager->replaceModel(Model(), tr("New model"), QString());
}

void MainWindow::openModel()
{
    if (!manager || !maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a model"),
                                                      QFileInfo(modelFile()).path(),
                                                      modelFileFilter());
    if (!path.isEmpty())
        openModelFile(path);
}

void MainWindow::openRecentFile()
{
    const auto *recent = qobject_cast<QAction *>(sender());
    if (recent && manager && maybeSave())
        openModelFile(recent->data().toString());
}

bool MainWindow::openModelFile(const QString &path)
{
    if (!manager)
        return false;
    model_file::Reading reading = model_file::read(path);
    if (!reading.model) {
        showWarning(this, tr("Opening Error"), reading.error);
        return false;
    }
    manager->replaceModel(std::move(*reading.model),
                          tr("Open %1").arg(shownFileName(path)), path);
    rememberRecentFile(path);
    return true;
}

bool MainWindow::save()
{
    const QString file = modelFile();
    return file.isEmpty() ? saveAs() : saveModelFile(file);
}

bool MainWindow::saveAs()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save the model"), modelFile(),
                                                modelFileFilter());
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".json");
    return saveModelFile(path);
}

bool MainWindow::saveModelFile(const QString &path)
{
    if (!manager)
        return false;
    const QString error = model_file::save(manager->model(), path);
    if (!error.isEmpty()) {
        showWarning(this, tr("Saving Error"), error);
        return false;
    }
    manager->markSaved(path);
    rememberRecentFile(path);
    statusBar()->showMessage(
        tr("Saved to %1").arg(shownPath(path)));
    return true;
}

QString MainWindow::modelFile() const
{
    return manager ? manager->modelFile() : QString();
}

void MainWindow::showFileState()
{
    const QString path = modelFile();
    setWindowTitle(path.isEmpty() ? tr("Tolvane[*]")
                                  : tr("%1[*] - Tolvane").arg(shownFileName(path)));
    setWindowModified(manager && manager->unsaved());
}

void MainWindow::rememberRecentFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    storeRecentFiles(files.mid(0, kMaxRecentFiles));
    updateRecentFileActions();
}

void MainWindow::updateRecentFileActions()
{
    const QStringList files = recentFiles();
    for (int i = 0; i < recent_file_actions.size(); ++i) {
        QAction *recent = recent_file_actions[i];
        recent->setVisible(i < files.size());
        if (i < files.size()) {
            recent->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shownFileName(files[i])));
            recent->setData(files[i]);
            recent->setToolTip(files[i]);
        }
    }
    recent_menu->setEnabled(!files.isEmpty());
}
