#pragma once

#include "analyse/sensitivity.h"
#include "dialogs/analysis_dialog.h"

#include <memory>

class QCheckBox;
class QComboBox;

// How one species moves with each constant over the run: one curve per
// constant, as d species / d constant or scaled by the constant over the
// species' level.
class SensitivityDialog : public AnalysisDialog
{
    Q_OBJECT

public:
    SensitivityDialog(const QString &system, kinetics::Network network, QWidget *parent);

    void setSpecies(const QString &species);
    void setScaled(bool scaled);
    const analyse::SensitivityOutcome &outcome() const { return found; }

protected:
    QString start(engines::Runner &runner) override;
    bool reportsProgress() const override { return false; }
    bool finish(QString *status) override;

private:
    QComboBox *species = nullptr;
    QCheckBox *scaled = nullptr;
    std::shared_ptr<analyse::SensitivityOutcome> pending;
    analyse::SensitivityOutcome found;
};
