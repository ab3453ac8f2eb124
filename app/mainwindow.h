#pragma once

#include "model/narrow_string.h"

#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class LazyParts;
class Manager;
class Model;
class QAction;
class QMenu;
struct SystemRequest;

namespace Ui {
class MainWindow;
}
class Manager;
struct PatternLocation;

// Shows the model's species and reactions and turns the user's commands into
// requests to the Manager; a list changes only when the Manager's answer
// reports success.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Warns when the search for the pattern files found none.
    void reportPatternLocation(const PatternLocation &location);
    // The Manager that holds the model the File menu opens and saves; it must
    // outlive the window's use of it.
    void attachManager(Manager &model_holder);
    // Reads a model file and, when the whole file is usable, shows it in
    // place of the current model; otherwise says why and changes nothing.
    bool openModelFile(const QString &path);
    // Saves the current model to `path`, which becomes the window's file.
    bool saveModelFile(const QString &path);
    // Replaces the model with the one read from the SBML file at `path`,
    // after the user accepts what the import leaves out; otherwise says why
    // and changes nothing.
    bool importSbmlFile(const QString &path);

signals:
    void addSpeciesRequestFromUi(string name, float initial_value);
    void removeSpeciesRequestFromUi(string name);
    void modifySpeciesRequestFromUi(string modif_name, float initial_value);
    void addReactionRequestFromUi(QString name, int type, QStringList speciesin,
                                  QString speciesout = QString(),
                                  QStringList speciesoptional = QStringList(),
                                  QList<float> parameters = QList<float>(),
                                  QStringList microRNA = QStringList());
    void removeReactionRequestFromUi(string name);
    void createSystemRequestFromUi(QString name, QStringList reactions, QStringList var_species,
                                   QList<double> timing);

public slots:
    void speciesAddingResult(bool res, string name, float ini_val);
    void speciesRemovingResult(bool res, string name);
    void speciesModifiingResult(bool res, string name, float initial_value);
    void reactionAddingResult(bool res, QString name, int type, QStringList speciesin,
                              QString speciesout = QString(),
                              QStringList speciesoptional = QStringList());
    void reactionRemovingResult(bool res, string name);
    void systemCreationResult(bool res, QString name);
    // The model's reasons for the answer that follows.
    void modelReasons(QStringList given);

private slots:
    void on_commandLinkButton_clicked();
    void on_remove_reactions_clicked();
    void on_add_reactions_clicked();
    void on_modify_species_clicked();
    void on_add_species_clicked();
    void on_remove_species_clicked();

    void requestFromAddSpeciesDia(string name, float initial_value);
    void requestFromModifySpeciesDia(string name, float initial_value);
    void requestFromCplxDia(QString name, QStringList species_to_complex, QString result,
                            QList<float> parameters);
    void requestFromSynthDia(QString name, QStringList activators, QString result,
                             QStringList repressors, QList<float> parameters,
                             QStringList microRNA);
    void requestFromSystemDia(QString name, QStringList reactions, QStringList var_species,
                              QList<double> timing);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs a dialog made for this one use; its owner deletes it afterwards.
    void runOnce(QDialog &opened);
    // Both lists anew from `model`, without a box per row.
    void showModel(const Model &model);

    // The File menu (app/mainwindow_file.cpp).
    void createFileMenu();
    void newModel();
    void openModel();
    bool save();
    bool saveAs();
    void openRecentFile();
    void importSbml();
    void exportSbml();
    // Whether the current model may go: saved, discarded, or kept when the
    // user cancels.
    bool maybeSave();
    void setCurrentFile(const QString &path);
    void rememberRecentFile(const QString &path);
    void updateRecentFileActions();

    // SBML and the plot, loaded on first use; null after a warning titled
    // `title` when they cannot be loaded.
    LazyParts *partsOrWarn(const QString &title);

    // The Simulation menu and the system dialog's Simulate
    // (app/mainwindow_simulate.cpp).
    void createSimulationMenu();
    void simulateFromSystemDia(QString name, QStringList reactions, QStringList var_species,
                               QList<double> timing);
    void simulateSavedSystem();
    // Opens a plot window that simulates `request` on the current model, or
    // warns with the reason the system cannot be simulated.
    void simulateSystem(const SystemRequest &request);

    std::unique_ptr<Ui::MainWindow> ui;
    // The dialog opened last, while it lives.
    QPointer<QDialog> dialog;

    QPointer<Manager> manager;
    QString current_file; // empty until the model is opened or saved
    QMenu *recent_menu = nullptr;
    QList<QAction *> recent_file_actions;
    // The reasons given for the answer being reported.
    QStringList reasons;
};
