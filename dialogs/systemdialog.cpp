#include "dialogs/systemdialog.h"

#include "dialogs/message_boxes.h"
#include "dialogs/program_icon.h"
#include "dialogs/tree_lists.h"
#include "ui_systemdialog.h"

#include <QDebug>

namespace {

// What the confirm step says when it refuses.
const char *const kSystemError = QT_TRANSLATE_NOOP("systemDialog", "System Error");
const char *const kNoReaction =
    QT_TRANSLATE_NOOP("systemDialog", "You must specify at least one reaction.");
const char *const kNoName = QT_TRANSLATE_NOOP("systemDialog", "Please specify a name for the system.");
const char *const kStepNotSmaller = QT_TRANSLATE_NOOP(
    "systemDialog", "The step time must be smaller than the simulation time.");

// The confirm step refuses with a warning over the dialog, which stays open.
void refuse(QWidget *dialog, const char *text)
{
    showWarning(dialog, systemDialog::tr(kSystemError), systemDialog::tr(text));
}

// Column 2 of a reaction row: a complexation's bound species, or a
// synthesis' "Act: ... Rep: ..." text.
constexpr int kInputSpeciesColumn = 2;
const QString kActivatorsMark = QStringLiteral("Act:");
const QString kRepressorsMark = QStringLiteral("Rep:");

// The input species of the given reaction rows, each once, first seen first.
QStringList inputSpecies(const QTreeWidget *reactions)
{
    QStringList names;
    for (int i = 0; i < reactions->topLevelItemCount(); ++i) {
        const QString text = reactions->topLevelItem(i)->text(kInputSpeciesColumn);
        for (const QString &piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (piece != kActivatorsMark && piece != kRepressorsMark)
                names << piece;
        }
    }
    names.removeDuplicates();
    return names;
}

// Takes out of `list` every name of `snapshot` that is no longer needed.
void dropUnneeded(QTreeWidget *list, const QStringList &snapshot, const QStringList &needed)
{
    for (const QString &name : snapshot) {
        if (needed.contains(name))
            continue;
        qDebug().noquote() << QStringLiteral("a enlever:") + name;
        const int index = tree_lists::names(list).indexOf(name);
        qDebug().noquote() << QStringLiteral("index:") + QString::number(index);
        delete list->takeTopLevelItem(index);
        list->sortItems(0, Qt::AscendingOrder);
    }
}

} // namespace

systemDialog::systemDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::systemDialog>())
{
    ui->setupUi(this);
    setWindowIcon(programIcon());
    // A list with sorting on starts out descending; every move sorts the
    // lists ascending, so they show that order from the start.
    for (QTreeWidget *list : {ui->list_reactions_available, ui->list_reactions_in_system,
                              ui->list_constant_species, ui->list_variable_species}) {
        list->sortItems(0, Qt::AscendingOrder);
        tree_lists::searchByName(list);
    }
}

systemDialog::systemDialog(const QList<QTreeWidgetItem *> &reactions, QWidget *parent)
    : systemDialog(parent)
{
    for (const QTreeWidgetItem *row : reactions)
        tree_lists::appendRow(ui->list_reactions_available, tree_lists::rowTexts(row));
    ui->list_reactions_available->sortItems(0, Qt::AscendingOrder);
}

systemDialog::~systemDialog() = default;

void systemDialog::on_button_add_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_reactions_available, ui->list_reactions_in_system))
        updateSpeciesLists();
}

void systemDialog::on_button_remove_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_reactions_in_system, ui->list_reactions_available))
        updateSpeciesLists();
}

void systemDialog::on_button_add_specie_clicked()
{
    tree_lists::moveCurrentRow(ui->list_constant_species, ui->list_variable_species);
}

void systemDialog::on_button_remove_specie_clicked()
{
    tree_lists::moveCurrentRow(ui->list_variable_species, ui->list_constant_species);
}

// A species stays in whichever list the user put it while some reaction of
// the system still uses it; new species arrive as constant ones.
void systemDialog::updateSpeciesLists()
{
    const QStringList needed = inputSpecies(ui->list_reactions_in_system);
    const QStringList constant = tree_lists::names(ui->list_constant_species);
    const QStringList variable = tree_lists::names(ui->list_variable_species);

    for (const QString &name : needed) {
        if (constant.contains(name) || variable.contains(name))
            continue;
        tree_lists::appendRow(ui->list_constant_species, {name});
        ui->list_constant_species->sortItems(0, Qt::AscendingOrder);
    }
    dropUnneeded(ui->list_constant_species, constant, needed);
    dropUnneeded(ui->list_variable_species, variable, needed);
}

bool systemDialog::collectRequest(QString &name, QStringList &reaction_list,
                                  QStringList &var_species, QList<double> &timing)
{
    name = ui->system_name->text();
    reaction_list = tree_lists::names(ui->list_reactions_in_system);
    var_species = tree_lists::names(ui->list_variable_species);
    const double step_time = ui->stepSimBox->value();
    const double simulation_time = ui->endSimBox->value();
    timing = {step_time, simulation_time};

    if (reaction_list.isEmpty()) {
        refuse(this, kNoReaction);
        return false;
    }
    if (name.isEmpty()) {
        refuse(this, kNoName);
        return false;
    }
    if (step_time >= simulation_time) {
        refuse(this, kStepNotSmaller);
        return false;
    }
    return true;
}

void systemDialog::on_button_create_system_clicked()
{
    QString name;
    QStringList reaction_list, var_species;
    QList<double> timing;
    if (!collectRequest(name, reaction_list, var_species, timing))
        return;
    emit createSystemRequestFromDia(name, reaction_list, var_species, timing);
    close();
}

// The dialog closes as for Create: it is modal, and the plot window that
// opens must take input.
void systemDialog::on_button_simulate_system_clicked()
{
    QString name;
    QStringList reaction_list, var_species;
    QList<double> timing;
    if (!collectRequest(name, reaction_list, var_species, timing))
        return;
    emit simulateSystemRequestFromDia(name, reaction_list, var_species, timing);
    close();
}

void systemDialog::on_button_cancel_clicked()
{
    close();
}
