#pragma once

#include "app/result_texts.h"
#include "app/window_contract.h"
#include "model/narrow_string.h"

#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LazyParts;
struct BackEndEntry;
class QTreeWidget;
class QUndoStack;
class Manager;
class Model;
struct Reaction;
class QAction;
class QMenu;
class QTreeWidget;
namespace diagram {
class Panel;
}

namespace Ui {
class MainWindow;
}
struct PatternLocation;
class ParametersPanel;
class addSpeciesDialog;
class modifySpeciesDial;
class Species;
class EquationsView;

// Shows the model's species and reactions and turns the user's commands into
// requests through its contract; a list changes only when the Manager's
// answer reports success.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Warns when the search for the pattern files found none.
    void reportPatternLocation(const PatternLocation &location);
    // What the window asks the Manager and what it is answered.
    WindowContract &contract() { return *channel; }
    // The Manager that holds the model the File menu opens and saves and the
    // system dialog offers; it must outlive the window's use of it.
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
    // The diagram of the model, beside the lists.
    diagram::Panel &diagramPanel() { return *diagram_panel; }
    ParametersPanel &parametersPanel() { return *parameters_panel; }
    EquationsView &equationsView() { return *equations_view; }

private slots:
    void on_commandLinkButton_clicked();
    void on_remove_reactions_clicked();
    void on_add_reactions_clicked();
    void on_modify_species_clicked();
    void on_add_species_clicked();
    void on_remove_species_clicked();
    void on_edit_reaction_clicked();
    void on_open_system_clicked();
    void on_remove_system_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The answers of the contract.
    void connectAnswers();
    void speciesAddingResult(bool res, const string &name, double ini_val);
    void speciesRemovingResult(bool res, const string &name);
    void speciesModifiingResult(bool res, const string &name, double initial_value);
    void reactionAddingResult(bool res, const ReactionRequest &request);
    void reactionRemovingResult(bool res, const string &name);
    void systemCreationResult(bool res, const string &name);
    void editResult(bool res, const string &name);
    // The model's reasons for the answer that follows.
    void modelReasons(const QStringList &given);

    // Runs a dialog made for this one use; its owner deletes it afterwards.
    // Its size and place are remembered between uses.
    void runOnce(QDialog &opened);
    // The three lists follow `model`: only the rows that changed are made
    // anew, and the rows selected before stay selected.
    void showModel(const Model &model);

    // The Edit menu and the edits of what exists (app/mainwindow_edit.cpp).
    void createEditMenu();
    // Undo and redo follow `stack`, and the unsaved mark its clean state.
    void followUndoStack(QUndoStack &stack);
    // The list the Edit menu's commands act on: the one focused last.
    QTreeWidget *activeList() const;
    // The names of the selected rows of `list`, or of its current row.
    static QStringList chosenNames(const QTreeWidget *list);
    void editChosen();
    void renameChosen();
    void duplicateChosen();
    void removeChosen();
    void editReaction(const QString &name);
    // Removes the species, reactions or systems named, with what depends on
    // them once the user agrees to the list.
    void removeWithDependants(Part part, const QStringList &names);
    // "reaction A" or "systems S, T", as the status bar names what went.
    static QString namedList(Part part, const QStringList &names);
    // What taking `reactions` out of each of `systems` leaves, a line each.
    QString takingOutText(const QStringList &reactions, const QStringList &systems) const;
    // The modify dialog's new name and value, as one edit.
    void renameSpecies(const string &old_name, const string &new_name, double initial_value);
    // The system dialog, filled from `stored` when it is given.
    void openSystemDialog(const SystemRequest *stored);
    void exportSystem(const SystemRequest &request);
    // Asks where, then writes `system` of `model` as SBML (app/mainwindow_sbml.cpp).
    void exportModelSystem(const Model &model, const QString &system);
    // The File menu's Export, one item per back end (app/mainwindow_export.cpp).
    void addExportMenu(QMenu &file_menu);
    // Asks for the system, when the back end writes one, and where; then exports.
    void exportAs(const BackEndEntry &entry);
    // Writes `system` of `model` (none: the model) with the back end of
    // that name off the GUI thread; `done` is shown once it is written.
    void startExport(const QString &back_end, const Model &model, const QString &system,
                     const QString &path, const QString &done);
    // A reaction's row as the reactions list shows it.
    static QStringList reactionRowOf(const Reaction &reaction);
    // The window's size and place, and its panels' widths, from the last run.
    void restoreLayout();
    void storeLayout() const;
    // The outcome of a request: done in the status bar, refused in a
    // warning box with the model's reasons.
    void report(bool res, const ResultTexts &texts, const QString &name);

    // The File menu (app/mainwindow_file.cpp).
    void createFileMenu();
    void newModel();
    void openModel();
    bool save();
    bool saveAs();
    void openRecentFile();
    void importSbml();
    // Whether the current model may go: saved, discarded, or kept when the
    // user cancels.
    bool maybeSave();
    // The model file of the model shown, empty while it has none.
    QString modelFile() const;
    // The title names the model's file and marks unsaved changes.
    void showFileState();
    void rememberRecentFile(const QString &path);
    void updateRecentFileActions();

    // SBML and the plot, loaded on first use; null after a warning titled
    // `title` when they cannot be loaded.
    LazyParts *partsOrWarn(const QString &title);

    // The Simulation menu and the system dialog's Simulate
    // (app/mainwindow_simulate.cpp).
    void createSimulationMenu();
    void simulateSavedSystem();
    // Opens a plot window that simulates `request` on the current model, or
    // warns with the reason the system cannot be simulated.
    void simulateSystem(const SystemRequest &request);
    // The same, with ngspice's run of the system's circuit drawn over it.
    void simulateSavedSystemWithNgspice();
    void simulateSystemWithNgspice(const SystemRequest &request);
    // `engine` as the engines' registry names it.
    void openSimulation(const SystemRequest &request, const QString &engine);

    // General reactions, parameters, compartments and the equations
    // (app/mainwindow_general.cpp).
    void placeGeneralParts();
    void attachGeneralParts();
    // The species dialogs offer the model's compartments, when it has any.
    void offerCompartments(addSpeciesDialog &opened);
    void offerCompartments(modifySpeciesDial &opened, const Species &stored);
    // The general reaction dialog, filled from `stored` when given; what it
    // lets go is `sent`.
    void openGeneralDialog(const Reaction *stored,
                           const std::function<void(const ReactionRequest &)> &sent);
    // The Analyse menu: each analysis's dialog on a remembered system
    // (app/mainwindow_analyse.cpp).
    void createAnalysisMenu();
    void openAnalysisOfSavedSystem(int analysis);

    // The diagram beside the lists (app/mainwindow_diagram.cpp).
    void placeDiagram();
    void refreshDiagram();
    void exportDiagram();
    // Makes the row of that name current, as the diagram asks.
    void selectRow(QTreeWidget *list, const QString &name);
    // Does what double-clicking the row of that name does.
    void openRow(QTreeWidget *list, const QString &name);

    std::unique_ptr<Ui::MainWindow> ui;
    // What the three lists show, to follow the model by difference.
    class ShownLists;
    std::unique_ptr<ShownLists> shown_lists;
    WindowContract *channel; // a child of the window
    // The dialog opened last, while it lives.
    QPointer<QDialog> dialog;

    QPointer<Manager> manager;
    diagram::Panel *diagram_panel = nullptr; // a child of the window
    ParametersPanel *parameters_panel = nullptr; // a child of the window
    EquationsView *equations_view = nullptr;     // a child of the window
    QMenu *recent_menu = nullptr;
    QList<QAction *> recent_file_actions;
    // The reasons given for the answer being reported.
    QStringList reasons;
    // What the next editResult answers: its texts.
    const ResultTexts *pending_edit = nullptr;
    // Whether the request answered last was done.
    bool last_done = false;
    // The list the Edit menu acts on.
    QTreeWidget *last_list = nullptr;
    // The folder the system being answered was written to.
    QString created_folder;
};
