#pragma once

#include "dialogs/analysis_dialog.h"
#include "engines/analysis_jobs.h"

#include <memory>

class NumberBox;
class QComboBox;
class QSpinBox;

// An ensemble of stochastic runs: every species' mean with its 5-95 and
// 25-75 percentile bands, and the histogram of one species at one time.
class EnsembleDialog : public AnalysisDialog
{
    Q_OBJECT

public:
    EnsembleDialog(const QString &system, kinetics::Network network, QWidget *parent);

    void setRuns(int runs);
    void setVolume(double volume);
    void setSeed(int seed);
    void setHistogram(const QString &species, double time);

    // The last run's answer.
    const engines::EnsembleResult &ensemble() const { return answer; }
    double volume() const { return asked_volume; }
    // The sample of the histogram in the answer's times.
    std::size_t histogramSample() const { return histogram_sample; }

    static const std::vector<double> &percentiles();

protected:
    QString start(engines::Runner &runner) override;
    bool finish(QString *status) override;

private:
    QSpinBox *runs = nullptr;
    NumberBox *volume_box = nullptr;
    QSpinBox *seed = nullptr;
    QComboBox *method = nullptr;
    QComboBox *histogram_species = nullptr;
    NumberBox *histogram_time = nullptr;
    double asked_volume = 1.0;
    double asked_time = 0.0;
    std::size_t histogram_sample = 0;
    std::shared_ptr<engines::EnsembleResult> pending;
    engines::EnsembleResult answer;
};
