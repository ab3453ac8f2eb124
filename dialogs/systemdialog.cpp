#include "dialogs/systemdialog.h"

#include "dialogs/constant_boxes.h"
#include "dialogs/message_boxes.h"
#include "dialogs/program_icon.h"
#include "dialogs/tree_lists.h"
#include "dialogs/number_box.h"
#include "model/shown_text.h"
#include "model/system_checks.h"
#include "ui_systemdialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>


namespace {

// What the confirm step says when it refuses.
const char *const kSystemError = QT_TRANSLATE_NOOP("systemDialog", "System Error");
const char *const kNoReaction =
    QT_TRANSLATE_NOOP("systemDialog", "You must specify at least one reaction.");
const char *const kNoName = QT_TRANSLATE_NOOP("systemDialog", "Please specify a name for the system.");
const char *const kStepNotSmaller = QT_TRANSLATE_NOOP(
    "systemDialog", "The step time must be smaller than the simulation time.");

const char *const kSimulationTimeName = QT_TRANSLATE_NOOP("systemDialog", "The simulation time");
const char *const kStepTimeName = QT_TRANSLATE_NOOP("systemDialog", "The step time");
const char *const kLowLevelName =
    QT_TRANSLATE_NOOP("systemDialog", "The low level of driven species \"%1\"");
const char *const kHighLevelName =
    QT_TRANSLATE_NOOP("systemDialog", "The high level of driven species \"%1\"");
const char *const kStartName =
    QT_TRANSLATE_NOOP("systemDialog", "The start of driven species \"%1\"");
const char *const kWidthName =
    QT_TRANSLATE_NOOP("systemDialog", "The width of driven species \"%1\"");
const char *const kPeriodName =
    QT_TRANSLATE_NOOP("systemDialog", "The period of driven species \"%1\"");
const char *const kDutyName =
    QT_TRANSLATE_NOOP("systemDialog", "The duty of driven species \"%1\"");

// The columns of the levels' grid; row 0 holds their headings.
enum LevelColumn {
    kSpeciesColumn,
    kLowColumn,
    kHighColumn,
    kRangeColumn,
    kStartsHighColumn,
    kFormColumn,
    kStartColumn,
    kWidthColumn,
    kPeriodColumn,
    kDutyColumn
};

// Each form as the dialog offers it.
QString formLabel(drive_schedule::Form form)
{
    switch (form) {
    case drive_schedule::Form::Counting: return systemDialog::tr("Counting");
    case drive_schedule::Form::Step: return systemDialog::tr("Step");
    case drive_schedule::Form::Pulse: return systemDialog::tr("Pulse");
    case drive_schedule::Form::Square: return systemDialog::tr("Square wave");
    case drive_schedule::Form::Ramp: return systemDialog::tr("Ramp");
    }
    return {};
}

// The confirm step refuses with a warning over the dialog, which stays open.
void refuse(QWidget *dialog, const char *text)
{
    showWarning(dialog, systemDialog::tr(kSystemError), systemDialog::tr(text));
}

// Takes out of `list` every name of `snapshot` that is no longer needed;
// answers those names.
QStringList dropUnneeded(QTreeWidget *list, const QStringList &snapshot, const QStringList &needed)
{
    QStringList dropped;
    for (const QString &name : snapshot) {
        if (needed.contains(name))
            continue;
        const int index = tree_lists::names(list).indexOf(name);
        delete list->takeTopLevelItem(index);
        list->sortItems(0, Qt::AscendingOrder);
        dropped << name;
    }
    return dropped;
}

bool sameRequest(const SystemRequest &a, const SystemRequest &b)
{
    if (a.name != b.name || a.reactions != b.reactions || a.driven != b.driven
        || a.simulation_time != b.simulation_time || a.step_time != b.step_time)
        return false;
    for (size_t i = 0; i < a.driven.size(); ++i)
        if (!(a.levelsOf(i) == b.levelsOf(i)))
            return false;
    return true;
}

} // namespace

