#pragma once

#include "model/narrow_string.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

namespace Ui {
class MainWindow;
}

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

private:
    Ui::MainWindow *ui;
};
