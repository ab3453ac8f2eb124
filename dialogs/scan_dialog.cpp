#include "dialogs/scan_dialog.h"

#include "analyse/settings.h"
#include "analyse/tables.h"
#include "dialogs/number_box.h"
#include "plot/analysis_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr int kMostPointsPerAxis = 1000;

// Every setting a scan may vary, as the command line names them.
QStringList settingLabels(const kinetics::Network &network)
{
    QStringList labels;
    for (const analyse::Setting &s : analyse::constantsOf(network))
        labels << QString::fromStdString(s.label());
    for (const kinetics::State &state : network.states) {
        analyse::Setting s;
        s.species = state.name;
        switch (state.kind) {
        case kinetics::StateKind::Integrated:
        case kinetics::StateKind::Held:
            s.kind = analyse::Setting::Kind::Initial;
            break;
        case kinetics::StateKind::Driven:
            s.kind = analyse::Setting::Kind::DriveLevel;
            break;
        }
        labels << QString::fromStdString(s.label());
    }
    return labels;
}

} // namespace

ScanDialog::ScanDialog(const QString &system, kinetics::Network network, QWidget *parent)
    : AnalysisDialog(tr("Scan"), system, std::move(network), parent)
{
    rows[0] = addAxisRow(tr("Setting:"));
    second = new QCheckBox(tr("Vary a second setting"), this);
    second->setObjectName(QStringLiteral("secondAxisBox"));
    form()->addRow(QString(), second);
    rows[1] = addAxisRow(tr("Second setting:"));
    if (rows[1].setting->count() > 1)
        rows[1].setting->setCurrentIndex(1);
    readout = new QComboBox(this);
    readout->setObjectName(QStringLiteral("readoutBox"));
    for (analyse::Readout r : analyse::readouts())
        readout->addItem(QString::fromLatin1(analyse::readoutName(r)), int(r));
    form()->addRow(tr("Readout:"), readout);
    pictured = new QComboBox(this);
    pictured->setObjectName(QStringLiteral("picturedBox"));
    for (const kinetics::State &state : this->network().states)
        if (!state.messenger)
            pictured->addItem(QString::fromStdString(state.name));
    pictured->setToolTip(tr("The species the heat map shows"));
    form()->addRow(tr("Heat map of:"), pictured);
    const auto enable_second = [this](bool on) {
        form()->setRowVisible(rows[1].holder, on);
        form()->setRowVisible(pictured, on);
    };
    connect(second, &QCheckBox::toggled, this, enable_second);
    enable_second(false);
}

ScanDialog::AxisRow ScanDialog::addAxisRow(const QString &label)
{
    AxisRow row;
    row.setting = new QComboBox(this);
    row.setting->addItems(settingLabels(network()));
    row.from = new NumberBox(this);
    row.to = new NumberBox(this);
    for (NumberBox *box : {row.from, row.to})
        box->setRange(-1e300, 1e300);
    row.points = new QSpinBox(this);
    row.points->setRange(1, kMostPointsPerAxis);
    row.points->setValue(25);
    row.logarithmic = new QCheckBox(tr("log"), this);
    auto *grid = new QHBoxLayout;
    grid->addWidget(row.setting, 2);
    grid->addWidget(new QLabel(tr("from"), this));
    grid->addWidget(row.from, 1);
    grid->addWidget(new QLabel(tr("to"), this));
    grid->addWidget(row.to, 1);
    grid->addWidget(new QLabel(tr("points"), this));
    grid->addWidget(row.points);
    grid->addWidget(row.logarithmic);
    row.holder = new QWidget(this);
    row.holder->setLayout(grid);
    grid->setContentsMargins(0, 0, 0, 0);
    form()->addRow(label, row.holder);
    connect(row.setting, &QComboBox::currentIndexChanged, this, [this, row] { suggestGrid(row); });
    suggestGrid(row);
    return row;
}

