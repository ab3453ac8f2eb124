#pragma once

#include "model/narrow_string.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;

namespace Ui {
class modifySpeciesDial;
}

// Shows a species' name and initial value so that either can be changed.
class modifySpeciesDial : public QDialog
{
    Q_OBJECT

public:
    modifySpeciesDial(QWidget *parent, const QString &name, const QString &initial_value);
    ~modifySpeciesDial() override;

    // Offers the model's compartments, `current` shown (empty: the default).
    void offerCompartments(const QStringList &compartments, const QString &current);

signals:
    // The name was kept.
    void modifySpeciesRequestFromDia(string name, double initial_value);
    // The name was changed: the species is renamed and takes the value.
    void renameSpeciesRequestFromDia(string old_name, string new_name, double initial_value);
    // After either: another compartment was chosen (empty: the default one).
    void compartmentRequestFromDia(string name, string compartment);

private slots:
    void on_modifyButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::modifySpeciesDial> ui;
    const string original_name;
    QComboBox *compartment = nullptr;
    QString original_compartment;
};
