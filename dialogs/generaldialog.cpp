#include "dialogs/generaldialog.h"

#include "dialogs/constant_boxes.h"
#include "dialogs/message_boxes.h"
#include "dialogs/program_icon.h"
#include "model/law_expression.h"
#include "model/reaction.h"
#include "ui_generaldialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>

namespace {

const char *const kGeneralError = QT_TRANSLATE_NOOP("generalDialog", "General reaction error");
const char *const kNoName =
    QT_TRANSLATE_NOOP("generalDialog", "Please specify a name for the reaction.");
const char *const kUnknownName = QT_TRANSLATE_NOOP(
    "generalDialog", "The law reads %1, which is no participant, parameter or compartment.");
const char *const kLawFine = QT_TRANSLATE_NOOP("generalDialog", "The law reads well.");

// The columns of the participants' table.
enum Column { SpeciesColumn = 0, RoleColumn = 1, StoichiometryColumn = 2 };

// The rate forms in the order of RateForm, as the drop-down list names them.
const char *const kFormNames[] = {
    QT_TRANSLATE_NOOP("generalDialog", "Mass action"),
    QT_TRANSLATE_NOOP("generalDialog", "Michaelis-Menten"),
    QT_TRANSLATE_NOOP("generalDialog", "Hill"),
    QT_TRANSLATE_NOOP("generalDialog", "Expression"),
};
const char *const kRoleNames[] = {
    QT_TRANSLATE_NOOP("generalDialog", "Reactant"),
    QT_TRANSLATE_NOOP("generalDialog", "Product"),
    QT_TRANSLATE_NOOP("generalDialog", "Modifier"),
};

// The constants' rows go below the expression's check.
constexpr int kBoxColumn = 2;

QString boxName(std::size_t, const constants::Constant &row)
{
    return QStringLiteral("doubleSpinBox_%1").arg(QLatin1String(row.key));
}

// "2 A + B"; "0" for no species.
QString sideText(const std::vector<ReactionRequest::Share> &side)
{
    QStringList terms;
    for (const ReactionRequest::Share &share : side)
        terms << (share.stoichiometry == 1 ? QString() : QString::number(share.stoichiometry) + QLatin1Char(' '))
                     + widen(share.species);
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QLatin1String(" + "));
}

} // namespace

generalDialog::generalDialog(const QStringList &species, const LawNames &names, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::generalDialog>()), species(species),
      law_names(names)
{
    ui->setupUi(this);
    setWindowIcon(programIcon());
    ui->participants->setColumnCount(3);
    ui->participants->setHorizontalHeaderLabels({tr("Species"), tr("Role"), tr("Stoichiometry")});
    ui->participants->horizontalHeader()->setSectionResizeMode(SpeciesColumn, QHeaderView::Stretch);
    ui->participants->verticalHeader()->hide();
    for (const char *name : kFormNames)
        ui->rate_form->addItem(tr(name));
    rate_boxes = constant_boxes::build({ui->law_grid, kBoxColumn, boxName, ui->law_text},
                                       constants::general());
    ui->law_check->setObjectName(QStringLiteral("law_check"));
    connect(ui->rate_form, &QComboBox::currentIndexChanged, this, &generalDialog::refresh);
    connect(ui->reversible, &QCheckBox::toggled, this, &generalDialog::refresh);
    connect(ui->law_text, &QLineEdit::textChanged, this, &generalDialog::refresh);
    connect(ui->reaction_name, &QLineEdit::textChanged, this, &generalDialog::refresh);
    for (QDoubleSpinBox *box : rate_boxes)
        connect(box, &QDoubleSpinBox::valueChanged, this, &generalDialog::refresh);
    ui->reaction_name->setFocus();
    refresh();
}

generalDialog::~generalDialog() = default;

void generalDialog::setLawPreviewer(LawPreviewer shown)
{
    previewer = std::move(shown);
    refresh();
}

QComboBox *generalDialog::speciesBox(int row) const
{
    return qobject_cast<QComboBox *>(ui->participants->cellWidget(row, SpeciesColumn));
}

QComboBox *generalDialog::roleBox(int row) const
{
    return qobject_cast<QComboBox *>(ui->participants->cellWidget(row, RoleColumn));
}

