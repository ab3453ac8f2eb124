#include "app/parameters_panel.h"

#include "app/manager.h"
#include "dialogs/message_boxes.h"
#include "dialogs/number_box.h"
#include "dialogs/constant_boxes.h"
#include "model/model.h"
#include "model/number_text.h"
#include "model/value_ranges.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char *const kRefusedTitle = QT_TRANSLATE_NOOP("ParametersPanel", "Not changed");

QTableWidget *table(QWidget *parent, const QStringList &headers, const QString &object_name)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(object_name);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &texts)
{
    for (int column = 0; column < texts.size(); ++column)
        t->setItem(row, column, new QTableWidgetItem(texts[column]));
}

QString number(double value)
{
    return widen(roundTripText(value));
}

NumberBox *numberBox(QWidget *parent, const value_ranges::Range &range, double value,
                     const QString &shown_name)
{
    auto *box = new NumberBox(parent);
    constant_boxes::configure(box, range);
    box->setShownName(shown_name);
    box->setValue(value);
    return box;
}

} // namespace

ParametersPanel::ParametersPanel(QWidget *parent)
    : QWidget(parent),
      parameters(table(this, {tr("Name"), tr("Value"), tr("Minimum"), tr("Maximum"),
                              tr("Description")},
                       QStringLiteral("parameters"))),
      compartments(table(this, {tr("Name"), tr("Volume (L)"), tr("Species")},
                         QStringLiteral("compartments")))
{
    auto *layout = new QVBoxLayout(this);
    const auto buttons = [this](std::initializer_list<std::pair<QString, void (ParametersPanel::*)()>> list) {
        auto *row = new QHBoxLayout;
        for (const auto &[text, slot] : list) {
            auto *button = new QPushButton(text, this);
            connect(button, &QPushButton::clicked, this, slot);
            row->addWidget(button);
        }
        row->addStretch();
        return row;
    };
    layout->addWidget(new QLabel(tr("Parameters"), this));
    layout->addWidget(parameters);
    layout->addLayout(buttons({{tr("Add"), &ParametersPanel::onAddParameter},
                               {tr("Edit"), &ParametersPanel::onEditParameter},
                               {tr("Rename"), &ParametersPanel::onRenameParameter},
                               {tr("Remove"), &ParametersPanel::onRemoveParameter}}));
    layout->addWidget(new QLabel(tr("Compartments (species without one live in the default "
                                    "compartment, of volume 1)"),
                                 this));
    layout->addWidget(compartments);
    layout->addLayout(buttons({{tr("Add"), &ParametersPanel::onAddCompartment},
                               {tr("Edit"), &ParametersPanel::onEditCompartment},
                               {tr("Rename"), &ParametersPanel::onRenameCompartment},
                               {tr("Remove"), &ParametersPanel::onRemoveCompartment},
                               {tr("Move a species..."), &ParametersPanel::onMoveSpecies}}));
    connect(parameters, &QTableWidget::cellDoubleClicked, this, &ParametersPanel::onEditParameter);
    connect(compartments, &QTableWidget::cellDoubleClicked, this,
            &ParametersPanel::onEditCompartment);
}

void ParametersPanel::attachManager(Manager &holder)
{
    manager = &holder;
    showModel(holder.model());
}

void ParametersPanel::showModel(const Model &model)
{
    const QString chosen_parameter = chosenName(parameters);
    const QString chosen_compartment = chosenName(compartments);
    parameters->setRowCount(int(model.parameterStore().size()));
    int row = 0;
    for (const Parameter &p : model.parameterStore())
        setRow(parameters, row++,
               {widen(p.name), number(p.value), number(p.minimum), number(p.maximum),
                widen(p.description)});
    compartments->setRowCount(int(model.compartmentStore().size()));
    row = 0;
    for (const Compartment &c : model.compartmentStore()) {
        QStringList held;
        for (const Species &s : model.speciesStore())
            if (s.getCompartment() == c.name)
                held << widen(s.getName());
        setRow(compartments, row++, {widen(c.name), number(c.volume), held.join(QLatin1String(", "))});
    }
    for (auto [t, name] : {std::pair{parameters, chosen_parameter}, std::pair{compartments, chosen_compartment}})
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == name)
                t->selectRow(r);
}

std::optional<QString> ParametersPanel::askNewName(const QString &title, const QString &name)
{
    bool ok = false;
    const QString typed =
        QInputDialog::getText(this, title, tr("New name"), QLineEdit::Normal, name, &ok);
    if (!ok)
        return std::nullopt;
    return typed.trimmed();
}

QString ParametersPanel::chosenName(const QTableWidget *t) const
{
    const int row = t->currentRow();
    return row >= 0 && t->item(row, 0) ? t->item(row, 0)->text() : QString();
}

void ParametersPanel::refuse(const QString &refusal)
{
    if (!refusal.isEmpty())
        showWarning(this, tr(kRefusedTitle), refusal);
}

QString ParametersPanel::addParameter(const Parameter &parameter)
{
    return manager ? manager->addParameter(parameter) : QString();
}

QString ParametersPanel::editParameter(const QString &name, const Parameter &parameter)
{
    return manager ? manager->modifyParameter(narrow(name), parameter) : QString();
}

QString ParametersPanel::renameParameter(const QString &name, const QString &new_name)
{
    return manager ? manager->renameParameter(narrow(name), narrow(new_name)) : QString();
}

QString ParametersPanel::removeParameter(const QString &name)
{
    return manager ? manager->removeParameterWithDependants(narrow(name)) : QString();
}

QString ParametersPanel::addCompartment(const Compartment &compartment)
{
    return manager ? manager->addCompartment(compartment) : QString();
}

