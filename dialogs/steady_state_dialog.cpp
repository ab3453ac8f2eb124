#include "dialogs/steady_state_dialog.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMostRandomStarts = 1000;
// The eigenvalues listed in a row; the rest are to the right of the leading ones.
constexpr std::size_t kEigenvaluesShown = 4;

QString eigenvalueText(std::complex<double> value)
{
    const QString real = QString::number(value.real(), 'g', 4);
    if (value.imag() == 0.0)
        return real;
    return QStringLiteral("%1 %2 %3i")
        .arg(real, value.imag() < 0 ? QStringLiteral("-") : QStringLiteral("+"),
             QString::number(std::abs(value.imag()), 'g', 4));
}

} // namespace

SteadyStateDialog::SteadyStateDialog(const QString &system, kinetics::Network network,
                                     QWidget *parent)
    : AnalysisDialog(tr("Steady states"), system, std::move(network), parent)
{
    random_starts = new QSpinBox(this);
    random_starts->setObjectName(QStringLiteral("randomStartsBox"));
    random_starts->setRange(0, kMostRandomStarts);
    random_starts->setValue(20);
    random_starts->setToolTip(tr("Starts drawn at random besides the initial state, to find "
                                 "every state of a circuit with more than one"));
    seed = new QSpinBox(this);
    seed->setRange(0, 1 << 30);
    seed->setValue(1);
    form()->addRow(tr("Random starts:"), random_starts);
    form()->addRow(tr("Seed:"), seed);
    states = new QTableWidget(this);
    states->setObjectName(QStringLiteral("statesTable"));
    states->setEditTriggers(QAbstractItemView::NoEditTriggers);
    answerArea()->addWidget(states);
    oscillation = new QLabel(this);
    oscillation->setObjectName(QStringLiteral("oscillationLabel"));
    oscillation->setWordWrap(true);
    oscillation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answerArea()->addWidget(oscillation);
    resize(720, 420);
}

void SteadyStateDialog::setRandomStarts(int starts)
{
    random_starts->setValue(starts);
}

QString SteadyStateDialog::start(engines::Runner &runner)
{
    analyse::SteadyOptions options;
    options.random_starts = random_starts->value();
    options.seed = std::uint64_t(seed->value());
    auto out = std::make_shared<Answer>();
    pending = out;
    runner.startJob([network = network(), options, out](const engines::Control &control) {
        out->outcome = engines::steadyStates(network, options, control);
        // A state that is not stable leaves the question where the run goes.
        const bool settles = std::all_of(out->outcome.states.begin(), out->outcome.states.end(),
                                         [](const analyse::SteadyState &s) {
                                             return s.stability == analyse::Stability::Stable;
                                         });
        if (out->outcome.status == analyse::SteadyOutcome::Status::Found && !settles)
            out->oscillations = engines::oscillationsOf(network, control);
    });
    return {};
}

QString SteadyStateDialog::oscillationText() const
{
    return oscillation->text();
}

bool SteadyStateDialog::finish(QString *status)
{
    found = std::move(*pending);
    pending.reset();
    states->clear();
    states->setRowCount(0);
    oscillation->clear();
    const analyse::SteadyOutcome &outcome = found.outcome;
    if (outcome.status != analyse::SteadyOutcome::Status::Found) {
        states->setColumnCount(0);
        *status = outcome.message;
        return false;
    }
    const kinetics::Network &net = network();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < net.states.size(); ++i)
        if (net.states[i].kind == kinetics::StateKind::Integrated)
            shown.push_back(i);
    QStringList headers{tr("Stability"), tr("Leading eigenvalues")};
    for (std::size_t i : shown)
        headers << QString::fromStdString(net.states[i].name);
    states->setColumnCount(int(headers.size()));
    states->setHorizontalHeaderLabels(headers);
    states->setRowCount(int(outcome.states.size()));
    for (std::size_t r = 0; r < outcome.states.size(); ++r) {
        const analyse::SteadyState &state = outcome.states[r];
        const int row = int(r);
        states->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(analyse::stabilityName(state.stability))));
        QStringList eigen;
        for (std::size_t k = 0; k < state.eigenvalues.size() && k < kEigenvaluesShown; ++k)
            eigen << eigenvalueText(state.eigenvalues[k]);
        auto *eigen_item = new QTableWidgetItem(eigen.join(QStringLiteral(", ")));
        QStringList every;
        for (const std::complex<double> &value : state.eigenvalues)
            every << eigenvalueText(value);
        eigen_item->setToolTip(every.join(QLatin1Char('\n')));
        states->setItem(row, 1, eigen_item);
        for (std::size_t c = 0; c < shown.size(); ++c)
            states->setItem(row, int(c) + 2,
                            new QTableWidgetItem(QString::number(state.values[shown[c]], 'g', 6)));
    }
    states->resizeColumnsToContents();
    const auto stable = std::count_if(outcome.states.begin(), outcome.states.end(),
                                      [](const analyse::SteadyState &s) {
                                          return s.stability == analyse::Stability::Stable;
                                      });
    QStringList swings;
    for (const engines::SpeciesOscillation &o : found.oscillations)
        swings << tr("%1: period %2 s, amplitude %3")
                      .arg(QString::fromStdString(net.states[o.state].name))
                      .arg(o.oscillation.period, 0, 'g', 5)
                      .arg(o.oscillation.amplitude, 0, 'g', 4);
    if (!swings.isEmpty())
        oscillation->setText(tr("Over the second half of the system's run it oscillates. %1.")
                                 .arg(swings.join(QStringLiteral("; "))));
    else if (stable < qsizetype(outcome.states.size()))
        oscillation->setText(tr("Over the second half of the system's run no species oscillates."));
    *status = tr("%n steady state(s) found, %1 stable.", nullptr, int(outcome.states.size()))
                  .arg(stable);
    return true;
}