void ScanDialog::suggestGrid(const AxisRow &row)
{
    QString error;
    const analyse::Setting setting =
        analyse::settingOf(network(), row.setting->currentText().toStdString(), &error);
    if (!error.isEmpty())
        return;
    const double now = analyse::currentValue(network(), setting);
    // A decade either side of the value where it is positive, held inside its range.
    double from = now > 0.0 ? now / 10.0 : 0.0, to = now > 0.0 ? now * 10.0 : 1.0;
    if (setting.kind == analyse::Setting::Kind::Constant) {
        from = std::max(from, setting.constant->minimum);
        to = std::min(to, setting.constant->maximum);
    }
    row.from->setValue(from);
    row.to->setValue(to);
    row.logarithmic->setChecked(from > 0.0);
}

void ScanDialog::setAxis(int axis, const QString &setting, double from, double to, int points,
                         bool logarithmic)
{
    AxisRow &row = rows[axis == 0 ? 0 : 1];
    row.setting->setCurrentText(setting);
    row.from->setValue(from);
    row.to->setValue(to);
    row.points->setValue(points);
    row.logarithmic->setChecked(logarithmic);
}

void ScanDialog::setSecondAxisUsed(bool used)
{
    second->setChecked(used);
}

void ScanDialog::setReadout(analyse::Readout chosen)
{
    readout->setCurrentIndex(readout->findData(int(chosen)));
}

void ScanDialog::setPictured(const QString &species)
{
    pictured->setCurrentText(species);
}

QString ScanDialog::axesOf(analyse::Scan &plan) const
{
    for (int a = 0; a < (second->isChecked() ? 2 : 1); ++a) {
        const AxisRow &row = rows[a];
        for (NumberBox *box : {row.from, row.to})
            if (QString problem = box->numberProblem(); !problem.isEmpty())
                return problem;
        analyse::ScanAxis axis;
        QString error;
        axis.setting = analyse::settingOf(network(), row.setting->currentText().toStdString(), &error);
        if (!error.isEmpty())
            return error;
        axis.from = row.from->exactValue();
        axis.to = row.to->exactValue();
        axis.points = row.points->value();
        axis.logarithmic = row.logarithmic->isChecked();
        plan.axes.push_back(axis);
    }
    return {};
}

QString ScanDialog::start(engines::Runner &runner)
{
    analyse::Scan plan;
    plan.readout = analyse::Readout(readout->currentData().toInt());
    for (std::size_t i = 0; i < network().states.size(); ++i)
        if (!network().states[i].messenger)
            plan.species.push_back(i);
    QString problem = axesOf(plan);
    if (problem.isEmpty())
        problem = analyse::scanProblem(plan);
    if (!problem.isEmpty())
        return problem;
    asked = plan;
    auto out = std::make_shared<engines::ScanResult>();
    pending = out;
    runner.startJob([network = network(), plan, out](const engines::Control &control) {
        *out = engines::scanAll(network, plan, control);
    });
    return {};
}

bool ScanDialog::finish(QString *status)
{
    answer = std::move(*pending);
    pending.reset();
    if (answer.cancelled) {
        *status = tr("The scan was cancelled.");
        return false;
    }
    plot::AnalysisPlot *shown = nullptr;
    if (asked.axes.size() == 1) {
        const plot::CurvePlot curves = plot::scanCurves(systemName(), network(), asked, answer.values);
        shown = new plot::AnalysisPlot(curves.title, plot::curveChart(curves), plotOwner());
    } else {
        const auto state = network().stateIndex(pictured->currentText().toStdString());
        std::size_t k = 0;
        while (k + 1 < asked.species.size() && state && asked.species[k] != *state)
            ++k;
        plot::HeatMap map = plot::scanHeatMap(systemName(), network(), asked, answer.values, k);
        const QString title = map.title;
        shown = new plot::AnalysisPlot(title, std::move(map), plotOwner());
    }
    shown->setTable(analyse::scanTable(network(), asked, answer.values));
    showPlot(shown);
    std::size_t missing = 0;
    for (double v : answer.values)
        missing += std::isnan(v) ? 1 : 0;
    *status = tr("%n point(s) read out.", nullptr, int(asked.pointCount()))
              + (missing > 0 ? QLatin1Char(' ') + tr("%n readout(s) found nothing.", nullptr, int(missing))
                             : QString());
    return true;
}
