#pragma once

#include "analyse/scan.h"
#include "dialogs/analysis_dialog.h"
#include "engines/analysis_jobs.h"

#include <memory>

class NumberBox;
class QCheckBox;
class QComboBox;
class QSpinBox;

// A scan of one or two settings over a grid: a curve of every species for
// one, a heat map of the species chosen for two.
class ScanDialog : public AnalysisDialog
{
    Q_OBJECT

public:
    ScanDialog(const QString &system, kinetics::Network network, QWidget *parent);

    // The form as the user fills it: axis 0 or 1 (which setting 1 turns on).
    void setAxis(int axis, const QString &setting, double from, double to, int points,
                 bool logarithmic);
    void setSecondAxisUsed(bool used);
    void setReadout(analyse::Readout readout);
    void setPictured(const QString &species);

    // The last run's scan and its readouts.
    const analyse::Scan &scan() const { return asked; }
    const std::vector<double> &readouts() const { return answer.values; }

protected:
    QString start(engines::Runner &runner) override;
    bool finish(QString *status) override;

private:
    struct AxisRow
    {
        QComboBox *setting = nullptr;
        NumberBox *from = nullptr, *to = nullptr;
        QSpinBox *points = nullptr;
        QCheckBox *logarithmic = nullptr;
        QWidget *holder = nullptr; // the form's field of the row
    };
    AxisRow addAxisRow(const QString &label);
    void suggestGrid(const AxisRow &row);
    // The form's axes, or the reason they cannot be.
    QString axesOf(analyse::Scan &scan) const;

    AxisRow rows[2];
    QCheckBox *second = nullptr;
    QComboBox *readout = nullptr;
    QComboBox *pictured = nullptr;
    analyse::Scan asked;
    std::shared_ptr<engines::ScanResult> pending;
    engines::ScanResult answer;
};
