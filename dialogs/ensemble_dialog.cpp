#include "dialogs/ensemble_dialog.h"

#include "analyse/tables.h"
#include "dialogs/number_box.h"
#include "kinetics/sampling.h"
#include "plot/analysis_pictures.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kMostRuns = 100000;

} // namespace

const std::vector<double> &EnsembleDialog::percentiles()
{
    static const std::vector<double> shown{5.0, 25.0, 50.0, 75.0, 95.0};
    return shown;
}

EnsembleDialog::EnsembleDialog(const QString &system, kinetics::Network network, QWidget *parent)
    : AnalysisDialog(tr("Stochastic ensemble"), system, std::move(network), parent)
{
    runs = new QSpinBox(this);
    runs->setObjectName(QStringLiteral("runsBox"));
    runs->setRange(1, kMostRuns);
    runs->setValue(200);
    volume_box = new NumberBox(this);
    volume_box->setObjectName(QStringLiteral("volumeBox"));
    volume_box->setShownName(tr("the volume"));
    volume_box->setRange(0.0, 1e12);
    volume_box->setValue(100.0);
    volume_box->setToolTip(tr("Molecules per unit of concentration"));
    seed = new QSpinBox(this);
    seed->setRange(0, 1 << 30);
    seed->setValue(1);
    method = new QComboBox(this);
    for (analyse::StochasticMethod m :
         {analyse::StochasticMethod::Direct, analyse::StochasticMethod::TauLeap})
        method->addItem(QString::fromLatin1(analyse::methodName(m)), int(m));
    histogram_species = new QComboBox(this);
    histogram_species->setObjectName(QStringLiteral("histogramSpeciesBox"));
    for (const kinetics::State &state : this->network().states)
        if (!state.messenger && state.kind == kinetics::StateKind::Integrated)
            histogram_species->addItem(QString::fromStdString(state.name));
    histogram_time = new NumberBox(this);
    histogram_time->setObjectName(QStringLiteral("histogramTimeBox"));
    histogram_time->setRange(0.0, this->network().sim_time);
    histogram_time->setValue(this->network().sim_time);
    form()->addRow(tr("Runs:"), runs);
    form()->addRow(tr("Volume:"), volume_box);
    form()->addRow(tr("Seed:"), seed);
    form()->addRow(tr("Method:"), method);
    form()->addRow(tr("Histogram of:"), histogram_species);
    form()->addRow(tr("Histogram at (s):"), histogram_time);
}

void EnsembleDialog::setRuns(int count)
{
    runs->setValue(count);
}

void EnsembleDialog::setVolume(double volume)
{
    volume_box->setValue(volume);
}

void EnsembleDialog::setSeed(int value)
{
    seed->setValue(value);
}

void EnsembleDialog::setHistogram(const QString &species, double time)
{
    histogram_species->setCurrentText(species);
    histogram_time->setValue(time);
}

QString EnsembleDialog::start(engines::Runner &runner)
{
    for (NumberBox *box : {volume_box, histogram_time})
        if (QString problem = box->numberProblem(); !problem.isEmpty())
            return problem;
    const double at = histogram_time->exactValue();
    if (at < 0.0 || at > network().sim_time)
        return tr("The histogram's time lies outside the run, 0 to %1 s.").arg(network().sim_time);
    analyse::StochasticOptions options;
    options.volume = volume_box->exactValue();
    options.seed = std::uint64_t(seed->value());
    options.method = analyse::StochasticMethod(method->currentData().toInt());
    // The preview's sample times and the histogram's.
    std::vector<double> times = kinetics::sampleTimes(network().step_time, network().sim_time);
    times.push_back(at);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    options.times = times;
    if (QString problem = analyse::optionsProblem(network(), options); !problem.isEmpty())
        return problem;
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < network().states.size(); ++i)
        if (!network().states[i].messenger && network().states[i].kind == kinetics::StateKind::Integrated)
            shown.push_back(i);
    if (shown.empty())
        return tr("The system has no species that its reactions change.");
    if (QString problem = analyse::ensembleSizeProblem(runs->value(), times.size() * shown.size());
        !problem.isEmpty())
        return problem;
    asked_volume = options.volume;
    asked_time = at;
    auto out = std::make_shared<engines::EnsembleResult>();
    pending = out;
    runner.startJob([network = network(), options, count = std::size_t(runs->value()), shown,
                     out](const engines::Control &control) {
        *out = engines::ensembleOf(network, options, count, shown, percentiles(), control);
    });
    return {};
}

bool EnsembleDialog::finish(QString *status)
{
    answer = std::move(*pending);
    pending.reset();
    if (answer.cancelled) {
        *status = tr("The ensemble was cancelled.");
        return false;
    }
    if (!answer.message.isEmpty()) {
        *status = answer.message;
        return false;
    }
    const analyse::EnsembleSummary &summary = answer.summary;
    const plot::BandPlot picture = plot::ensembleBands(systemName(), network(), answer.shown, summary);
    auto *bands = new plot::AnalysisPlot(picture.title, plot::bandChart(picture), plotOwner());
    bands->setTable(analyse::ensembleTable(network(), answer.shown, summary));
    showPlot(bands);

    histogram_sample = std::size_t(
        std::lower_bound(answer.times.begin(), answer.times.end(), asked_time) - answer.times.begin());
    const auto state = network().stateIndex(histogram_species->currentText().toStdString());
    const auto place = std::find(answer.shown.begin(), answer.shown.end(), state.value_or(0));
    if (state && place != answer.shown.end()) {
        const std::size_t k = std::size_t(place - answer.shown.begin());
        const QString title = plot::histogramTitle(systemName(), histogram_species->currentText(),
                                                   asked_time, summary.runs);
        const plot::Histogram histogram =
            plot::histogramOf(engines::moleculesAt(answer, histogram_sample, k, asked_volume));
        showPlot(new plot::AnalysisPlot(title, plot::histogramChart(title, histogram), plotOwner()));
    }
    *status = tr("%n run(s) made.", nullptr, int(summary.runs));
    return true;
}
