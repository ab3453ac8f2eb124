#pragma once

#include "model/narrow_string.h"

#include <QDialog>

#include <memory>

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

signals:
    void addSpeciesRequestFromDia(string name, double initial_value);

private slots:
    void on_addButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::addSpeciesDialog> ui;
};