systemDialog::systemDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::systemDialog>())
{
    ui->setupUi(this);
    setWindowIcon(programIcon());
    // A list with sorting on starts out descending; every move sorts the
    // lists ascending, so they show that order from the start.
    for (QTreeWidget *list : {ui->list_reactions_available, ui->list_reactions_in_system,
                              ui->list_constant_species, ui->list_variable_species}) {
        list->sortItems(0, Qt::AscendingOrder);
        tree_lists::searchByName(list);
    }
    constant_boxes::configure(ui->stepSimBox, value_ranges::kStepTime);
    ui->stepSimBox->setValue(value_ranges::kDefaultStepTime);
    constant_boxes::configure(ui->endSimBox, value_ranges::kSimulationTime);
    ui->endSimBox->setValue(value_ranges::kDefaultSimulationTime);
    ui->endSimBox->setShownName(tr(kSimulationTimeName));
    ui->stepSimBox->setShownName(tr(kStepTimeName));
    // Room for the longest time with its unit beside the arrows: the
    // maximum may show shorter ("1e7") than a value just below it.
    for (const auto &[box, range] : {std::pair{ui->endSimBox, value_ranges::kSimulationTime},
                                     std::pair{ui->stepSimBox, value_ranges::kStepTime}}) {
        const int digits = int(std::floor(std::log10(range.maximum))) + 1;
        const QString widest = QString(digits, QLatin1Char('0'))
                               + (range.decimals > 0
                                      ? QLatin1Char('.') + QString(range.decimals, QLatin1Char('0'))
                                      : QString());
        const QFontMetrics metrics = box->fontMetrics();
        box->setMinimumWidth(
            std::max(metrics.horizontalAdvance(box->textFromValue(box->maximum())),
                     metrics.horizontalAdvance(widest))
            + metrics.horizontalAdvance(box->suffix()) + 30);
    }
    // Only a remembered system can be removed.
    ui->button_remove_system->setEnabled(false);
    addNgspiceButton();
    const QList<std::pair<LevelColumn, QString>> headings{{kSpeciesColumn, tr("Species")},
                                                          {kLowColumn, tr("Low level")},
                                                          {kHighColumn, tr("High level")},
                                                          {kStartsHighColumn, tr("Starts")},
                                                          {kFormColumn, tr("Schedule")},
                                                          {kStartColumn, tr("Start (s)")},
                                                          {kWidthColumn, tr("Width (s)")},
                                                          {kPeriodColumn, tr("Period (s)")},
                                                          {kDutyColumn, tr("Duty")}};
    for (const auto &[column, text] : headings)
        ui->levelsGrid->addWidget(new QLabel(text, ui->group_drive_levels), 0, column);
    drive_note = new QLabel(this);
    drive_note->setObjectName(QStringLiteral("label_drive_note"));
    drive_note->setWordWrap(true);
    drive_note->setTextFormat(Qt::PlainText);
    ui->speciesToVar->addWidget(drive_note, 5, 0, 1, 3);
    showLevelRows();
    showDriveNote();
    kept = shownRequest();
}

// Beside Simulate, in the same row of buttons.
void systemDialog::addNgspiceButton()
{
    auto *button = new QPushButton(tr("Simulate with ngspice"), this);
    // Enter belongs to the dialog's default button alone.
    button->setAutoDefault(false);
    button->setObjectName(QStringLiteral("button_simulate_ngspice"));
    button->setToolTip(tr("Simulate the system, then run its SPICE circuit in ngspice and "
                          "draw both, without writing any file"));
    for (QBoxLayout *row : findChildren<QBoxLayout *>()) {
        const int at = row->indexOf(ui->button_simulate_system);
        if (at >= 0) {
            row->insertWidget(at + 1, button);
            break;
        }
    }
    connect(button, &QPushButton::clicked, this, &systemDialog::simulateWithNgspice);
}

systemDialog::systemDialog(const QList<ReactionChoice> &reactions, QWidget *parent)
    : systemDialog(parent)
{
    for (const ReactionChoice &reaction : reactions) {
        tree_lists::appendRow(ui->list_reactions_available, reaction.row);
        inputs_of.insert(reaction.row.value(0), reaction.input_species);
    }
    ui->list_reactions_available->sortItems(0, Qt::AscendingOrder);
    kept = shownRequest();
}

systemDialog::~systemDialog() = default;

void systemDialog::fillFrom(const SystemRequest &request)
{
    stored_name = request.name;
    setWindowTitle(tr("System %1").arg(widen(request.name)));
    ui->system_name->setText(widen(request.name));
    QStringList reactions;
    for (const string &name : request.reactions)
        reactions << widen(name);
    tree_lists::moveRowsNamed(ui->list_reactions_available, ui->list_reactions_in_system,
                              reactions);
    updateSpeciesLists();
    QStringList driven;
    for (const string &name : request.driven)
        driven << widen(name);
    tree_lists::moveRowsNamed(ui->list_constant_species, ui->list_variable_species, driven);
    for (qsizetype i = 0; i < driven.size(); ++i) {
        const drive_schedule::Levels levels = request.levelsOf(std::size_t(i));
        LevelRow &row = levelRow(driven[i]);
        row.low->setValue(levels.low);
        row.high->setValue(levels.high);
        row.starts_high->setChecked(levels.starts_high);
        row.form->setCurrentIndex(row.form->findData(int(levels.form)));
        row.start->setValue(levels.start);
        row.width->setValue(levels.width);
        row.period->setValue(levels.period);
        row.duty->setValue(levels.duty);
        row.enableTimes();
    }
    showLevelRows();
    ui->endSimBox->setValue(request.simulation_time);
    ui->stepSimBox->setValue(request.step_time);
    ui->button_remove_system->setEnabled(true);
    kept = shownRequest();
}