QSpinBox *generalDialog::stoichiometryBox(int row) const
{
    return qobject_cast<QSpinBox *>(ui->participants->cellWidget(row, StoichiometryColumn));
}

void generalDialog::addParticipant(const QString &name, Role role, int stoichiometry)
{
    const int row = ui->participants->rowCount();
    ui->participants->insertRow(row);
    auto *species_box = new QComboBox(ui->participants);
    species_box->addItems(species);
    // A name the list lacks is shown as it is, never silently another species.
    if (species_box->findText(name) < 0)
        species_box->addItem(name);
    species_box->setCurrentText(name);
    auto *role_box = new QComboBox(ui->participants);
    for (const char *role_name : kRoleNames)
        role_box->addItem(tr(role_name));
    role_box->setCurrentIndex(role);
    auto *count = new QSpinBox(ui->participants);
    count->setRange(1, kMaxStoichiometry);
    count->setValue(stoichiometry);
    // A modifier is read, not used up: it has no stoichiometry.
    count->setEnabled(role != Modifier);
    ui->participants->setCellWidget(row, SpeciesColumn, species_box);
    ui->participants->setCellWidget(row, RoleColumn, role_box);
    ui->participants->setCellWidget(row, StoichiometryColumn, count);
    connect(species_box, &QComboBox::currentIndexChanged, this, &generalDialog::refresh);
    connect(role_box, &QComboBox::currentIndexChanged, this, [this, count](int index) {
        count->setEnabled(index != Modifier);
        refresh();
    });
    connect(count, &QSpinBox::valueChanged, this, &generalDialog::refresh);
    refresh();
}

void generalDialog::fillFrom(const Reaction &reaction)
{
    setWindowTitle(tr("Edit the reaction %1").arg(widen(reaction.name)));
    ui->button_add_reaction->setText(tr("OK"));
    ui->reaction_name->setText(widen(reaction.name));
    for (const Participant &p : reaction.reactants)
        addParticipant(widen(p.species.getName()), Reactant, p.stoichiometry);
    for (const Participant &p : reaction.products)
        addParticipant(widen(p.species.getName()), Product, p.stoichiometry);
    for (const Species &s : reaction.modifiers)
        addParticipant(widen(s.getName()), Modifier, 1);
    ui->reversible->setChecked(reaction.reversible);
    ui->rate_form->setCurrentIndex(int(reaction.form));
    ui->law_text->setText(widen(reaction.law));
    constant_boxes::show(rate_boxes, reaction.constants);
    refresh();
}

ReactionRequest generalDialog::request() const
{
    ReactionRequest request;
    request.type = GeneralType;
    request.name = narrow(ui->reaction_name->text().trimmed());
    for (int row = 0; row < ui->participants->rowCount(); ++row) {
        const string name = narrow(speciesBox(row)->currentText());
        switch (Role(roleBox(row)->currentIndex())) {
        case Reactant: request.reactants.push_back({name, stoichiometryBox(row)->value()}); break;
        case Product: request.products.push_back({name, stoichiometryBox(row)->value()}); break;
        case Modifier: request.modifiers.push_back(name); break;
        }
    }
    request.reversible = ui->reversible->isChecked();
    request.form = RateForm(ui->rate_form->currentIndex());
    if (request.form == RateForm::Expression)
        request.law = narrow(ui->law_text->text());
    request.constants = constant_boxes::values(rate_boxes);
    return request;
}

QString generalDialog::lawProblem() const
{
    const law_expression::Parsed parsed = law_expression::parse(narrow(ui->law_text->text()));
    if (!parsed.ok())
        return widen(parsed.error);
    const ReactionRequest shown = request();
    QStringList known = law_names.parameters + law_names.compartments;
    for (const auto *side : {&shown.reactants, &shown.products})
        for (const ReactionRequest::Share &share : *side)
            known << widen(share.species);
    known << widenAll(shown.modifiers);
    for (const string &name : law_expression::names(parsed.expr))
        if (!known.contains(widen(name), Qt::CaseInsensitive))
            return tr(kUnknownName).arg(widen(name));
    return {};
}

