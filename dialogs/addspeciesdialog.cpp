#include "dialogs/addspeciesdialog.h"

#include "dialogs/compartment_box.h"
#include "dialogs/constant_boxes.h"
#include "dialogs/name_check.h"
#include "dialogs/program_icon.h"

#include "ui_addspeciesdialog.h"

addSpeciesDialog::addSpeciesDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::addSpeciesDialog>())
{
    ui->setupUi(this);
    setWindowIcon(programIcon());
    constant_boxes::configure(ui->doubleSpinBox, value_ranges::kInitialValue);
    ui->doubleSpinBox->setShownName(tr("Initial value"));
    ui->nameToAdd->setFocus();
}

addSpeciesDialog::~addSpeciesDialog() = default;

void addSpeciesDialog::offerCompartments(const QStringList &compartments)
{
    compartment = compartment_box::addRow(ui->gridLayout, compartments, {});
}

void addSpeciesDialog::on_addButton_clicked()
{
    const string name = narrow(ui->nameToAdd->text());
    if (!speciesNameAccepted(this, name) || !initialValueAccepted(this, ui->doubleSpinBox))
        return;
    const double initial_value = ui->doubleSpinBox->exactValue();
    const QString place = compartment_box::chosen(compartment);
    if (place.isEmpty())
        emit addSpeciesRequestFromDia(name, initial_value);
    else
        emit addSpeciesInRequestFromDia(name, initial_value, narrow(place));
    close();
}

void addSpeciesDialog::on_cancelButton_clicked()
{
    close();
}