QString ParametersPanel::editCompartment(const QString &name, double volume)
{
    return manager ? manager->modifyCompartment(narrow(name), volume) : QString();
}

QString ParametersPanel::renameCompartment(const QString &name, const QString &new_name)
{
    return manager ? manager->renameCompartment(narrow(name), narrow(new_name)) : QString();
}

QString ParametersPanel::removeCompartment(const QString &name)
{
    return manager ? manager->removeCompartment(narrow(name)) : QString();
}

bool ParametersPanel::askParameter(Parameter &shown, bool with_name)
{
    QDialog dialog(this);
    dialog.setWindowTitle(with_name ? tr("New parameter") : tr("Parameter %1").arg(widen(shown.name)));
    auto *form = new QFormLayout(&dialog);
    auto *name = new QLineEdit(widen(shown.name), &dialog);
    if (with_name)
        form->addRow(tr("Name"), name);
    auto *value = numberBox(&dialog, value_ranges::kParameterValue, shown.value, tr("the value"));
    auto *minimum = numberBox(&dialog, value_ranges::kParameterValue, shown.minimum, tr("the minimum"));
    auto *maximum = numberBox(&dialog, value_ranges::kParameterValue, shown.maximum, tr("the maximum"));
    auto *description = new QLineEdit(widen(shown.description), &dialog);
    form->addRow(tr("Value"), value);
    form->addRow(tr("Minimum"), minimum);
    form->addRow(tr("Maximum"), maximum);
    form->addRow(tr("Description"), description);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (with_name)
        shown.name = narrow(name->text().trimmed());
    shown.value = value->exactValue();
    shown.minimum = minimum->exactValue();
    shown.maximum = maximum->exactValue();
    shown.description = narrow(description->text());
    return true;
}

bool ParametersPanel::askCompartment(Compartment &shown, bool with_name)
{
    QDialog dialog(this);
    dialog.setWindowTitle(with_name ? tr("New compartment") : tr("Compartment %1").arg(widen(shown.name)));
    auto *form = new QFormLayout(&dialog);
    auto *name = new QLineEdit(widen(shown.name), &dialog);
    if (with_name)
        form->addRow(tr("Name"), name);
    auto *volume = numberBox(&dialog, value_ranges::kVolume, shown.volume, tr("the volume"));
    form->addRow(tr("Volume (L)"), volume);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (with_name)
        shown.name = narrow(name->text().trimmed());
    shown.volume = volume->exactValue();
    return true;
}

void ParametersPanel::onAddParameter()
{
    Parameter shown;
    shown.value = 1.0;
    if (askParameter(shown, true))
        refuse(addParameter(shown));
}

void ParametersPanel::onEditParameter()
{
    const QString name = chosenName(parameters);
    const Parameter *stored = manager ? manager->model().findParameter(narrow(name)) : nullptr;
    if (!stored)
        return;
    Parameter shown = *stored;
    if (askParameter(shown, false))
        refuse(editParameter(name, shown));
}

void ParametersPanel::onRenameParameter()
{
    const QString name = chosenName(parameters);
    if (name.isEmpty())
        return;
    if (const std::optional<QString> new_name = askNewName(tr("Rename parameter"), name))
        refuse(renameParameter(name, *new_name));
}

void ParametersPanel::onRemoveParameter()
{
    const QString name = chosenName(parameters);
    if (name.isEmpty() || !manager)
        return;
    const Dependants dependants = manager->model().parameterDependants(narrow(name));
    if (!dependants.empty()) {
        QStringList gone = widenAll(dependants.reactions) + widenAll(dependants.systems);
        if (QMessageBox::question(this, tr("Remove parameter %1").arg(name),
                                  tr("The parameter goes with: %1. Remove them all?")
                                      .arg(gone.join(QLatin1String(", "))))
            != QMessageBox::Yes)
            return;
    }
    refuse(removeParameter(name));
}

void ParametersPanel::onAddCompartment()
{
    Compartment shown;
    if (askCompartment(shown, true))
        refuse(addCompartment(shown));
}

void ParametersPanel::onEditCompartment()
{
    const QString name = chosenName(compartments);
    const Compartment *stored = manager ? manager->model().findCompartment(narrow(name)) : nullptr;
    if (!stored)
        return;
    Compartment shown = *stored;
    if (askCompartment(shown, false))
        refuse(editCompartment(name, shown.volume));
}

void ParametersPanel::onRenameCompartment()
{
    const QString name = chosenName(compartments);
    if (name.isEmpty())
        return;
    if (const std::optional<QString> new_name = askNewName(tr("Rename compartment"), name))
        refuse(renameCompartment(name, *new_name));
}

void ParametersPanel::onRemoveCompartment()
{
    const QString name = chosenName(compartments);
    if (!name.isEmpty())
        refuse(removeCompartment(name));
}

void ParametersPanel::onMoveSpecies()
{
    if (!manager)
        return;
    QStringList species;
    for (const Species &s : manager->model().speciesStore())
        species << widen(s.getName());
    if (species.isEmpty())
        return;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, tr("Move a species"), tr("Species"), species, 0, false, &ok);
    if (!ok)
        return;
    const QString default_name = tr("(the default compartment)");
    QStringList places{default_name};
    for (const Compartment &c : manager->model().compartmentStore())
        places << widen(c.name);
    const QString place = QInputDialog::getItem(this, tr("Move %1").arg(chosen), tr("Into"),
                                                places, 0, false, &ok);
    if (ok)
        refuse(manager->setSpeciesCompartment(narrow(chosen),
                                              place == default_name ? string() : narrow(place)));
}
