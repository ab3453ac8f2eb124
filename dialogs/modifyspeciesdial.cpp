#include "dialogs/modifyspeciesdial.h"

#include "dialogs/constant_boxes.h"
#include "dialogs/name_check.h"

#include "ui_modifyspeciesdial.h"

modifySpeciesDial::modifySpeciesDial(QWidget *parent, const QString &name,
                                     const QString &initial_value)
    : QDialog(parent), ui(std::make_unique<Ui::modifySpeciesDial>())
{
    ui->setupUi(this);
    ui->nameToModify->setText(name);
    constant_boxes::configure(ui->doubleSpinBox, value_ranges::kInitialValue);
    // A text that is not a number reads as 0; the spin box clamps the rest.
    ui->doubleSpinBox->setValue(double(initial_value.toFloat()));
    // The name says which species changes; only the value is edited.
    ui->doubleSpinBox->setFocus();
}

modifySpeciesDial::~modifySpeciesDial() = default;

void modifySpeciesDial::on_modifyButton_clicked()
{
    const string name = narrow(ui->nameToModify->text());
    const float initial_value = float(ui->doubleSpinBox->value());
    if (!speciesNameAccepted(this, name))
        return;
    emit modifySpeciesRequestFromDia(name, initial_value);
    close();
}

void modifySpeciesDial::on_cancelButton_clicked()
{
    close();
}
