#pragma once

#include "model/narrow_string.h"

#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class MainWindow;
}

// Shows the model's species and reactions and turns the user's commands into
// requests to the Manager; a list changes only when the Manager's answer
// reports success.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

signals:
    void addSpeciesRequestFromUi(string name, float initial_value);
    void removeSpeciesRequestFromUi(string name);
    void modifySpeciesRequestFromUi(string modif_name, float initial_value);
    void addReactionRequestFromUi(QString name, int type, QStringList speciesin,
                                  QString speciesout = QString(),
                                  QStringList speciesoptional = QStringList(),
                                  QList<float> parameters = QList<float>(),
                                  QStringList microRNA = QStringList());
    void removeReactionRequestFromUi(string name);
    void createSystemRequestFromUi(QString name, QStringList reactions, QStringList var_species,
                                   QList<double> timing);

public slots:
    void speciesAddingResult(bool res, string name, float ini_val);
    void speciesRemovingResult(bool res, string name);
    void speciesModifiingResult(bool res, string name, float initial_value);
    void reactionAddingResult(bool res, QString name, int type, QStringList speciesin,
                              QString speciesout = QString(),
                              QStringList speciesoptional = QStringList());
    void reactionRemovingResult(bool res, string name);
    void systemCreationResult(bool res, QString name);
    // The model's reasons for the answer that follows.
    void modelReasons(QStringList given);

private slots:
    void on_commandLinkButton_clicked();
    void on_remove_reactions_clicked();
    void on_add_reactions_clicked();
    void on_modify_species_clicked();
    void on_add_species_clicked();
    void on_remove_species_clicked();

    void requestFromAddSpeciesDia(string name, float initial_value);
    void requestFromModifySpeciesDia(string name, float initial_value);
    void requestFromCplxDia(QString name, QStringList species_to_complex, QString result,
                            QList<float> parameters);
    void requestFromSynthDia(QString name, QStringList activators, QString result,
                             QStringList repressors, QList<float> parameters,
                             QStringList microRNA);
    void requestFromSystemDia(QString name, QStringList reactions, QStringList var_species,
                              QList<double> timing);

private:
    // Runs a dialog made for this one use; its owner deletes it afterwards.
    void runOnce(QDialog &opened);

    std::unique_ptr<Ui::MainWindow> ui;
    // The dialog opened last, while it lives.
    QPointer<QDialog> dialog;
    // The reasons given for the answer being reported.
    QStringList reasons;
};
