#include "dialogs/sensitivity_dialog.h"

#include "analyse/settings.h"
#include "engines/analysis_jobs.h"
#include "plot/analysis_plots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include <cmath>

SensitivityDialog::SensitivityDialog(const QString &system, kinetics::Network network,
                                     QWidget *parent)
    : AnalysisDialog(tr("Sensitivities"), system, std::move(network), parent)
{
    species = new QComboBox(this);
    species->setObjectName(QStringLiteral("speciesBox"));
    for (const kinetics::State &state : this->network().states)
        if (state.kind == kinetics::StateKind::Integrated)
            species->addItem(QString::fromStdString(state.name));
    scaled = new QCheckBox(tr("Scaled: constant / level x d level / d constant"), this);
    scaled->setObjectName(QStringLiteral("scaledBox"));
    scaled->setChecked(true);
    form()->addRow(tr("Species:"), species);
    form()->addRow(QString(), scaled);
}

void SensitivityDialog::setSpecies(const QString &name)
{
    species->setCurrentText(name);
}

void SensitivityDialog::setScaled(bool on)
{
    scaled->setChecked(on);
}

QString SensitivityDialog::start(engines::Runner &runner)
{
    if (species->count() == 0)
        return tr("The system has no species that its reactions change.");
    auto out = std::make_shared<analyse::SensitivityOutcome>();
    pending = out;
    runner.startJob([network = network(), out](const engines::Control &control) {
        *out = engines::sensitivitiesOf(network, {}, control);
    });
    return {};
}

bool SensitivityDialog::finish(QString *status)
{
    found = std::move(*pending);
    pending.reset();
    switch (found.status) {
    case analyse::SensitivityOutcome::Status::Finished:
        break;
    case analyse::SensitivityOutcome::Status::Cancelled:
        *status = tr("The sensitivities were cancelled.");
        return false;
    case analyse::SensitivityOutcome::Status::Failed:
        *status = found.message;
        return false;
    }
    const QString name = species->currentText();
    const std::size_t s = network().stateIndex(name.toStdString()).value_or(0);
    const bool scale = scaled->isChecked();
    plot::CurvePlot curves;
    curves.title = tr("%1: sensitivities of %2").arg(systemName(), name);
    curves.x_title = tr("Time (s)");
    curves.y_title = scale ? tr("Scaled sensitivity") : tr("d %1 / d constant").arg(name);
    for (std::size_t j = 0; j < found.constants.size(); ++j) {
        const double value = analyse::currentValue(network(), found.constants[j]);
        plot::Curve curve;
        curve.name = QString::fromStdString(found.constants[j].label());
        curve.x = found.times;
        for (std::size_t t = 0; t < found.times.size(); ++t) {
            const double d = found.at(t, s, j);
            const double level = found.trajectory[t * found.states + s];
            curve.y.push_back(!scale ? d : level != 0.0 ? d * value / level : NAN);
        }
        curves.curves.push_back(std::move(curve));
    }
    showPlot(new plot::AnalysisPlot(curves.title, plot::curveChart(curves), plotOwner()));
    *status = tr("Sensitivities to %n constant(s).", nullptr, int(found.constants.size()));
    return true;
}
