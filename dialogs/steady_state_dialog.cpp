#include "dialogs/steady_state_dialog.h"

#include "engines/analysis_jobs.h"

#include <QFormLayout>
#include <QHeaderView>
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
    auto out = std::make_shared<analyse::SteadyOutcome>();
    pending = out;
    runner.startJob([network = network(), options, out](const engines::Control &control) {
        *out = engines::steadyStates(network, options, control);
    });
    return {};
}

bool SteadyStateDialog::finish(QString *status)
{
    found = std::move(*pending);
    pending.reset();
    states->clear();
    states->setRowCount(0);
    if (found.status != analyse::SteadyOutcome::Status::Found) {
        states->setColumnCount(0);
        *status = found.message;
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
    states->setRowCount(int(found.states.size()));
    for (std::size_t r = 0; r < found.states.size(); ++r) {
        const analyse::SteadyState &state = found.states[r];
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
    const auto stable = std::count_if(found.states.begin(), found.states.end(),
                                      [](const analyse::SteadyState &s) {
                                          return s.stability == analyse::Stability::Stable;
                                      });
    *status = tr("%n steady state(s) found, %1 stable.", nullptr, int(found.states.size()))
                  .arg(stable);
    return true;
}
