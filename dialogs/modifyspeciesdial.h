#pragma once

#include "model/narrow_string.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class modifySpeciesDial;
}

// Shows a species' name, read-only, and its initial value so that the value
// can be changed.
class modifySpeciesDial : public QDialog
{
    Q_OBJECT

public:
    modifySpeciesDial(QWidget *parent, const QString &name, const QString &initial_value);
    ~modifySpeciesDial() override;

signals:
    void modifySpeciesRequestFromDia(string name, float initial_value);

private slots:
    void on_modifyButton_clicked();
    void on_cancelButton_clicked();

private:
    std::unique_ptr<Ui::modifySpeciesDial> ui;
};
