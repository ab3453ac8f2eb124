#include "dialogs/complexdialog.h"

#include "dialogs/constant_boxes.h"
#include "dialogs/message_boxes.h"
#include "dialogs/program_icon.h"
#include "dialogs/tree_lists.h"
#include "model/reaction.h"
#include "ui_complexdialog.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// What the confirm step says when it refuses.
const char *const kComplexationError = QT_TRANSLATE_NOOP("complexDialog", "Complexation Error");
const char *const kTooFewSpecies =
    QT_TRANSLATE_NOOP("complexDialog", "You must complex at least 2 species.");
const char *const kNoName =
    QT_TRANSLATE_NOOP("complexDialog", "Please specify a name for the complexation.");
const char *const kUnbindingNote = QT_TRANSLATE_NOOP(
    "complexDialog", "%1 at 0 keeps the binding irreversible; above 0 the complex also comes "
                     "apart into the species it binds.");
const char *const kProductIsBound = QT_TRANSLATE_NOOP(
    "complexDialog", "The product %1 is one of the species it binds; choose another product.");

// The rate constants' rows go below the product, their boxes in the column
// of the species to complex, named after their key: doubleSpinBox_kp1.
constexpr int kBoxColumn = 2;

QString boxName(std::size_t, const constants::Constant &row)
{
    return QStringLiteral("doubleSpinBox_%1").arg(QLatin1String(row.key));
}

// The confirm step refuses with a warning over the dialog, which stays open.
void refuse(QWidget *dialog, const QString &text)
{
    showWarning(dialog, complexDialog::tr(kComplexationError), text);
}

} // namespace

complexDialog::complexDialog(const QStringList &species, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::complexDialog>())
{
    ui->setupUi(this);
    setWindowIcon(programIcon());
    for (const QString &name : species)
        tree_lists::appendRow(ui->species, {name});
    ui->species->sortItems(0, Qt::AscendingOrder);
    // The product may be any species, so the drop-down list keeps them all
    // in the order they were given.
    ui->comboBox_species->addItems(species);
    rate_boxes = constant_boxes::build(
        {ui->speciesToComplex_selectionGrid, kBoxColumn, boxName, ui->comboBox_species},
        constants::complexation());
    // The unbinding rate's row alone does not say what its default means.
    for (const constants::Constant &row : constants::complexation())
        if (QLatin1String(row.generic) == QLatin1String(constants::generic::kUnbindingRate)) {
            auto *note = new QLabel(tr(kUnbindingNote).arg(QLatin1String(row.key)), this);
            note->setObjectName(QStringLiteral("label_unbinding_note"));
            note->setWordWrap(true);
            QGridLayout *grid = ui->speciesToComplex_selectionGrid;
            grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
        }
    ui->complex_name->setFocus();
}

complexDialog::~complexDialog() = default;

void complexDialog::fillFrom(const Reaction &reaction)
{
    setWindowTitle(tr("Edit the complexation %1").arg(widen(reaction.name)));
    ui->button_add_reaction->setText(tr("OK"));
    ui->complex_name->setText(widen(reaction.name));
    stored_bound = speciesNames(reaction.inputs);
    tree_lists::moveRowsNamed(ui->species, ui->speciesToComplex, stored_bound);
    ui->comboBox_species->setCurrentText(widen(reaction.product.getName()));
    constant_boxes::show(rate_boxes, reaction.constants);
}

void complexDialog::on_button_add_clicked()
{
    tree_lists::moveCurrentRow(ui->species, ui->speciesToComplex);
}

void complexDialog::on_button_remove_clicked()
{
    tree_lists::moveCurrentRow(ui->speciesToComplex, ui->species);
}

void complexDialog::on_button_add_reaction_clicked()
{
    const QString name = ui->complex_name->text();
    // The list sorts by name; a stored reaction keeps the order it had.
    const QStringList species_to_complex =
        tree_lists::inOrderOf(tree_lists::names(ui->speciesToComplex), stored_bound);
    const QString result = ui->comboBox_species->currentText();

    if (species_to_complex.size() < 2) {
        refuse(this, tr(kTooFewSpecies));
        return;
    }
    if (name.isEmpty()) {
        refuse(this, tr(kNoName));
        return;
    }
    if (species_to_complex.contains(result)) {
        refuse(this, tr(kProductIsBound).arg(result));
        return;
    }
    ReactionRequest request;
    request.type = ComplexationType;
    request.name = narrow(name);
    request.inputs = narrowAll(species_to_complex);
    request.product = narrow(result);
    request.constants = constant_boxes::values(rate_boxes);
    if (const QString problem =
            reactionProblem(rate_boxes, constants::complexation(), request_check, request);
        !problem.isEmpty()) {
        refuse(this, problem);
        return;
    }
    emit addCplxRequestFromDia(request);
    close();
}

void complexDialog::on_button_cancel_clicked()
{
    close();
}
