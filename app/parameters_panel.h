#pragma once

#include "model/parameter.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Manager;
class Model;
class QTableWidget;

// The model's parameters and compartments beside the lists: add, edit,
// rename, remove (a parameter with the reactions whose laws read it, once
// the user agrees), and move a species into a compartment. Each change goes
// through the Manager as one undo step; the tables follow the model.
class ParametersPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ParametersPanel(QWidget *parent = nullptr);

    void attachManager(Manager &manager);
    // The tables show `model`'s parameters and compartments.
    void showModel(const Model &model);

    // The edits, as the buttons make them once their dialogs are answered;
    // each answers the model's refusal, empty when made.
    QString addParameter(const Parameter &parameter);
    QString editParameter(const QString &name, const Parameter &parameter);
    QString renameParameter(const QString &name, const QString &new_name);
    QString removeParameter(const QString &name);
    QString addCompartment(const Compartment &compartment);
    QString editCompartment(const QString &name, double volume);
    QString renameCompartment(const QString &name, const QString &new_name);
    QString removeCompartment(const QString &name);

private:
    void onAddParameter();
    void onEditParameter();
    void onRenameParameter();
    void onRemoveParameter();
    void onAddCompartment();
    void onEditCompartment();
    void onRenameCompartment();
    void onRemoveCompartment();
    void onMoveSpecies();
    // The parameter dialog, filled with `shown`; false when cancelled.
    bool askParameter(Parameter &shown, bool with_name);
    bool askCompartment(Compartment &shown, bool with_name);
    QString chosenName(const QTableWidget *table) const;
    // The new name typed for `name`, trimmed; none when the user cancels.
    std::optional<QString> askNewName(const QString &title, const QString &name);
    // Warns with `refusal` when it is not empty.
    void refuse(const QString &refusal);

    QPointer<Manager> manager;
    QTableWidget *parameters;
    QTableWidget *compartments;
};
