#pragma once

#include "analyse/settings.h"
#include "kinetics/network.h"

#include <QString>

#include <atomic>
#include <vector>

// Local sensitivities over a time course: how each state moves with each
// constant, by CVODES's forward sensitivity equations integrated with the run.
namespace analyse {

struct SensitivityOptions
{
    std::vector<Setting> constants; // empty: every constant the laws name
    double relative_tolerance = 1e-8;
    const std::atomic<bool> *cancel = nullptr;
};

struct SensitivityOutcome
{
    enum class Status { Finished, Failed, Cancelled };
    Status status = Status::Failed;
    QString message;
    std::vector<Setting> constants;
    std::vector<double> times; // the preview's sample times
    std::size_t states = 0;
    // d state / d constant (the constant as its dialog states it):
    // times x states x constants.
    std::vector<double> values;
    std::vector<double> trajectory; // the run itself: times x states

    double at(std::size_t time, std::size_t state, std::size_t constant) const
    {
        return values[(time * states + state) * constants.size() + constant];
    }
};

SensitivityOutcome sensitivities(const kinetics::Network &network,
                                 const SensitivityOptions &options);

} // namespace analyse
