#pragma once

#include "model/system_request.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class NumberBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;

// A reaction the system dialog offers: its row as the main window shows it,
// and the species it takes in (a synthesis' activators and repressors, or
// the species a complexation binds), which come along into the system.
struct ReactionChoice
{
    QStringList row;
    QStringList input_species;
};

namespace Ui {
class systemDialog;
}

// Collects one system: its reactions, which of their input species the test
// bench drives and between which levels, a name, the step time and the
// simulation time.
class systemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit systemDialog(QWidget *parent = nullptr);
    explicit systemDialog(const QList<ReactionChoice> &reactions, QWidget *parent = nullptr);
    ~systemDialog() override;

    // Shows a system the model remembers, to be edited, created again,
    // simulated, exported or removed.
    void fillFrom(const SystemRequest &request);
    // The window's answer to the Create or Keep just asked for: refused, so
    // the dialog stays open with what was typed.
    void requestRefused() { refused = true; }
    // Close, Escape and the title bar: a system changed since the dialog
    // opened, and neither created nor kept, is offered to keep first.
    void reject() override;

signals:
    void createSystemRequestFromDia(SystemRequest request);
    // The same request, to be simulated rather than written; the dialog stays
    // open with what was typed.
    void simulateSystemRequestFromDia(SystemRequest request);
    // The same request, to be simulated by the preview and by ngspice.
    void simulateWithNgspiceRequestFromDia(SystemRequest request);
    // The same request, to be written as an SBML document.
    void exportSystemRequestFromDia(SystemRequest request);
    // The system the dialog was filled from, to be forgotten by the model.
    void removeSystemRequestFromDia(string name);
    // The same request, to be remembered by the model without writing files.
    void keepSystemRequestFromDia(SystemRequest request);

private slots:
    void on_button_add_clicked();
    void on_button_remove_clicked();
    void on_button_add_specie_clicked();
    void on_button_remove_specie_clicked();
    void on_button_create_system_clicked();
    void on_button_simulate_system_clicked();
    void on_button_cancel_clicked();
    void on_button_export_system_clicked();
    void on_button_remove_system_clicked();

private:
    void addNgspiceButton();
    void simulateWithNgspice();
    void updateSpeciesLists();
    // The input species of the reactions listed in `reactions`, each once,
    // first seen first.
    QStringList inputSpecies(const QTreeWidget *reactions) const;
    // The request the dialog shows, after the confirm step's checks; false
    // (with a warning shown) when they refuse it.
    bool collectRequest(SystemRequest &request);
    // The request as typed, before any check.
    SystemRequest shownRequest() const;
    // Whether what is shown differs from what the dialog opened with or
    // last had created or kept.
    bool changed() const;
    // Sends the checked request through `send`; true when the window did not
    // refuse it, and then what is shown counts as kept.
    template<typename Send>
    bool handOver(Send send);
    // Asks whether to keep a changed system; true when the dialog may go.
    bool keepOrDiscard();
    // The note on driven species that left with their last reaction.
    void showDriveNote();
    // One row of levels per driven species, in the order of the list.
    void showLevelRows();

    // The levels of one driven species as the dialog shows them.
    struct LevelRow
    {
        QLabel *name;
        NumberBox *low;
        NumberBox *high;
        QLabel *range;
        QCheckBox *starts_high;
        // The schedule's form and the times it reads; the others are disabled.
        QComboBox *form;
        NumberBox *start;
        NumberBox *width;
        NumberBox *period;
        NumberBox *duty;

        QList<QWidget *> widgets() const;
        drive_schedule::Levels levels() const;
        void enableTimes() const;
    };
    LevelRow &levelRow(const QString &species);

    std::unique_ptr<Ui::systemDialog> ui;
    // Each offered reaction's input species, by reaction name.
    QHash<QString, QStringList> inputs_of;
    // The rows of every species driven since the dialog opened, so that one
    // moved back and forth keeps what was typed for it.
    QHash<QString, LevelRow> level_rows;
    // The remembered system the dialog was filled from; empty for a new one.
    string stored_name;
    // What the dialog opened with, or last had created or kept.
    SystemRequest kept;
    bool refused = false;
    // Driven species that left with the last reaction taking them in; one
    // comes back driven, with its levels, when a reaction brings it back.
    QStringList left_driven;
    QLabel *drive_note = nullptr;
};