void systemDialog::on_button_add_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_reactions_available, ui->list_reactions_in_system))
        updateSpeciesLists();
}

void systemDialog::on_button_remove_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_reactions_in_system, ui->list_reactions_available))
        updateSpeciesLists();
}

void systemDialog::on_button_add_specie_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_constant_species, ui->list_variable_species))
        showLevelRows();
}

void systemDialog::on_button_remove_specie_clicked()
{
    if (tree_lists::moveCurrentRow(ui->list_variable_species, ui->list_constant_species))
        showLevelRows();
}

systemDialog::LevelRow &systemDialog::levelRow(const QString &species)
{
    const auto found = level_rows.find(species);
    if (found != level_rows.end())
        return *found;
    QWidget *group = ui->group_drive_levels;
    const drive_schedule::Levels defaults;
    LevelRow row{new QLabel(species, group), new NumberBox(group),  new NumberBox(group),
                 new QLabel(group),          new QCheckBox(tr("high"), group),
                 new QComboBox(group),       new NumberBox(group),  new NumberBox(group),
                 new NumberBox(group),       new NumberBox(group)};
    for (const auto &[box, value, range, name, what] :
         {std::tuple{row.low, defaults.low, value_ranges::kInitialValue,
                     QStringLiteral("level_low_"), kLowLevelName},
          std::tuple{row.high, defaults.high, value_ranges::kInitialValue,
                     QStringLiteral("level_high_"), kHighLevelName},
          std::tuple{row.start, defaults.start, value_ranges::kScheduleTime,
                     QStringLiteral("level_start_"), kStartName},
          std::tuple{row.width, defaults.width, value_ranges::kScheduleTime,
                     QStringLiteral("level_width_"), kWidthName},
          std::tuple{row.period, defaults.period, value_ranges::kScheduleTime,
                     QStringLiteral("level_period_"), kPeriodName},
          std::tuple{row.duty, defaults.duty, value_ranges::kDuty, QStringLiteral("level_duty_"),
                     kDutyName}}) {
        constant_boxes::configure(box, range);
        box->setValue(value);
        box->setObjectName(name + species);
        box->setShownName(tr(what).arg(species));
    }
    for (const drive_schedule::Form form : drive_schedule::kForms)
        row.form->addItem(formLabel(form), int(form));
    row.form->setObjectName(QStringLiteral("level_form_") + species);
    row.form->setToolTip(
        tr("How %1 is driven: counting in binary with the other counting species, a step, a "
           "pulse, a square wave or a ramp from its low to its high level")
            .arg(species));
    connect(row.form, &QComboBox::currentIndexChanged, this, [this, species] {
        level_rows.value(species).enableTimes();
    });
    row.range->setText(row.low->rangeText());
    row.range->setObjectName(QStringLiteral("level_range_") + species);
    row.starts_high->setChecked(defaults.starts_high);
    row.starts_high->setObjectName(QStringLiteral("level_starts_high_") + species);
    row.starts_high->setToolTip(
        tr("Checked, the drive of %1 starts at its high level").arg(species));
    row.enableTimes();
    return *level_rows.insert(species, row);
}

QList<QWidget *> systemDialog::LevelRow::widgets() const
{
    return {name, low, high, range, starts_high, form, start, width, period, duty};
}

drive_schedule::Levels systemDialog::LevelRow::levels() const
{
    drive_schedule::Levels levels{low->exactValue(), high->exactValue(),
                                  starts_high->isChecked()};
    levels.form = drive_schedule::Form(form->currentData().toInt());
    // The times the form does not read stay at their defaults, so a form
    // tried and left changes nothing.
    const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
    if (uses.start)
        levels.start = start->exactValue();
    if (uses.width)
        levels.width = width->exactValue();
    if (uses.period)
        levels.period = period->exactValue();
    if (uses.duty)
        levels.duty = duty->exactValue();
    return levels;
}

