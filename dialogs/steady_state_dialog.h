#pragma once

#include "analyse/steady_state.h"
#include "dialogs/analysis_dialog.h"

#include <memory>

class QSpinBox;
class QTableWidget;

// The steady states of a system from its initial state and random starts:
// each state's values, its stability and the eigenvalues that say so.
class SteadyStateDialog : public AnalysisDialog
{
    Q_OBJECT

public:
    SteadyStateDialog(const QString &system, kinetics::Network network, QWidget *parent);

    void setRandomStarts(int starts);
    QTableWidget *table() const { return states; }
    // The answer of the last run.
    const analyse::SteadyOutcome &outcome() const { return found; }

protected:
    QString start(engines::Runner &runner) override;
    bool reportsProgress() const override { return false; }
    bool finish(QString *status) override;

private:
    QSpinBox *random_starts = nullptr;
    QSpinBox *seed = nullptr;
    QTableWidget *states = nullptr;
    std::shared_ptr<analyse::SteadyOutcome> pending;
    analyse::SteadyOutcome found;
};
