#pragma once

#include "analyse/steady_state.h"
#include "dialogs/analysis_dialog.h"
#include "engines/analysis_jobs.h"

#include <memory>

class QLabel;
class QSpinBox;
class QTableWidget;

// The steady states of a system from its initial state and random starts:
// each state's values, its stability and the eigenvalues that say so. When
// a state is not stable, the system's run says whether it oscillates
// instead, with each species' period and amplitude.
class SteadyStateDialog : public AnalysisDialog
{
    Q_OBJECT

public:
    SteadyStateDialog(const QString &system, kinetics::Network network, QWidget *parent);

    void setRandomStarts(int starts);
    QTableWidget *table() const { return states; }
    // The answer of the last run.
    const analyse::SteadyOutcome &outcome() const { return found.outcome; }
    const std::vector<engines::SpeciesOscillation> &oscillations() const
    {
        return found.oscillations;
    }
    QString oscillationText() const;

protected:
    QString start(engines::Runner &runner) override;
    bool reportsProgress() const override { return false; }
    bool finish(QString *status) override;

private:
    QSpinBox *random_starts = nullptr;
    QSpinBox *seed = nullptr;
    QTableWidget *states = nullptr;
    QLabel *oscillation = nullptr;
    struct Answer
    {
        analyse::SteadyOutcome outcome;
        std::vector<engines::SpeciesOscillation> oscillations;
    };
    std::shared_ptr<Answer> pending;
    Answer found;
};