void systemDialog::LevelRow::enableTimes() const
{
    const drive_schedule::FormFields uses =
        drive_schedule::fieldsOf(drive_schedule::Form(form->currentData().toInt()));
    start->setEnabled(uses.start);
    width->setEnabled(uses.width);
    period->setEnabled(uses.period);
    duty->setEnabled(uses.duty);
}

// The rows follow the list of driven species; a species no longer driven
// keeps its row, hidden, until it comes back.
void systemDialog::showLevelRows()
{
    const QStringList driven = tree_lists::names(ui->list_variable_species);
    for (auto it = level_rows.begin(); it != level_rows.end(); ++it)
        for (QWidget *widget : it->widgets()) {
            ui->levelsGrid->removeWidget(widget);
            widget->hide();
        }
    QWidget *previous = ui->list_variable_species;
    for (qsizetype i = 0; i < driven.size(); ++i) {
        const LevelRow &row = levelRow(driven[i]);
        const int at = int(i) + 1;
        ui->levelsGrid->addWidget(row.name, at, kSpeciesColumn);
        ui->levelsGrid->addWidget(row.low, at, kLowColumn);
        ui->levelsGrid->addWidget(row.high, at, kHighColumn);
        ui->levelsGrid->addWidget(row.range, at, kRangeColumn);
        ui->levelsGrid->addWidget(row.starts_high, at, kStartsHighColumn);
        ui->levelsGrid->addWidget(row.form, at, kFormColumn);
        ui->levelsGrid->addWidget(row.start, at, kStartColumn);
        ui->levelsGrid->addWidget(row.width, at, kWidthColumn);
        ui->levelsGrid->addWidget(row.period, at, kPeriodColumn);
        ui->levelsGrid->addWidget(row.duty, at, kDutyColumn);
        for (QWidget *widget : row.widgets())
            widget->show();
        // Tab goes from the list through its species' levels and schedule.
        for (QWidget *next : std::initializer_list<QWidget *>{
                 row.low, row.high, row.starts_high, row.form, row.start, row.width, row.period,
                 row.duty}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    ui->group_drive_levels->setVisible(!driven.isEmpty());
}

QStringList systemDialog::inputSpecies(const QTreeWidget *reactions) const
{
    QStringList names;
    for (const QString &reaction : tree_lists::names(reactions))
        names << inputs_of.value(reaction);
    names.removeDuplicates();
    return names;
}

// A species stays in whichever list the user put it while some reaction of
// the system still uses it; new species arrive as constant ones.
void systemDialog::updateSpeciesLists()
{
    const QStringList needed = inputSpecies(ui->list_reactions_in_system);
    const QStringList constant = tree_lists::names(ui->list_constant_species);
    const QStringList variable = tree_lists::names(ui->list_variable_species);

    for (const QString &name : needed) {
        if (constant.contains(name) || variable.contains(name))
            continue;
        QTreeWidget *into = left_driven.removeAll(name) > 0 ? ui->list_variable_species
                                                            : ui->list_constant_species;
        tree_lists::appendRow(into, {name});
        into->sortItems(0, Qt::AscendingOrder);
    }
    dropUnneeded(ui->list_constant_species, constant, needed);
    for (const QString &name : dropUnneeded(ui->list_variable_species, variable, needed))
        if (!left_driven.contains(name))
            left_driven << name;
    showLevelRows();
    showDriveNote();
}

void systemDialog::showDriveNote()
{
    QStringList names = left_driven;
    names.sort();
    drive_note->setText(
        names.isEmpty()
            ? QString()
            : tr("No longer driven, since no reaction of the system takes them in: %1. Each "
                 "comes back driven, with its levels, with a reaction that does.")
                  .arg(names.join(QStringLiteral(", "))));
    drive_note->setVisible(!names.isEmpty());
}

SystemRequest systemDialog::shownRequest() const
{
    SystemRequest request;
    request.name = narrow(ui->system_name->text());
    request.reactions = narrowAll(tree_lists::names(ui->list_reactions_in_system));
    request.driven = narrowAll(tree_lists::names(ui->list_variable_species));
    request.step_time = ui->stepSimBox->exactValue();
    request.simulation_time = ui->endSimBox->exactValue();
    for (const string &name : request.driven) {
        const auto row = level_rows.constFind(widen(name));
        request.levels.push_back(row == level_rows.constEnd() ? drive_schedule::Levels{}
                                                              : row->levels());
    }
    return request;
}

bool systemDialog::changed() const
{
    return !sameRequest(shownRequest(), kept);
}

bool systemDialog::collectRequest(SystemRequest &request)
{
    request = shownRequest();

    if (request.reactions.empty()) {
        refuse(this, kNoReaction);
        return false;
    }
    if (ui->system_name->text().isEmpty()) {
        refuse(this, kNoName);
        return false;
    }
    for (const NumberBox *box : {ui->endSimBox, ui->stepSimBox})
        if (const QString problem = box->numberProblem(); !problem.isEmpty()) {
            showWarning(this, tr(kSystemError), problem);
            return false;
        }
    for (const auto &[time, range, what] :
         {std::tuple{request.simulation_time, value_ranges::kSimulationTime, kSimulationTimeName},
          std::tuple{request.step_time, value_ranges::kStepTime, kStepTimeName}})
        if (const string problem = value_ranges::rangeProblem(narrow(tr(what)), time, range);
            !problem.empty()) {
            showWarning(this, tr(kSystemError), widen(problem) + QLatin1Char('.'));
            return false;
        }
    if (request.step_time >= request.simulation_time) {
        refuse(this, kStepNotSmaller);
        return false;
    }
    for (const string &name : request.driven) {
        const LevelRow &row = levelRow(widen(name));
        const drive_schedule::FormFields uses = drive_schedule::fieldsOf(row.levels().form);
        QString problem;
        for (const auto &[box, what, used] :
             {std::tuple{row.low, kLowLevelName, true}, std::tuple{row.high, kHighLevelName, true},
              std::tuple{row.start, kStartName, uses.start},
              std::tuple{row.width, kWidthName, uses.width},
              std::tuple{row.period, kPeriodName, uses.period},
              std::tuple{row.duty, kDutyName, uses.duty}})
            if (used && problem.isEmpty())
                problem = box->numberProblem();
        if (problem.isEmpty())
            problem = widen(value_ranges::rangeProblem(
                narrow(tr(kLowLevelName).arg(widen(name))), row.low->exactValue(),
                value_ranges::kInitialValue));
        if (problem.isEmpty())
            problem = widen(value_ranges::rangeProblem(
                narrow(tr(kHighLevelName).arg(widen(name))), row.high->exactValue(),
                value_ranges::kInitialValue));
        if (problem.isEmpty())
            problem = widen(system_checks::formProblem(
                row.levels(), "of driven species \"" + shown_text::shown(name) + "\""));
        if (!problem.isEmpty()) {
            if (!problem.endsWith(QLatin1Char('.')))
                problem += QLatin1Char('.');
            showWarning(this, tr(kSystemError), problem);
            return false;
        }
    }
    return true;
}

template<typename Send>
bool systemDialog::handOver(Send send)
{
    SystemRequest request;
    if (!collectRequest(request))
        return false;
    refused = false;
    send(request);
    if (std::exchange(refused, false))
        return false;
    kept = request;
    return true;
}

void systemDialog::on_button_create_system_clicked()
{
    if (handOver([this](const SystemRequest &request) { emit createSystemRequestFromDia(request); }))
        accept();
}

bool systemDialog::keepOrDiscard()
{
    if (!changed())
        return true;
    const QString name = ui->system_name->text();
    const QString text =
        name.isEmpty()
            ? tr("The system was changed and is neither created nor kept. Keep it in the "
                 "model, as typed, without writing its files?")
            : tr("System %1 was changed and is neither created nor kept. Keep it in the "
                 "model, as typed, without writing its files?")
                  .arg(shown_text::shown(name));
    switch (askKeep(this, tr("Keep the system"), text)) {
    case KeepChoice::Keep:
        return handOver(
            [this](const SystemRequest &request) { emit keepSystemRequestFromDia(request); });
    case KeepChoice::Discard:
        return true;
    case KeepChoice::Cancel:
        break;
    }
    return false;
}

void systemDialog::reject()
{
    if (keepOrDiscard())
        QDialog::reject();
}

// The dialog stays open with what was typed, for the next round of
// simulate and adjust; the window gives the plot a place that takes input.
void systemDialog::on_button_simulate_system_clicked()
{
    SystemRequest request;
    if (!collectRequest(request))
        return;
    emit simulateSystemRequestFromDia(request);
}

void systemDialog::on_button_export_system_clicked()
{
    SystemRequest request;
    if (!collectRequest(request))
        return;
    emit exportSystemRequestFromDia(request);
}

void systemDialog::on_button_remove_system_clicked()
{
    if (stored_name.empty())
        return;
    emit removeSystemRequestFromDia(stored_name);
    accept();
}

void systemDialog::simulateWithNgspice()
{
    SystemRequest request;
    if (!collectRequest(request))
        return;
    emit simulateWithNgspiceRequestFromDia(request);
}

void systemDialog::on_button_cancel_clicked()
{
    close();
}