void generalDialog::refresh()
{
    const ReactionRequest shown = request();
    const bool expression = shown.form == RateForm::Expression;
    ui->law_text->setEnabled(expression);
    ui->label_law->setEnabled(expression);
    for (int i = 0; i < rate_boxes.size(); ++i)
        constant_boxes::setRowEnabled(rate_boxes[i],
                                      generalConstantUsed(shown.form, shown.reversible, size_t(i)));

    const QString problem = expression ? lawProblem() : QString();
    ui->law_check->setText(expression ? (problem.isEmpty() ? tr(kLawFine) : problem) : QString());
    ui->law_check->setStyleSheet(problem.isEmpty() ? QString()
                                                   : QStringLiteral("color: #b00020;"));

    QString equation = sideText(shown.reactants)
                       + (shown.reversible ? QLatin1String(" <-> ") : QLatin1String(" -> "))
                       + sideText(shown.products);
    if (!shown.modifiers.empty())
        equation += tr("   modified by %1").arg(widenAll(shown.modifiers).join(QLatin1String(", ")));
    ui->equation->setText(equation);

    QStringList reads;
    if (expression) {
        const law_expression::Parsed parsed = law_expression::parse(shown.law);
        QStringList parameters, compartments, read_species;
        if (parsed.ok())
            for (const string &name : law_expression::names(parsed.expr)) {
                const QString n = widen(name);
                if (law_names.parameters.contains(n, Qt::CaseInsensitive))
                    parameters << n;
                else if (law_names.compartments.contains(n, Qt::CaseInsensitive))
                    compartments << n;
                else
                    read_species << n;
            }
        if (!read_species.isEmpty())
            reads << tr("species %1").arg(read_species.join(QLatin1String(", ")));
        if (!parameters.isEmpty())
            reads << tr("parameters %1").arg(parameters.join(QLatin1String(", ")));
        if (!compartments.isEmpty())
            reads << tr("compartment volumes %1").arg(compartments.join(QLatin1String(", ")));
    } else {
        QStringList keys;
        const std::vector<constants::Constant> &table = constants::general();
        for (size_t i = 0; i < table.size(); ++i)
            if (generalConstantUsed(shown.form, shown.reversible, i))
                keys << QLatin1String(table[i].key);
        reads << tr("its constants %1").arg(keys.join(QLatin1String(", ")));
    }
    // A law that does not parse reads nothing yet: its check says why.
    const bool unread = expression && !problem.isEmpty();
    ui->reads->setText(unread            ? QString()
                       : reads.isEmpty() ? tr("nothing but numbers")
                                         : reads.join(QLatin1String("; ")));

    if (!previewer) {
        ui->rate_used->setText(QString());
        return;
    }
    if (shown.name.empty()) {
        // The model needs a name to take the request; the law does not.
        ReactionRequest named = shown;
        named.name = "unnamed_reaction";
        const LawPreview preview = previewer(named);
        ui->rate_used->setText(preview.problem.isEmpty() ? preview.law : preview.problem);
        return;
    }
    const LawPreview preview = previewer(shown);
    ui->rate_used->setText(preview.problem.isEmpty() ? preview.law : preview.problem);
}

void generalDialog::on_button_add_participant_clicked()
{
    // Reactants first; once there is one, a product is the likelier next.
    addParticipant(species.value(0), ui->participants->rowCount() == 0 ? Reactant : Product, 1);
}

void generalDialog::on_button_remove_participant_clicked()
{
    const int row = ui->participants->currentRow();
    if (row < 0)
        return;
    ui->participants->removeRow(row);
    refresh();
}

void generalDialog::on_button_add_reaction_clicked()
{
    const ReactionRequest shown = request();
    if (shown.name.empty()) {
        showWarning(this, tr(kGeneralError), tr(kNoName));
        return;
    }
    if (shown.form == RateForm::Expression) {
        if (const QString problem = lawProblem(); !problem.isEmpty()) {
            showWarning(this, tr(kGeneralError), problem);
            return;
        }
    }
    if (const QString problem =
            reactionProblem(rate_boxes, constants::general(), request_check, shown);
        !problem.isEmpty()) {
        showWarning(this, tr(kGeneralError), problem);
        return;
    }
    emit addGeneralRequestFromDia(shown);
    close();
}

void generalDialog::on_button_cancel_clicked()
{
    close();
}
