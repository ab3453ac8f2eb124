// The main window's SBML items: the system dialog's system out, a model in
// after the user has read what the import leaves out. The io/ functions
// decide everything.

#include "app/mainwindow.h"
#include "app/shown_paths.h"

#include "app/lazy_parts.h"
#include "dialogs/message_boxes.h"
#include "io/model_file.h"
#include "app/manager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

QString sbmlFileFilter()
{
    return MainWindow::tr("SBML files (*.xml *.sbml);;All files (*)");
}

} // namespace

// The system dialog's Export: the system as typed, which the model need not
// remember yet; a copy of the model takes it.
void MainWindow::exportSystem(const SystemRequest &request)
{
    if (!manager)
        return;
    Model exported = manager->model();
    if (const string refusal = exported.rememberSystem(request); !refusal.empty()) {
        showWarning(this, tr("Export Error"), widen(refusal));
        return;
    }
    exportModelSystem(exported, widen(request.name));
}

void MainWindow::exportModelSystem(const Model &model, const QString &system)
{
    QString path = QFileDialog::getSaveFileName(this, tr("Export SBML"),
                                                QFileInfo(modelFile()).path(), sbmlFileFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".xml");
    startExport(QStringLiteral("sbml"), model, system, path,
                tr("System %1 exported to %2").arg(system, shownPath(path)));
}

void MainWindow::importSbml()
{
    if (!manager || !maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Import SBML"),
                                                      QFileInfo(modelFile()).path(),
                                                      sbmlFileFilter());
    if (!path.isEmpty())
        importSbmlFile(path);
}

bool MainWindow::importSbmlFile(const QString &path)
{
    if (!manager)
        return false;
    LazyParts *parts = partsOrWarn(tr("Import Error"));
    if (!parts)
        return false;
    const SbmlReading imported = parts->importSbml(path);
    if (!imported.ok()) {
        showWarning(this, tr("Import Error"), imported.error);
        return false;
    }
    // The module hands the model over as the model file's text.
    model_file::Reading reading = model_file::parse(imported.model_text, path);
    if (!reading.model) {
        showWarning(this, tr("Import Error"), reading.error);
        return false;
    }
    if (!imported.left_out.isEmpty()) {
        const size_t reactions = reading.model->reactionStore().size();
        const size_t species = reading.model->speciesStore().size();
        const QString coming =
            (reactions == 1 ? tr("1 reaction") : tr("%1 reactions").arg(reactions))
            + tr(" and ")
            + (species == 1 ? tr("1 species") : tr("%1 species").arg(species));
        QMessageBox box(QMessageBox::Question, tr("Import SBML"),
                        tr("Parts of %1 cannot be imported; the details list them. %2 come in. "
                           "Import the rest?")
                            .arg(shownFileName(path), coming),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.button(QMessageBox::Ok)->setText(tr("Import"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(imported.report);
        if (box.exec() != QMessageBox::Ok)
            return false;
    } else if (!imported.report.isEmpty()) {
        // Nothing is left out, but some of it is read in Tolvane's terms.
        QMessageBox box(QMessageBox::Information, tr("Import SBML"),
                        tr("%1 is imported; the details say how some of it is read.")
                            .arg(shownFileName(path)),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(imported.report);
        box.exec();
    }
    // The model comes from no model file: saving it asks for one.
    manager->replaceModel(std::move(*reading.model),
                          tr("Import %1").arg(shownFileName(path)), QString());
    return true;
}
