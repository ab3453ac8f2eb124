#include "dialogs/complexdialog.h"

#include "dialogs/tree_lists.h"
#include "ui_complexdialog.h"

#include <QMessageBox>

complexDialog::complexDialog(const QStringList &species, QWidget *parent)
    : QDialog(parent), ui(new Ui::complexDialog)
{
    ui->setupUi(this);
    for (const QString &name : species)
        tree_lists::appendRow(ui->species, {name});
    ui->species->sortItems(0, Qt::AscendingOrder);
    // The product may be any species, so the drop-down list keeps them all
    // in the order they were given.
    ui->comboBox_species->addItems(species);
    ui->complex_name->setFocus();
}

complexDialog::~complexDialog()
{
    delete ui;
}

void complexDialog::on_button_add_clicked()
{
    tree_lists::moveCurrentRow(ui->species, ui->speciesToComplex);
}

void complexDialog::on_button_remove_clicked()
{
    tree_lists::moveCurrentRow(ui->speciesToComplex, ui->species);
}

void complexDialog::on_button_add_reaction_clicked()
{
    const QString name = ui->complex_name->text();
    const QStringList species_to_complex = tree_lists::names(ui->speciesToComplex);
    const QString result = ui->comboBox_species->currentText();
    const QList<float> parameters;

    const QString title = tr("Complexation Error");
    if (species_to_complex.size() < 2) {
        QMessageBox::warning(this, title, tr("You must complex at least 2 species."));
        return;
    }
    if (name.isEmpty()) {
        QMessageBox::warning(this, title, tr("Please specify a name for the complexation."));
        return;
    }
    emit addCplxRequestFromDia(name, species_to_complex, result, parameters);
    close();
}

void complexDialog::on_button_cancel_clicked()
{
    close();
}
