#pragma once

#include "model/narrow_string.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;

namespace Ui {
class addSpeciesDialog;
}

// Asks for the name and initial concentration of a new species.
class addSpeciesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit addSpeciesDialog(QWidget *parent = nullptr);
    ~addSpeciesDialog() override;

    // Offers the model's compartments; without, the species goes into the
    // default one.
    void offerCompartments(const QStringList &compartments);

signals:
    void addSpeciesRequestFromDia(string name, double initial_value);
    // A compartment other than the default one was chosen.
    void addSpeciesInRequestFromDia(string name, double initial_value, string compartment);

private slots:
    void on_addButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::addSpeciesDialog> ui;
    QComboBox *compartment = nullptr;
};
