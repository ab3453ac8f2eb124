#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class systemDialog;
}

// Collects one system: its reactions, which of their input species the test
// bench drives, a name, the step time and the simulation time.
class systemDialog : public QDialog
{
    Q_OBJECT

public:
    explicit systemDialog(QWidget *parent = nullptr);
    // The rows are read, not taken over: their texts are copied.
    explicit systemDialog(const QList<QTreeWidgetItem *> &reactions, QWidget *parent = nullptr);
    ~systemDialog() override;

signals:
    // timing: the step time, then the simulation time, in seconds.
    void createSystemRequestFromDia(QString name, QStringList reaction_list,
                                    QStringList var_species, QList<double> timing);
    // The same request, to be simulated rather than written.
    void simulateSystemRequestFromDia(QString name, QStringList reaction_list,
                                      QStringList var_species, QList<double> timing);

private slots:
    void on_button_add_clicked();
    void on_button_remove_clicked();
    void on_button_add_specie_clicked();
    void on_button_remove_specie_clicked();
    void on_button_create_system_clicked();
    void on_button_simulate_system_clicked();
    void on_button_cancel_clicked();

private:
    void updateSpeciesLists();
    // The request the dialog shows, after the confirm step's checks; false
    // (with a warning shown) when they refuse it.
    bool collectRequest(QString &name, QStringList &reaction_list, QStringList &var_species,
                        QList<double> &timing);

    std::unique_ptr<Ui::systemDialog> ui;
};
