#pragma once

#include "model/narrow_string.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Stands where the main window stands: it has the window's request signals
// and answer slots, so the Manager connects to it exactly as to the window.
class FakeWindow : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        QString slot;
        bool result = false;
        QVariantList arguments;
    };
    QList<Answer> answers;

    Answer last() const { return answers.isEmpty() ? Answer{} : answers.last(); }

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
    void speciesAddingResult(bool res, string name, float ini_val)
    {
        record("speciesAddingResult", res, {QString::fromStdString(name), ini_val});
    }
    void speciesRemovingResult(bool res, string name)
    {
        record("speciesRemovingResult", res, {QString::fromStdString(name)});
    }
    void speciesModifiingResult(bool res, string name, float initial_value)
    {
        record("speciesModifiingResult", res, {QString::fromStdString(name), initial_value});
    }
    void reactionAddingResult(bool res, QString name, int type, QStringList speciesin,
                              QString speciesout = QString(),
                              QStringList speciesoptional = QStringList())
    {
        record("reactionAddingResult", res, {name, type, speciesin, speciesout, speciesoptional});
    }
    void reactionRemovingResult(bool res, string name)
    {
        record("reactionRemovingResult", res, {QString::fromStdString(name)});
    }
    void systemCreationResult(bool res, QString name)
    {
        record("systemCreationResult", res, {name});
    }

private:
    void record(const QString &slot, bool result, const QVariantList &arguments)
    {
        answers.append({slot, result, arguments});
    }
};
