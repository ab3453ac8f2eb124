#include "dialogs/sensitivity_dialog.h"

#include "engines/analysis_jobs.h"
#include "plot/analysis_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>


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
    const std::size_t state = network().stateIndex(species->currentText().toStdString()).value_or(0);
    const plot::CurvePlot curves =
        plot::sensitivityCurves(systemName(), network(), found, state, scaled->isChecked());
    showPlot(new plot::AnalysisPlot(curves.title, plot::curveChart(curves), plotOwner()));
    *status = tr("Sensitivities to %n constant(s).", nullptr, int(found.constants.size()));
    return true;
}
