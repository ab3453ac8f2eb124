#include "dialogs/modifyspeciesdial.h"

#include "dialogs/compartment_box.h"
#include "dialogs/constant_boxes.h"
#include "dialogs/name_check.h"

#include "ui_modifyspeciesdial.h"

modifySpeciesDial::modifySpeciesDial(QWidget *parent, const QString &name,
                                     const QString &initial_value)
    : QDialog(parent), ui(std::make_unique<Ui::modifySpeciesDial>()), original_name(narrow(name))
{
    ui->setupUi(this);
    ui->nameToModify->setText(name);
    constant_boxes::configure(ui->doubleSpinBox, value_ranges::kInitialValue);
    ui->doubleSpinBox->setShownName(tr("Initial value"));
    // A text that is not a number reads as 0; the spin box clamps the rest.
    ui->doubleSpinBox->setValue(initial_value.toDouble());
    // Typing a new name renames the species; every reaction follows it.
    ui->nameToModify->setToolTip(tr("Type a new name to rename the species"));
    ui->doubleSpinBox->setFocus();
}

modifySpeciesDial::~modifySpeciesDial() = default;

void modifySpeciesDial::offerCompartments(const QStringList &compartments, const QString &current)
{
    original_compartment = current;
    compartment = compartment_box::addRow(ui->gridLayout, compartments, current);
}

void modifySpeciesDial::on_modifyButton_clicked()
{
    const string name = narrow(ui->nameToModify->text());
    if (!speciesNameAccepted(this, name) || !initialValueAccepted(this, ui->doubleSpinBox))
        return;
    const double initial_value = ui->doubleSpinBox->exactValue();
    if (name == original_name)
        emit modifySpeciesRequestFromDia(name, initial_value);
    else
        emit renameSpeciesRequestFromDia(original_name, name, initial_value);
    if (compartment && compartment_box::chosen(compartment) != original_compartment)
        emit compartmentRequestFromDia(name, narrow(compartment_box::chosen(compartment)));
    close();
}

void modifySpeciesDial::on_cancelButton_clicked()
{
    close();
}
